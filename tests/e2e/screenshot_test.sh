#!/usr/bin/env bash
# Screenshots as a person takes them: a stroke on screen, then a full-screen shot by shortcut and
# from the toolbar's popup and a region dragged out; files and clipboard are checked pixel by pixel.
source "$(dirname "$0")/lib.sh"

shots="$E2E_TMP/shots"
mkdir -p "$shots"

shortcuts='[{\"action\":\"tool_freehand\",\"keyCombo\":\"F5\"},{\"action\":\"tool_cursor\",\"keyCombo\":\"F7\"},{\"action\":\"screenshot_full\",\"keyCombo\":\"F8\"},{\"action\":\"screenshot_region\",\"keyCombo\":\"F9\"}]'
prefs() {
  write_preferences "\"shortcuts\": \"$shortcuts\", \"toolbar_horizontal\": false,
    \"toolbar_position_x\": 20.0, \"toolbar_position_y\": 20.0, $1"
}

name_pattern='^Pennoxa Screenshot [0-9]{4}-[0-9]{2}-[0-9]{2} at ([1-9]|1[0-2])\.[0-5][0-9]\.[0-5][0-9] (AM|PM)\.png$'
# The application below: one known colour over the primary monitor.
start_click_recorder "$E2E_TMP/clicks" 0 0 1920 1080 "#2E8B57"
sleep 0.5
desktop=$(pixel_at 960 300)

prefs "\"screenshot_output_mode\": \"folder\", \"screenshot_path\": \"$shots\""
start_pennoxa
# A red stroke with the pen, chosen by shortcut over the toolbar.
draw_red_line 500

# Full screen by shortcut: a file of the whole desktop with the stroke and without the toolbar.
xdotool key F8
eventually has_shots "$shots" 1 || fail "no screenshot file appeared"
file=$(newest_shot "$shots")
[[ "$(basename "$file")" =~ $name_pattern ]] || fail "unexpected file name: $(basename "$file")"
[ "$(image_size "$file")" = "3360 1080" ] || fail "the picture is $(image_size "$file"), not the desktop"
red "$(file_pixel "$file" 900 500)" || fail "the stroke is not in the picture: $(file_pixel "$file" 900 500)"
[ "$(file_pixel "$file" 42 80)" = "$desktop" ] || fail "the toolbar is in the picture: $(file_pixel "$file" 42 80)"
[ "$(file_pixel "$file" 1500 300)" = "$desktop" ] || fail "the desktop is not in the picture"
# A whole-screen shot into a folder leaves the picture on the clipboard as well.
xclip -selection clipboard -t image/png -o >"$E2E_TMP/clip.png" || fail "nothing on the clipboard"
[ "$(image_size "$E2E_TMP/clip.png")" = "3360 1080" ] || fail "the clipboard holds another picture"
is_red_at 900 500 || fail "the stroke left the screen"


# The toolbar popup's "Full Screen".
read -r overlay_width overlay_height < <(geometry_of "$OVERLAY" | awk '{print $3, $4}')
declare -A at
while read -r control x y; do at[$control]="$x $y"; done < <("$TOOLBAR_LAYOUT" "$overlay_width" "$overlay_height")
[ -n "${at[screenshot]:-}" ] && [ -n "${at[screenshotOption0]:-}" ] || fail "no screenshot controls in the layout"
sleep 1.1 # a new name needs a new second
xdotool mousemove ${at[screenshot]}
sleep 0.4
xdotool mousemove ${at[screenshotOption0]}
sleep 0.2
xdotool click 1
eventually has_shots "$shots" 2 || fail "the toolbar's Full Screen wrote no file"
file=$(newest_shot "$shots")
red "$(file_pixel "$file" 900 500)" || fail "the toolbar's shot lost the stroke"
[ "$(file_pixel "$file" ${at[screenshot]})" = "$desktop" ] || fail "the popup button is in the picture"

# A region: exactly the dragged rectangle, and the clipboard keeps the earlier picture.
sleep 1.1
xdotool mousemove 1200 200
xdotool key F9
selector_shown() { [ "$(pixel_at 1500 300)" != "$desktop" ]; }
eventually selector_shown || fail "the region selection did not appear"
xdotool mousemove 850 450 mousedown 1
for step in 1 2 3 4 5; do xdotool mousemove $((850 + step * 40)) $((450 + step * 20)); sleep 0.03; done
xdotool mouseup 1
eventually has_shots "$shots" 3 || fail "the region wrote no file"
file=$(newest_shot "$shots")
[ "$(image_size "$file")" = "200 100" ] || fail "the region is $(image_size "$file"), not 200 100"
red "$(file_pixel "$file" 50 50)" || fail "the stroke is not in the region: $(file_pixel "$file" 50 50)"
[ "$(file_pixel "$file" 50 10)" = "$desktop" ] || fail "the region picture is shaded: $(file_pixel "$file" 50 10)"
xclip -selection clipboard -t image/png -o >"$E2E_TMP/clip2.png"
[ "$(image_size "$E2E_TMP/clip2.png")" = "3360 1080" ] || fail "a region into a folder replaced the clipboard"

is_red_at 900 500 || fail "the stroke left the screen"
echo "screenshot test passed"
