#!/usr/bin/env bash
# Shortcuts written into the preferences before start select tools, undo and redo; a drag draws a
# stroke that shows on screen; a second pennoxa exits 0 and hands the focus to the first.
source "$(dirname "$0")/lib.sh"

shortcuts='[{\"action\":\"tool_freehand\",\"keyCombo\":\"F5\"},{\"action\":\"tool_cursor\",\"keyCombo\":\"F7\"}]'
write_preferences "\"shortcuts\": \"$shortcuts\", \"toolbar_horizontal\": false,
  \"toolbar_position_x\": 20.0, \"toolbar_position_y\": 20.0"

start_pennoxa
# The overlay lets clicks through with the cursor tool and has given the focus away.
sleep 0.5

"$PENNOXA" >>"$E2E_TMP/logs/second" 2>&1 && second=0 || second=$?
[ "$second" = 0 ] || fail "the second pennoxa exited with $second"
kill -0 "$PENNOXA_PID" || fail "the first pennoxa ended"
focused() { [ $(($(xdotool getwindowfocus))) -eq $((OVERLAY)) ]; }
eventually focused || fail "the first pennoxa did not get the focus"

# Over the toolbar the shortcuts are live; F5 picks the pen.
xdotool mousemove 42 80
sleep 0.3
xdotool key F5
sleep 0.3
drag_horizontally 800 1000 500
eventually is_red_at 900 500 || fail "the stroke did not appear: $(pixel_at 900 500)"

xdotool key ctrl+z
not_red() { ! is_red_at 900 500; }
eventually not_red || fail "undo left the stroke on screen"
xdotool key ctrl+shift+z
eventually is_red_at 900 500 || fail "redo did not bring the stroke back"

# F7 picks the cursor again: the overlay lets clicks through, so the drag draws nothing.
xdotool key F7
sleep 0.3
drag_horizontally 800 1000 700
sleep 0.3
is_red_at 900 700 && fail "the cursor tool drew a stroke"
echo "shortcuts test passed"
