#!/usr/bin/env bash
# A first run in a real window under a virtual display, with real mouse events (xdotool): the
# logo, the title ("Play"), the stage select (stage 1's tile), stage 0 played to a goal (a pass,
# then the shot), and the clear screen with its stars. Passes when the game reports the clear with
# its stars; with a folder given, screenshots of the title, the stage select and the clear screen
# are written there.
#   window_shell.sh STRIKELINE_BINARY CONTENT_DIR [SCREENSHOT_FOLDER]
set -euo pipefail
BIN="$1"; CONTENT="$2"; SHOTS="${3:-}"
if [ -z "${WINDOW_SHELL_INNER:-}" ]; then
  export WINDOW_SHELL_INNER=1
  exec xvfb-run -a -s "-screen 0 720x1280x24" "$0" "$@"
fi
WORK="$(mktemp -d)"
trap 'kill "$GAME" 2>/dev/null || true; rm -rf "$WORK"' EXIT
EVENTS="$WORK/events.jsonl"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
"$BIN" --content "$CONTENT" --data-dir "$WORK/data" --events "$EVENTS" --frames 30000 > "$WORK/game.log" 2>&1 &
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
shot() {  # shot NAME: a screenshot of the display, when a folder was given
  if [ -n "$SHOTS" ]; then import -window root "$SHOTS/$1.png" 2>/dev/null || true; fi
}

WID=""
for i in $(seq 1 100); do
  WID="$(xdotool search --name Strikeline 2>/dev/null | head -1 || true)"
  [ -n "$WID" ] && break
  if ! kill -0 "$GAME" 2>/dev/null; then echo "the game ended before its window appeared"; cat "$WORK/game.log"; exit 1; fi
  sleep 0.2
done
if [ -z "$WID" ]; then echo "no game window appeared within 20 s"; cat "$WORK/game.log"; exit 1; fi
eval "$(xdotool getwindowgeometry --shell "$WID")"  # WIDTH, HEIGHT of the window
px() { echo $(( $1 * WIDTH / 720 )); }
py() { echo $(( $1 * HEIGHT / 1280 )); }
click() {  # click X Y in 720x1280 reference pixels from the top left
  xdotool mousemove --window "$WID" "$(px "$1")" "$(py "$2")" mousedown 1
  sleep 0.08
  xdotool mouseup 1
}
drag() {  # drag X0 Y0 X1 Y1
  xdotool mousemove --window "$WID" "$(px "$1")" "$(py "$2")" mousedown 1
  for i in 1 2 3 4 5 6 7 8; do
    sleep 0.03
    xdotool mousemove --window "$WID" "$(px $(( $1 + ($3 - $1) * i / 8 )))" "$(py $(( $2 + ($4 - $2) * i / 8 )))"
  done
  sleep 0.1
  xdotool mouseup 1
}
kick() {  # kick "X0 Y0 X1 Y1" EVENT: tried again while the game has not answered
  for attempt in 1 2 3 4; do
    sleep 2
    drag $1
    if wait_for "$2" 25; then return 0; fi
    if grep -q '"game_over"' "$EVENTS"; then echo "the attempt was lost"; return 1; fi
  done
  return 1
}

wait_for '"title_shown"' 60        # after the logo
sleep 0.6
shot title
click 360 830                      # Play
wait_for '"stage_select_opened"' 20
sleep 0.6
shot stage_select
click 140 392                      # the tile of stage 1 (stage number 0)
wait_for '"stage_set_up"' 60
kick "360 896 360 932" '"pass_received"'
kick "360 896 420 896" '"stage_cleared"'   # the shot, turned a little right, past the keeper
grep -q '"stars":[123]' "$EVENTS" || { echo "the clear carries no stars"; exit 1; }
sleep 2.5
shot clear
echo "first run: title, stage select, stage 0 cleared with $(grep -o '"stars":[0-9]' "$EVENTS" | head -1)"
