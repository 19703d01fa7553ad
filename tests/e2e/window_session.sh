# Shared by the window tests: starts the game in a real window on the virtual display and drives it
# with real mouse events (xdotool). Sourced, after the caller has set BIN and CONTENT:
#   start_game OPTION...        the game with its events in $EVENTS, its files in a temporary folder
#   wait_for PATTERN SECONDS    until the event log has a line matching PATTERN
#   wait_count PATTERN N SECONDS   until it has N such lines
#   wait_shown PATTERN SECONDS  until a line matching PATTERN is followed by "screen_ready" (no
#                               fade covers the screen: a click will reach it)
#   click X Y / drag X0 Y0 X1 Y1 / kick "X0 Y0 X1 Y1" EVENT   in 720x1280 reference pixels
#   shot_to PATH                a screenshot of the display
WORK="$(mktemp -d)"
trap 'kill "$GAME" 2>/dev/null || true; rm -rf "$WORK"' EXIT
EVENTS="$WORK/events.jsonl"
export SDL_AUDIODRIVER=dummy
# The window must open on the virtual display, whatever video driver the caller's environment names.
export SDL_VIDEODRIVER=x11

start_game() {
  "$BIN" --content "$CONTENT" --data-dir "$WORK/data" --events "$EVENTS" "$@" > "$WORK/game.log" 2>&1 &
  GAME=$!
  WID="$(find_window 30)"
  eval "$(xdotool getwindowgeometry --shell "$WID")"  # WIDTH, HEIGHT of the window
}

wait_for() {  # wait_for PATTERN SECONDS
  wait_count "$1" 1 "$2"
}

wait_count() {  # wait_count PATTERN N SECONDS
  local deadline=$((SECONDS + $3)) seen
  while [ $SECONDS -lt $deadline ]; do
    seen="$(grep -c "$1" "$EVENTS" 2>/dev/null || true)"
    if [ "${seen:-0}" -ge "$2" ]; then return 0; fi
    if ! kill -0 "$GAME" 2>/dev/null; then echo "the game ended early"; cat "$WORK/game.log"; return 1; fi
    sleep 0.05
  done
  echo "timed out waiting for $2 x $1"; cat "$EVENTS" 2>/dev/null || true; return 1
}

wait_shown() {  # wait_shown PATTERN SECONDS
  local deadline=$((SECONDS + $2))
  while [ $SECONDS -lt $deadline ]; do
    if awk -v p="$1" '$0 ~ p { seen = 1; ready = 0 } seen && /"screen_ready"/ { ready = 1 } END { exit !ready }' "$EVENTS" 2>/dev/null; then
      return 0
    fi
    if ! kill -0 "$GAME" 2>/dev/null; then echo "the game ended early"; cat "$WORK/game.log"; return 1; fi
    sleep 0.05
  done
  echo "timed out waiting for $1 to be shown"; cat "$EVENTS" 2>/dev/null || true; return 1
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

px() { echo $(( $1 * WIDTH / 720 )); }
py() { echo $(( $1 * HEIGHT / 1280 )); }
click() {  # click X Y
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

# Each kick waits for the game to say it is ready for the next turn ("turn_ready": the camera has
# settled behind the kicker) and for the stage's fade-in to be over, then drags, and waits for EVENT.
TURNS=0
kick() {  # kick "X0 Y0 X1 Y1" EVENT
  TURNS=$((TURNS + 1))
  wait_count '"turn_ready"' "$TURNS" 60 || return 1
  wait_shown '"stage_set_up"' 20 || return 1
  drag $1
  if wait_for "$2" 25; then return 0; fi
  if grep -q '"game_over"' "$EVENTS"; then echo "the attempt was lost"; fi
  return 1
}

shot_to() { import -window root "$1" 2>/dev/null || true; }
