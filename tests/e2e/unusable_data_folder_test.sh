#!/usr/bin/env bash
# A data folder that cannot be used (a plain file holds its name) is no other running copy: pennoxa
# starts anyway and says why in one line, the pen draws, and the content save at quit fails with
# its own message while the process still ends with status 0.
source "$(dirname "$0")/lib.sh"

write_preferences '"remember_content_after_exit": true, "default_color": 4294901760'
echo "not a folder" >"$XDG_DATA_HOME/pennoxa"
log="$E2E_TMP/logs/pennoxa"

start_pennoxa
kill -0 "$PENNOXA_PID" || fail "pennoxa ended at start"
grep -q "Another Pennoxa instance is already running" "$log" && fail "it claims another copy runs: $(cat "$log")"
[ "$(grep -c "single-instance lock" "$log")" = 1 ] || fail "no single line about the lock: $(cat "$log")"

is_red_at 900 400 && fail "the screen is red before anything was drawn"
# The vertical toolbar sits at (20, 20): its drag handle, the cursor, then the pen.
xdotool mousemove 42 117 click 1
sleep 0.3
drag_horizontally 800 1000 400
eventually is_red_at 900 400 || fail "no stroke where the pointer was dragged: $(pixel_at 900 400)"

wmctrl -i -c "$OVERLAY"
wait_for_exit "$PENNOXA_PID"
[ "$EXIT_STATUS" = 0 ] || fail "closing the window: exit status $EXIT_STATUS"
grep -q "^Error saving drawing content: " "$log" || fail "the failed save was not reported: $(cat "$log")"
[ "$(cat "$XDG_DATA_HOME/pennoxa")" = "not a folder" ] || fail "the file in the folder's place was changed"
echo "unusable data folder test passed"
