#!/usr/bin/env bash
# With the cursor tool the overlay lets clicks through: a click on a window below it reaches that
# window, even though the overlay covers it and is stacked above it.
source "$(dirname "$0")/lib.sh"

clicks="$E2E_TMP/clicks"
start_click_recorder "$clicks" 300 250 400 300 '#00ff00'

start_pennoxa
read -r x y width height < <(geometry_of "$OVERLAY")
((x <= 500 && y <= 400 && x + width > 500 && y + height > 400)) || fail "the overlay does not cover the click"
top=$(xprop -root _NET_CLIENT_LIST_STACKING | awk '{print $NF}')
[ $((top)) -eq $((OVERLAY)) ] || fail "the overlay is not above the test client"

xdotool mousemove 500 400 click 1
recorded() { grep -q '^press 1 500 400$' "$clicks"; }
eventually recorded || fail "the click did not reach the window below: $(cat "$clicks")"

# A second click elsewhere on the client, after the overlay has settled, goes through as well.
sleep 0.2
xdotool mousemove 650 500 click 3
recorded_right() { grep -q '^press 2 650 500$' "$clicks"; }
eventually recorded_right || fail "the second click did not reach the window below: $(cat "$clicks")"
echo "click-through test passed"
