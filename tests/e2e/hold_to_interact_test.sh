#!/usr/bin/env bash
# With the pen selected the overlay takes every click; holding Ctrl+Alt lets a click through to the
# window below, also after the overlay had time to give up the focus, and letting go ends it; a
# stroke it interrupts is kept.
source "$(dirname "$0")/lib.sh"

write_preferences '"shortcuts": "[{\"action\":\"tool_freehand\",\"keyCombo\":\"F5\"}]",
  "toolbar_horizontal": false, "toolbar_position_x": 20.0, "toolbar_position_y": 20.0'

clicks="$E2E_TMP/clicks"
start_click_recorder "$clicks" 300 250 400 300 '#00ff00'

start_pennoxa
sleep 0.5
"$PENNOXA" >>"$E2E_TMP/logs/second" 2>&1 || fail "the second pennoxa failed"
focused() { [ $(($(xdotool getwindowfocus))) -eq $((OVERLAY)) ]; }
eventually focused || fail "the overlay did not get the focus"
xdotool mousemove 42 80
sleep 0.3
xdotool key F5
sleep 0.3

xdotool mousemove 500 400 click 1
sleep 0.5
[ -s "$clicks" ] && fail "a click reached the window below while drawing: $(cat "$clicks")"

xdotool keydown ctrl keydown alt
# Long enough for a blur of the overlay to have ended the pass-through.
sleep 0.7
xdotool mousemove 520 410 click 1
recorded() { grep -q '^press 1 520 410$' "$clicks"; }
eventually recorded || fail "the held click did not reach the window below: $(cat "$clicks")"
xdotool keyup alt keyup ctrl

# A stroke under way when the combination goes down is committed then: its button comes up over
# the window below, and the pointer moving on afterwards draws nothing.
sleep 0.3
xdotool mousemove 600 700 mousedown 1
for x in 620 640 660 680 700 720 740 760 780 800; do
  xdotool mousemove "$x" 700
  sleep 0.02
done
xdotool keydown ctrl keydown alt
sleep 0.5
xdotool mouseup 1
xdotool keyup alt keyup ctrl
sleep 0.3
xdotool mousemove 900 700
sleep 0.2
xdotool mousemove 1000 800 click 1
# A few tries only: each reads the whole screen, and a stroke thrown away never comes back.
kept=no
for _ in 1 2 3 4 5; do
  is_red_at 700 700 && kept=yes && break
  sleep 0.2
done
[ "$kept" = yes ] || fail "the interrupted stroke was not kept: $(pixel_at 700 700)"
is_red_at 850 700 && fail "the stroke followed the pointer with no button held"
echo "hold-to-interact test passed"
