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
. "$(dirname "$0")/window_session.sh"
start_game --input-mode 1 --frames 20000
wait_for '"stage_set_up"' 60
kick "360 896 360 932" '"pass_received"'   # a medium pass straight to the second attacker
kick "360 896 420 896" '"goal"'            # the shot, turned a little right, past the keeper
if [ -n "$SHOT" ]; then
  sleep 1.2  # the celebration under way
  shot_to "$SHOT"
fi
echo "goal scored in the window"
