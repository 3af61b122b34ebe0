#!/usr/bin/env bash
# With a dead-key layout (US international), the circumflex and tilde dead keys followed by a
# letter type the composed letter into a placed text, which is kept in the saved drawing.
source "$(dirname "$0")/lib.sh"

setxkbmap us -variant intl || fail "the us intl layout could not be loaded"
write_preferences '"shortcuts": "[{\"action\":\"tool_text\",\"keyCombo\":\"F6\"}]",
  "toolbar_horizontal": false, "toolbar_position_x": 20.0, "toolbar_position_y": 20.0,
  "remember_content_after_exit": true'
content="$XDG_DATA_HOME/pennoxa/drawing_content.json"

start_pennoxa
sleep 0.5
focus_overlay_over_toolbar
xdotool key F6
sleep 0.3
xdotool mousemove 600 500 click 1
sleep 0.5

# On this layout Shift+6 is the circumflex dead key and Shift+` (dead_tilde) the tilde one.
xdotool key --delay 80 f shift+6 e t e space a dead_tilde n o Return
sleep 0.5
kill -s TERM "$PENNOXA_PID"
wait_for_exit "$PENNOXA_PID"
[ "$EXIT_STATUS" = 0 ] || fail "pennoxa ended with $EXIT_STATUS"
[ -f "$content" ] || fail "no drawing was saved"
text=$(jq -r '.textElements[].text' "$content")
[ "$text" = "fête año" ] || fail "the text was saved as \"$text\", not \"fête año\""
echo "text test passed"
