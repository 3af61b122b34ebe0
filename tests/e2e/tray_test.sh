#!/usr/bin/env bash
# The tray icon in tint2: its press shows and focuses the overlay, its menu hides and shows the
# overlay, its screenshot entries take a picture or start a region that Escape cancels, and "Quit"
# ends pennoxa with status 0 after saving the drawing.
source "$(dirname "$0")/lib.sh"

write_preferences '"shortcuts": "[{\"action\":\"tool_freehand\",\"keyCombo\":\"F5\"},{\"action\":\"tool_cursor\",\"keyCombo\":\"F7\"}]",
  "toolbar_horizontal": false, "toolbar_position_x": 20.0, "toolbar_position_y": 20.0,
  "remember_content_after_exit": true, "screenshot_output_mode": "folder",
  "screenshot_path": "'"$E2E_TMP/shots"'", "show_screenshot_snackbar": false,
  "auto_open_screenshot_preview": false'
content="$XDG_DATA_HOME/pennoxa/drawing_content.json"
mkdir -p "$E2E_TMP/shots"

start_pennoxa
eventually icon_of_tray || fail "no tray icon in the panel"
sleep 0.5

# A press on the icon brings the overlay forward with the focus.
xdotool mousemove "$ICON_X" "$ICON_Y" click 1
focused() { [ $(($(xdotool getwindowfocus))) -eq $((OVERLAY)) ]; }
eventually focused || fail "the icon press did not focus the overlay"
xdotool mousemove 42 80
sleep 0.3
xdotool key F5
sleep 0.3
drag_horizontally 800 1000 500
eventually is_red_at 900 500 || fail "the stroke did not appear"
# While the pen draws, the overlay covers the panel too; the cursor tool uncovers it.
xdotool key F7
sleep 0.3

# Menu entries in order: Collapse, Switch, Locate, Hide/Show Toolbar, Full Screenshot, Region
# Screenshot, Settings, Quit.
choose_menu_entry() {
  xdotool mousemove "$ICON_X" "$ICON_Y" click 3
  sleep 0.5
  local i
  for ((i = 0; i < $1; i++)); do
    xdotool key Down
  done
  xdotool key Return
}
mapped() { xwininfo -id "$OVERLAY" | grep -q 'IsViewable'; }
hidden() { ! mapped; }
choose_menu_entry 4
eventually hidden || fail "\"Hide Toolbar\" left the overlay on screen"
choose_menu_entry 4
eventually mapped || fail "\"Show Toolbar\" did not bring the overlay back"
eventually is_red_at 900 500 || fail "the drawing is gone after showing the overlay again"

# "Full Screenshot" writes the desktop with the stroke; "Region Screenshot" is cancelled by Escape
# though the keyboard was with the tray's menu.
choose_menu_entry 5
eventually has_shots "$E2E_TMP/shots" 1 || fail "\"Full Screenshot\" wrote no file"
shot=$(newest_shot "$E2E_TMP/shots")
[ "$(image_size "$shot")" = "3360 1080" ] || fail "the tray's shot is $(image_size "$shot")"
red "$(file_pixel "$shot" 900 500)" || fail "the stroke is not in the tray's shot"
desktop=$(pixel_at 700 300)
choose_menu_entry 6
selector_shown() { [ "$(pixel_at 700 300)" != "$desktop" ]; }
eventually selector_shown || fail "\"Region Screenshot\" showed no selection"
xdotool mousemove 800 400 key Escape
eventually eval '! selector_shown' || fail "Escape did not cancel the tray's region"
[ "$(shot_count "$E2E_TMP/shots")" = 1 ] || fail "the cancelled region wrote a file"

choose_menu_entry 8
wait_for_exit "$PENNOXA_PID"
[ "$EXIT_STATUS" = 0 ] || fail "\"Quit\": exit status $EXIT_STATUS"
grep -q '"points"' "$content" || fail "the drawing was not saved"
echo "tray test passed"
