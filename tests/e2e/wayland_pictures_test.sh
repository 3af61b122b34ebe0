#!/usr/bin/env bash
# Pictures of the desktop in a Wayland session, over a native Wayland checkerboard window, with
# pennoxa on XWayland: a privacy rectangle shows the pattern evenly blurred, the magnifier shows it
# twice as large, and a full screenshot holds the pattern's own pixels, not black. Outputs and scale
# come from E2E_OUTPUTS; the layout is 1920x1080 logical pixels either way.
source "$(dirname "$0")/wayland_lib.sh"

cell=8
shots="$E2E_TMP/shots"
mkdir -p "$shots"
export TMPDIR="$E2E_TMP/tmp"
mkdir -p "$TMPDIR"
# The magnifier's picture of the screen, while it is on disk.
magnifier_files() { find "$TMPDIR" -name 'pennoxa_overlay_*'; }

shortcuts='[{\"action\":\"tool_freehand\",\"keyCombo\":\"F5\"},{\"action\":\"tool_blur\",\"keyCombo\":\"F6\"},'
shortcuts+='{\"action\":\"screenshot_full\",\"keyCombo\":\"F8\"}]'
mkdir -p "$XDG_CONFIG_HOME/pennoxa"
printf '{%s}\n' "\"shortcuts\": \"$shortcuts\", \"default_color\": 4294901760, \"toolbar_horizontal\": false,
  \"toolbar_position_x\": 20.0, \"toolbar_position_y\": 20.0, \"auto_open_screenshot_preview\": false,
  \"screenshot_output_mode\": \"folder\", \"screenshot_path\": \"$shots\"" >"$XDG_CONFIG_HOME/pennoxa/preferences.json"

# A WIDTHxHEIGHT+X+Y area of the screen as a PNG, in logical pixels whatever the output's scale.
grab() { grim -s 1 -g "$(awk -F'[x+]' '{ print $3 "," $4 " " $1 "x" $2 }' <<<"$1")" "$2"; }
# "MEAN SPREAD" of the grey levels (0 to 1) in an area of the screen.
grey_stats() {
  grab "$1" "$E2E_TMP/area.png"
  convert "$E2E_TMP/area.png" -colorspace Gray -format '%[fx:mean] %[fx:standard_deviation]\n' info:
}
is_even_blur() {
  read -r mean spread < <(grey_stats "$1")
  awk -v m="$mean" -v s="$spread" 'BEGIN { exit !(m > 0.4 && m < 0.65 && s < 0.06) }'
}
# The lengths of the dark and light runs along one screen row, inner runs only, one per line.
runs_along() {
  grab "${1}x1+${2}+${3}" "$E2E_TMP/row.png"
  convert "$E2E_TMP/row.png" -colorspace Gray -threshold 50% -depth 8 gray:- | od -An -tu1 -v |
    awk '{ for (i = 1; i <= NF; i++) print $i }' |
    awk 'NR == 1 { last = $1; n = 1; next } $1 == last { n++; next } { if (seen++) print n; last = $1; n = 1 }'
}
# Presses a shortcut with the pointer over the toolbar, where the shortcuts are live.
shortcut() {
  inject move 42 80
  inject wait 500
  inject key "$1"
  inject wait 300
  inject_sync
}

start_pattern_window 1920 1080 "$cell"
start_pennoxa
read -r _ spread < <(grey_stats 240x160+640+270)
awk -v s="$spread" 'BEGIN { exit !(s > 0.4) }' || fail "no checkerboard on screen: $spread"
# (842, 80) shows the pattern as (42, 80) does without the toolbar: a whole number of cell pairs away.
toolbar_shown() { [ "$(pixel_at 42 80)" != "$(pixel_at 842 80)" ]; }
eventually toolbar_shown || fail "no toolbar on screen"

# A click on the toolbar (its cursor button, already selected) gives the overlay the keyboard.
inject move 42 80
inject wait 100
inject click
inject_sync

# The blur tool freezes the desktop; a dragged rectangle shows it evenly blurred, not black.
shortcut F6
drag 620 250 900 450 8
if ! eventually is_even_blur 240x70+640+370; then
  fail "the rectangle is not an even blur of the pattern: $(grey_stats 240x70+640+370)"
fi
read -r _ outside < <(grey_stats 100x100+1000+600)
awk -v s="$outside" 'BEGIN { exit !(s > 0.4) }' || fail "the pattern beside the rectangle is blurred too"

# The magnifier: the pattern under the pointer at twice its size.
shortcut m
inject move 450 600
inject_sync
lens_runs() {
  local runs
  runs=$(runs_along 140 380 600)
  [ "$(wc -l <<<"$runs")" -ge 5 ] || return 1
  awk -v c=$((2 * cell)) '{ if ($1 < c - 1 || $1 > c + 1) bad = 1 } END { exit bad }' <<<"$runs"
}
eventually lens_runs || fail "the lens does not show the pattern doubled: $(runs_along 140 380 600 | tr '\n' ' ')"
# Other users on the machine cannot read it from the shared temporary folder.
[ -n "$(magnifier_files)" ] || fail "no magnifier picture in the temporary folder"
[ "$(stat -c %a $(magnifier_files))" = 600 ] || fail "the magnifier's picture is readable by others"

# A full screenshot holds the pattern pixel for pixel where nothing is drawn, and no toolbar.
# With the pen the shortcuts stay live away from the toolbar: the pointer leaves it, and its tooltip
# (headless sway draws the pointer into every frame, as a software cursor).
shortcut F5
inject move 1700 1000
inject wait 1000
inject key F8
inject_sync
has_shot() { [ -n "$(find "$shots" -name '*.png')" ]; }
eventually has_shot || fail "no screenshot was written: $(tail -n 5 "$E2E_TMP/logs/pennoxa")"
shot=$(find "$shots" -name '*.png' | head -n 1)
[ "$(identify -format '%w %h' "$shot")" = "1920 1080" ] || fail "the screenshot is $(identify -format '%w %h' "$shot")"
# The pattern's cells, along a row: each as long as on screen.
shot_runs=$(convert "$shot" -crop 200x1+1200+700 +repage -colorspace Gray -threshold 50% -depth 8 gray:- |
  od -An -tu1 -v | awk '{ for (i = 1; i <= NF; i++) print $i }' |
  awk 'NR == 1 { last = $1; n = 1; next } $1 == last { n++; next } { if (seen++) print n; last = $1; n = 1 }')
[ "$(wc -l <<<"$shot_runs")" -ge 20 ] || fail "no checkerboard in the screenshot: $(tr '\n' ' ' <<<"$shot_runs")"
awk -v c=$cell '{ if ($1 < c - 1 || $1 > c + 1) bad = 1 } END { exit bad }' <<<"$shot_runs" ||
  fail "the screenshot's cells are not $cell pixels: $(tr '\n' ' ' <<<"$shot_runs")"
# Unscaled, the compositor's pixels arrive untouched: the same as grim reads them.
if [[ "${E2E_OUTPUTS:-}" != *@* ]]; then
  grab 200x200+1200+700 "$E2E_TMP/screen.png"
  convert "$shot" -crop 200x200+1200+700 +repage "$E2E_TMP/cut.png"
  differing=$(compare -metric AE "$E2E_TMP/screen.png" "$E2E_TMP/cut.png" null: 2>&1 || true)
  [ "$differing" = 0 ] || fail "$differing pixels of the screenshot differ from the screen"
fi
toolbar=$(convert "$shot" -crop 1x1+42+80 -depth 8 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
[ "$toolbar" = "$(pixel_at 842 80)" ] || fail "the toolbar is in the screenshot: $toolbar"
echo "wayland pictures test passed"
