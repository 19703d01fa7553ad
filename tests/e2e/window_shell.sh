#!/usr/bin/env bash
# A first run in a real window of the size --size asks for, under a virtual display, with real
# mouse events (xdotool): the logo, the title ("Play"), the stage select (stage 1's tile), stage 0
# played to a goal (a pass, then the shot), and the clear screen with its stars. Passes when the
# game reports the clear with its stars; with a folder given, screenshots of the title, the stage
# select and the clear screen are written there.
#   window_shell.sh STRIKELINE_BINARY CONTENT_DIR [SCREENSHOT_FOLDER]
set -euo pipefail
BIN="$1"; CONTENT="$2"; SHOTS="${3:-}"
if [ -z "${WINDOW_SHELL_INNER:-}" ]; then
  export WINDOW_SHELL_INNER=1
  exec xvfb-run -a -s "-screen 0 720x1280x24" "$0" "$@"
fi
. "$(dirname "$0")/window_session.sh"
shot() {  # shot NAME [SECONDS]: a screenshot of the display after its animations settle, when a folder was given
  if [ -n "$SHOTS" ]; then sleep "${2:-0.6}"; shot_to "$SHOTS/$1.png"; fi
}
# --size sizes the window too (the display has room for it, so it is not fitted down).
start_game --frames 30000 --size 630x1120
[ "$WIDTH" = 630 ] && [ "$HEIGHT" = 1120 ] || { echo "--size 630x1120 opened a ${WIDTH}x${HEIGHT} window"; exit 1; }

wait_shown '"title_shown"' 60      # after the logo
shot title
click 360 830                      # Play
wait_shown '"stage_select_opened"' 20
shot stage_select
click 140 392                      # the tile of stage 1 (stage number 0)
wait_for '"stage_set_up"' 60
kick "360 896 360 932" '"pass_received"'
kick "360 896 420 896" '"stage_cleared"'   # the shot, turned a little right, past the keeper
grep -q '"stars":[123]' "$EVENTS" || { echo "the clear carries no stars"; exit 1; }
shot clear 2.5
echo "first run: title, stage select, stage 0 cleared with $(grep -o '"stars":[0-9]' "$EVENTS" | head -1)"
