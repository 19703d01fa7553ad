#!/usr/bin/env bash
# Plays stage 0 in a real window under a virtual display with real mouse events (xdotool): a pass
# to the second attacker, then a shot into the goal. Passes when the game reports the goal.
#   window_goal.sh STRIKELINE_BINARY CONTENT_DIR [SCREENSHOT.png]
set -euo pipefail
BIN="$1"; CONTENT="$2"; SHOT="${3:-}"
if [ -z "${WINDOW_GOAL_INNER:-}" ]; then
  export WINDOW_GOAL_INNER=1
  exec xvfb-run -a -s "-screen 0 720x1280x24" "$0" "$@"
fi
WORK="$(mktemp -d)"
trap 'kill "$GAME" 2>/dev/null || true; rm -rf "$WORK"' EXIT
EVENTS="$WORK/events.jsonl"
export SDL_AUDIODRIVER=dummy
# The window must open on the virtual display, whatever video driver the caller's environment names.
export SDL_VIDEODRIVER=x11
"$BIN" --content "$CONTENT" --data-dir "$WORK/data" --input-mode 1 --events "$EVENTS" --frames 20000 > "$WORK/game.log" 2>&1 &
GAME=$!

wait_for() {  # wait_for PATTERN SECONDS
  local deadline=$((SECONDS + $2))
  while [ $SECONDS -lt $deadline ]; do
    if grep -q "$1" "$EVENTS" 2>/dev/null; then return 0; fi
    if ! kill -0 "$GAME" 2>/dev/null; then echo "the game ended early"; cat "$WORK/game.log"; return 1; fi
    sleep 0.2
  done
  echo "timed out waiting for $1"; cat "$EVENTS" 2>/dev/null || true; return 1
}

find_window() {  # the game's window id, or a clear message when none appears within SECONDS
  local deadline=$((SECONDS + $1)) id=""
  while [ $SECONDS -lt $deadline ]; do
    id="$(xdotool search --name Strikeline 2>/dev/null | head -1 || true)"
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    if ! kill -0 "$GAME" 2>/dev/null; then
      echo "the game ended before its window appeared:" >&2; cat "$WORK/game.log" >&2; return 1
    fi
    sleep 0.2
  done
  echo "no game window appeared on display $DISPLAY within $1 s (SDL_VIDEODRIVER=$SDL_VIDEODRIVER):" >&2
  cat "$WORK/game.log" >&2
  return 1
}
WID="$(find_window 30)"
eval "$(xdotool getwindowgeometry --shell "$WID")"  # WIDTH, HEIGHT of the window
px() { echo $(( $1 * WIDTH / 720 )); }
py() { echo $(( $1 * HEIGHT / 1280 )); }
drag() {  # drag X0 Y0 X1 Y1 in 720x1280 reference pixels from the top left
  xdotool mousemove --window "$WID" "$(px "$1")" "$(py "$2")" mousedown 1
  for i in 1 2 3 4 5 6 7 8; do
    sleep 0.03
    xdotool mousemove --window "$WID" "$(px $(( $1 + ($3 - $1) * i / 8 )))" "$(py $(( $2 + ($4 - $2) * i / 8 )))"
  done
  sleep 0.1
  xdotool mouseup 1
}

# A slow machine may still be gliding the camera when a press comes, and a press then does nothing:
# each kick is tried again until the game answers.
kick() {  # kick "X0 Y0 X1 Y1" EVENT
  for attempt in 1 2 3 4; do
    sleep 2
    drag $1
    if wait_for "$2" 25; then return 0; fi
    if grep -q '"game_over"' "$EVENTS"; then echo "the attempt was lost"; return 1; fi
  done
  return 1
}
wait_for '"stage_set_up"' 60
kick "360 896 360 932" '"pass_received"'   # a medium pass straight to the second attacker
kick "360 896 420 896" '"goal"'            # the shot, turned a little right, past the keeper
if [ -n "$SHOT" ]; then
  sleep 1.2
  import -window root "$SHOT" 2>/dev/null || true
fi
echo "goal scored in the window"
