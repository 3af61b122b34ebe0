#!/usr/bin/env bash
# On a 2560x1440 primary beside a 1920x1080 monitor (tops aligned), the overlay's bottom-right
# corner is on no monitor: the screenshot card shows in the primary's bottom-right corner instead,
# and the tray's "Locate" centres the toolbar on the primary.
source "$(dirname "$0")/lib.sh"
# A capture of the whole 4480 x 1440 screen per pixel is too slow for the card's five seconds.
pixel_at() { "$SCREEN_PIXEL" "$1" "$2"; }

shots="$E2E_TMP/shots"
mkdir -p "$shots"
write_preferences '"shortcuts": "[{\"action\":\"screenshot_full\",\"keyCombo\":\"F9\"}]",
  "toolbar_horizontal": false, "toolbar_position_x": 20.0, "toolbar_position_y": 20.0,
  "screenshot_output_mode": "folder", "screenshot_path": "'"$shots"'",
  "show_screenshot_snackbar": false, "auto_open_screenshot_preview": true'

# A green application under the primary's bottom-right corner and its middle.
start_click_recorder "$E2E_TMP/clicks" 1000 400 1560 1010 '#00ff00'
# Green, or green under the card's soft shadow.
green_at() {
  [[ "$(pixel_at "$1" "$2")" =~ ^srgba?\(([0-9]+),([0-9]+),([0-9]+) ]] || return 1
  ((BASH_REMATCH[1] < 80 && BASH_REMATCH[2] > 150 && BASH_REMATCH[3] < 80))
}
eventually green_at 2490 1320 || fail "the green window is not under the corner: $(pixel_at 2490 1320)"

start_pennoxa
[ "$(geometry_of "$OVERLAY")" = "0 0 4480 1440" ] || fail "the overlay is at $(geometry_of "$OVERLAY")"
sleep 0.5

# The card: 200 wide, 20 from the primary's right edge and 40 from its bottom, black at the top.
focus_overlay_over_toolbar
xdotool key F9
eventually has_shots "$shots" 1 || fail "the shortcut wrote no file"
card_shown() { ! green_at 2490 1320 && ! green_at 2350 1395; }
eventually card_shown || fail "no card in the primary's bottom-right corner: $(pixel_at 2490 1320)"
green_at 2320 1320 || fail "the card is wider than 200: $(pixel_at 2320 1320)"
green_at 2555 1320 || fail "the card reaches past 20 from the right edge: $(pixel_at 2555 1320)"
green_at 2490 1406 || fail "the card reaches below 40 from the bottom: $(pixel_at 2490 1406)"

# While the card shows, the overlay takes every click; it slides away after five seconds.
card_gone() { green_at 2490 1320; }
eventually card_gone || fail "the card stayed"

# "Locate" (the third entry of the tray menu) puts the toolbar in the primary's middle.
eventually icon_of_tray || fail "no tray icon in the panel"
green_at 1280 700 || fail "something other than the green window is in the middle: $(pixel_at 1280 700)"
# The menu opens over the green window above the icon; a loaded machine takes a while.
menu_shown() { ! green_at $((ICON_X - 60)) $((ICON_Y - 180)); }
green_at $((ICON_X - 60)) $((ICON_Y - 180)) || fail "the green window is not above the icon"
xdotool mousemove "$ICON_X" "$ICON_Y"
sleep 0.3
xdotool click 3
eventually menu_shown || fail "the tray menu did not open"
sleep 0.2
xdotool key Down Down Down Return
toolbar_in_middle() { ! green_at 1280 700 && ! green_at 1280 600 && ! green_at 1280 800; }
eventually toolbar_in_middle || fail "the toolbar is not in the primary's middle: $(pixel_at 1280 700)"
green_at 1330 700 || fail "the toolbar is wider than it should be there: $(pixel_at 1330 700)"
echo "unequal monitors test passed"
