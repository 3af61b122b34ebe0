#!/usr/bin/env bash
# Pictures of the desktop under the overlay, checked on screen over a checkerboard window: a privacy
# rectangle evens the pattern out (and shows no stroke of the overlay), the magnifier shows it twice
# as large, the whiteboard covers both monitors in its colour, and no temporary picture is left.
source "$(dirname "$0")/lib.sh"

export TMPDIR="$E2E_TMP/tmp"
mkdir -p "$TMPDIR"
cell=8
scale=${QT_SCALE_FACTOR:-1}
toolbar_x=$((42 * scale)) toolbar_y=$((80 * scale))
# The pattern stays in device pixels whatever scale pennoxa runs at; the toolbar's cursor button
# lies at (42, 80) in pennoxa's logical pixels.
env -u QT_SCALE_FACTOR "$PATTERN_WINDOW" 300 200 900 600 "$cell" >>"$E2E_TMP/logs/pattern" 2>&1 &
started+=($!)
eventually xdotool search --name '^pattern-window$' || fail "the pattern window did not show"

shortcuts='[{\"action\":\"tool_freehand\",\"keyCombo\":\"F5\"},{\"action\":\"tool_blur\",\"keyCombo\":\"F6\"},'
shortcuts+='{\"action\":\"toggle_whiteboard\",\"keyCombo\":\"F9\"}]'
# Whiteboard colour 0xFF2E7D32, a green no other pixel here has.
write_preferences "\"shortcuts\": \"$shortcuts\", \"remember_content_after_exit\": true,
  \"default_color\": 4294901760, \"whiteboardColor\": 4281236786, \"toolbar_horizontal\": false,
  \"toolbar_position_x\": 20.0, \"toolbar_position_y\": 20.0"

# Presses a shortcut with the pointer over the toolbar, where the shortcuts are live while the
# overlay has the keyboard.
shortcut() {
  xdotool mousemove $toolbar_x $toolbar_y
  # The shortcuts are registered once the hover reaches the toolbar, a round trip to the X server.
  sleep 1
  xdotool key "$1"
  sleep 0.3
}

# "MEAN SPREAD" of the grey levels (0 to 1) in a WIDTHxHEIGHT+X+Y area of the screen.
grey_stats() {
  import -window root -crop "$1" +repage "$E2E_TMP/area.png"
  convert "$E2E_TMP/area.png" -colorspace Gray -format '%[fx:mean] %[fx:standard_deviation]\n' info:
}

# The mean red minus the mean green (0 to 1) in an area: above 0 when a red stroke shows through.
red_tint() {
  import -window root -crop "$1" +repage "$E2E_TMP/tint.png"
  convert "$E2E_TMP/tint.png" -format '%[fx:mean.r - mean.g]' info:
}

is_even_blur() {
  read -r mean spread < <(grey_stats "$1")
  awk -v m="$mean" -v s="$spread" 'BEGIN { exit !(m > 0.4 && m < 0.65 && s < 0.06) }'
}

# The lengths of the dark and light runs along one screen row, inner runs only, one per line.
runs_along() {
  local width=$1 x=$2 y=$3
  import -window root -crop "${width}x1+${x}+${y}" +repage "$E2E_TMP/row.png"
  convert "$E2E_TMP/row.png" -colorspace Gray -threshold 50% -depth 8 gray:- | od -An -tu1 -v |
    awk '{ for (i = 1; i <= NF; i++) print $i }' |
    awk 'NR == 1 { last = $1; n = 1; next } $1 == last { n++; next } { if (seen++) print n; last = $1; n = 1 }'
}

overlay_files() { find "$TMPDIR" -name 'pennoxa_*' | sort; }

start_pennoxa
read -r pattern_mean pattern_spread < <(grey_stats 240x160+640+270)
awk -v s="$pattern_spread" 'BEGIN { exit !(s > 0.4) }' || fail "no checkerboard on screen: $pattern_spread"

# With the cursor tool the overlay gave the keyboard back to the desktop at start; a click on the
# toolbar (its cursor button, already selected) takes it, as a user's would.
xdotool mousemove $toolbar_x $toolbar_y click 1
focused() { [ $(($(xdotool getwindowfocus))) -eq $((OVERLAY)) ]; }
eventually focused || fail "a click on the toolbar did not give the overlay the keyboard"

# A red stroke across where the privacy rectangle will be (620..900 x 250..450).
shortcut F5
drag_horizontally 350 1000 300
eventually is_red_at 450 300 || fail "the stroke did not appear"

# The blur tool freezes the desktop; a dragged rectangle shows it evenly blurred.
shortcut F6
xdotool mousemove 620 250 mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((620 + step * 35)) $((250 + step * 25))
  sleep 0.02
done
xdotool mouseup 1
eventually is_even_blur 240x70+640+370 || fail "the rectangle is not an even blur: $(grey_stats 240x70+640+370)"
# Taken with the stroke on it, the picture would blur its red into the rows beside it; the stroke
# itself is 5 pixels wide.
tint=$(red_tint 240x20+640+312)
awk -v t="$tint" 'BEGIN { exit !(t < 0.01) }' || fail "the stroke is in the frozen picture: red tint $tint"
read -r outside_mean outside_spread < <(grey_stats 100x100+1000+600)
awk -v s="$outside_spread" 'BEGIN { exit !(s > 0.4) }' || fail "the pattern beside the rectangle is blurred too"

# Selected and dragged, the rectangle shows the blurred pattern under its new place.
xdotool mousemove 760 350 click 1 mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove $((760 + step * 10)) $((350 + step * 15))
  sleep 0.02
done
xdotool mouseup 1
eventually is_even_blur 200x120+760+420 || fail "the moved rectangle is not an even blur: $(grey_stats 200x120+760+420)"

# The magnifier: the pattern under the pointer at twice its size, from a picture that goes with the tool.
shortcut m
xdotool mousemove 450 600
lens_runs() {
  local runs
  runs=$(runs_along 140 380 600)
  [ "$(wc -l <<<"$runs")" -ge 5 ] || return 1
  awk -v c=$((2 * cell)) '{ if ($1 < c - 1 || $1 > c + 1) bad = 1 } END { exit bad }' <<<"$runs"
}
eventually lens_runs || fail "the lens does not show the pattern doubled: $(runs_along 140 380 600 | tr '\n' ' ')"
[ -n "$(overlay_files)" ] || fail "no magnifier picture in the temporary folder"
shortcut F5
gone() { [ -z "$(overlay_files)" ]; }
eventually gone || fail "the magnifier picture stayed after the tool changed: $(overlay_files)"

# The whiteboard covers both monitors in its colour; strokes stay on top.
shortcut F9
is_whiteboard_at() { [ "$(pixel_at "$1" "$2")" = "srgb(46,125,50)" ]; }
eventually is_whiteboard_at 1600 900 || fail "no whiteboard on the first monitor: $(pixel_at 1600 900)"
is_whiteboard_at 2600 600 || fail "no whiteboard on the second monitor: $(pixel_at 2600 600)"
is_whiteboard_at 320 780 || fail "the pattern window shows through the whiteboard: $(pixel_at 320 780)"
is_red_at 450 300 || fail "the stroke is hidden by the whiteboard: $(pixel_at 450 300)"

kill -TERM "$PENNOXA_PID"
wait_for_exit "$PENNOXA_PID"
[ "$EXIT_STATUS" = 0 ] || fail "SIGTERM: exit status $EXIT_STATUS"
[ -z "$(overlay_files)" ] || fail "temporary pictures left after quitting: $(overlay_files)"

# The next start restores the whiteboard and the privacy rectangle, blurred again.
start_pennoxa
eventually is_whiteboard_at 1600 900 || fail "the whiteboard did not come back: $(pixel_at 1600 900)"
eventually is_even_blur 200x120+760+420 || fail "the restored rectangle is not blurred: $(grey_stats 200x120+760+420)"

# A run killed with the magnifier's picture on disk leaves it behind; the next start removes it
# once it is old enough not to belong to a copy still running.
xdotool mousemove $toolbar_x $toolbar_y click 1
eventually focused || fail "the restarted overlay did not take the keyboard"
shortcut m
pictures_left() { [ -n "$(overlay_files)" ]; }
eventually pictures_left || fail "no magnifier picture after the restart"
kill -KILL "$PENNOXA_PID"
wait_for_exit "$PENNOXA_PID"
left=$(overlay_files)
[ -n "$left" ] || fail "a killed run left no picture to sweep"
touch -d '-2 minutes' $left
start_pennoxa
eventually gone || fail "the killed run's picture is still there: $(overlay_files)"
echo "pictures test passed"
