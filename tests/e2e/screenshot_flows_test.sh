#!/usr/bin/env bash
# What follows a screenshot, as a person meets it: the message bar and the preview card on screen
# and their actions (the viewer and the file manager are stand-ins that record their calls), region
# cancels, a region on the second monitor at scale 1 and 2, the clipboard mode, and folders that
# cannot take the file.
source "$(dirname "$0")/lib.sh"
# The bar stays two seconds: every look at the screen has to be quick.
pixel_at() { "$SCREEN_PIXEL" "$1" "$2"; }

shots="$E2E_TMP/shots"
mkdir -p "$shots" "$E2E_TMP/bin"
full="$E2E_TMP/full"
mounted=""
stop_all() {
  stop_started
  [ -z "$mounted" ] || umount "$full" 2>/dev/null || umount -l "$full" 2>/dev/null || true
}
trap stop_all EXIT

# The desktop's viewer: xdg-open, which Qt runs for every file and folder it is asked to open.
cat >"$E2E_TMP/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$E2E_TMP/opened"
EOF
chmod +x "$E2E_TMP/bin/xdg-open"
export PATH="$E2E_TMP/bin:$PATH"
touch "$E2E_TMP/opened" "$E2E_TMP/shown"

shortcuts='[{\"action\":\"tool_freehand\",\"keyCombo\":\"F5\"},{\"action\":\"screenshot_full\",\"keyCombo\":\"F8\"},{\"action\":\"screenshot_region\",\"keyCombo\":\"F9\"}]'
prefs() {
  write_preferences "\"shortcuts\": \"$shortcuts\", \"toolbar_horizontal\": false,
    \"toolbar_position_x\": 20.0, \"toolbar_position_y\": 20.0, $1"
}
# Shortcuts live while the overlay has the keyboard and, with no drawing tool, the pointer rests on
# the toolbar.
shortcut() {
  xdotool windowfocus "$OVERLAY" mousemove 42 80
  sleep 0.5
  xdotool key "$1"
}
# The toolbar popup's entries: 0 is "Full Screen", 1 "Select Region".
toolbar_screenshot() {
  local control
  declare -A at
  while read -r control x y; do at[$control]="$x $y"; done < <("$TOOLBAR_LAYOUT" 3360 1080)
  xdotool mousemove ${at[screenshot]}
  sleep 0.4
  xdotool mousemove ${at[screenshotOption$1]}
  sleep 0.2
  xdotool click 1
}
stop_pennoxa() {
  kill -TERM "$PENNOXA_PID"
  wait_for_exit "$PENNOXA_PID"
  [ "$EXIT_STATUS" = 0 ] || fail "pennoxa ended with $EXIT_STATUS"
}

# Differing pixels between a picture file and the same area of the screen now.
differs_from_screen() {
  local file=$1 x=$2 y=$3 size
  size=$(image_size "$file" | tr ' ' x)
  import -window root -crop "$size+$x+$y" +repage "$E2E_TMP/screen-area.png"
  compare -metric AE "$file" "$E2E_TMP/screen-area.png" null: 2>&1 || true
}
file_url() { python3 -c 'import sys, urllib.parse; print("file://" + urllib.parse.quote(sys.argv[1]))' "$1"; }
lines_in() { grep -c -- "$1" "$2" || true; }

# The message bar: dark, centred at the bottom of the primary monitor (44 high, 24 above its
# edge); its top rows carry no text.
bar_row=1016
bar_shown() { [ "$(pixel_at 960 $bar_row)" = "srgb(50,50,50)" ]; }
bar_gone() { ! bar_shown; }
# The bar's right end on that row.
bar_right_end() { "$SCREEN_PIXEL" last $bar_row 323232; }
# The card rests 20 from the right and 40 from the bottom of the primary monitor (1920x1080); the
# desktop picture (3360x1080) is scaled to its 200 width.
card_left=1700 card_bottom=1040
card_top=$((card_bottom - 28 - 1080 * 200 / 3360))
card_shown() { [ "$(pixel_at $((card_left + 5)) $((card_top + 24)))" = "srgb(0,0,0)" ]; }
card_gone() { ! card_shown; }

# The application below: one known colour over the primary monitor, and a checkerboard on the
# second one for the regions.
start_click_recorder "$E2E_TMP/clicks" 0 0 1920 1080 "#2E8B57"
"$PATTERN_WINDOW" 1960 240 1000 600 7 >>"$E2E_TMP/logs/pattern" 2>&1 &
started+=($!)
eventually xdotool search --name '^pattern-window$' || fail "the pattern window did not show"
"$FAKE_FILE_MANAGER" "$E2E_TMP/shown" >>"$E2E_TMP/logs/file-manager" 2>&1 &
manager=$!
started+=($manager)
eventually dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetNameOwner \
  string:org.freedesktop.FileManager1 || fail "the stand-in file manager did not start"
sleep 0.5
desktop=$(pixel_at 960 300)

echo "# folder mode: the bar, the card and their actions, in cursor mode"
prefs "\"screenshot_output_mode\": \"folder\", \"screenshot_path\": \"$shots\""
start_pennoxa
xdotool mousemove 700 600 click 1
eventually grep -q 'press 1 700 600' "$E2E_TMP/clicks" || fail "cursor mode does not let clicks through"

shortcut F8
eventually has_shots "$shots" 1 || fail "no screenshot file appeared"
file=$(newest_shot "$shots")
eventually bar_shown || fail "no message bar after the shot"
# "Open" on the bar shows the file in the file manager.
right=$(bar_right_end)
[ -n "$right" ] && ((right > 1060)) || fail "the message bar is not where it belongs (ends at '$right')"
xdotool mousemove $((right - 20)) $bar_row click 1
eventually grep -qF "ShowItems $(file_url "$file") " "$E2E_TMP/shown" ||
  fail "the bar's Open did not reach the file manager: $(cat "$E2E_TMP/shown")"
eventually bar_gone || fail "the bar stayed after its action"
# The card shows the shot; a click on it opens the file in the viewer and sends the card away.
eventually card_shown || fail "no preview card in the corner"
xdotool mousemove 1800 $((card_bottom - 20)) click 1
eventually grep -qxF "$(file_url "$file")" "$E2E_TMP/opened" || fail "the card did not open the file: $(cat "$E2E_TMP/opened")"
eventually card_gone || fail "the card stayed after opening the file"
[ "$(lines_in 'press' "$E2E_TMP/clicks")" = 1 ] || fail "a click on the bar or the card went through"

# The card's right-click menu copies the file; the cross only dismisses the card; with the card
# gone clicks go through again.
sleep 1.1 # a new name needs a new second
shortcut F8
eventually has_shots "$shots" 2 || fail "the second shot wrote no file"
file=$(newest_shot "$shots")
eventually card_shown || fail "no card for the second shot"
printf 'something else' | xclip -selection clipboard
xdotool mousemove 1800 $((card_bottom - 20)) click 3
sleep 0.5
xdotool key Down Down Down Return # Open, Show in Folder, Copy
# Back on the card, which holds it however the menu's closing was seen.
xdotool mousemove 1801 $((card_bottom - 21))
copied() { xclip -selection clipboard -t image/png -o >"$E2E_TMP/copied.png" && cmp -s "$E2E_TMP/copied.png" "$file"; }
eventually copied || fail "the card's Copy did not put the file on the clipboard"
card_shown || fail "the card left after Copy"
xdotool mousemove $((card_left + 200 - 18)) $((card_top + 14)) click 1
eventually card_gone || fail "the cross did not dismiss the card"
[ "$(wc -l <"$E2E_TMP/opened")" = 1 ] || fail "the cross opened the file"
eventually bar_gone || fail "the bar did not close by itself"
# The card fades for a moment after it stops looking like one.
goes_through() {
  xdotool mousemove 700 650 click 1
  sleep 0.1
  grep -q 'press 1 700 650' "$E2E_TMP/clicks"
}
eventually goes_through || fail "clicks no longer go through after the shot"

# Without a file manager on the bus, "Open" opens the file's folder.
kill "$manager"
wait "$manager" 2>/dev/null || true
sleep 1.1
shortcut F8
eventually has_shots "$shots" 3 || fail "the third shot wrote no file"
eventually bar_shown || fail "no message bar after the third shot"
xdotool mousemove $(($(bar_right_end) - 20)) $bar_row click 1
eventually grep -qxF "$(file_url "$shots")" "$E2E_TMP/opened" ||
  fail "the folder was not opened: $(cat "$E2E_TMP/opened")"

echo "# region cancels: Escape and the right button"
count=$(shot_count "$shots")
selector_shown() { [ "$(pixel_at 700 300)" != "$desktop" ]; }
selector_gone() { ! selector_shown; }
# Escape also when another application had the keyboard and the toolbar started the selection.
for way in "toolbar key Escape" "shortcut key Escape" "shortcut click 3"; do
  read -r start cancel <<<"$way"
  eventually card_gone || fail "the card did not leave"
  eventually bar_gone || fail "the bar did not leave"
  if [ "$start" = toolbar ]; then
    xdotool mousemove 700 600 click 1
    toolbar_screenshot 1
  else
    shortcut F9
  fi
  eventually selector_shown || fail "the region selection did not appear ($way)"
  xdotool mousemove 800 400 $cancel
  eventually selector_gone || fail "the region selection stayed ($way)"
  sleep 0.5
  bar_gone || fail "a message after a cancel ($way)"
  card_gone || fail "a card after a cancel ($way)"
  [ "$(shot_count "$shots")" = "$count" ] || fail "a file after a cancel ($way)"
done

# Drags a region with the left button from (x1, y1) to (x2, y2) in steps.
drag_region() {
  local x1=$1 y1=$2 x2=$3 y2=$4 step
  shortcut F9
  eventually selector_shown || fail "the region selection did not appear"
  xdotool mousemove "$x1" "$y1" mousedown 1
  for step in 1 2 3 4; do
    xdotool mousemove $((x1 + (x2 - x1) * step / 4)) $((y1 + (y2 - y1) * step / 4))
    sleep 0.03
  done
  xdotool mouseup 1
}
# A region on the second monitor: exactly the dragged device pixels of the checkerboard.
check_second_monitor_region() {
  local count x1=2051 y1=351 x2=2352 y2=502
  count=$(shot_count "$shots")
  sleep 1.1
  drag_region $x1 $y1 $x2 $y2
  eventually has_shots "$shots" $((count + 1)) || fail "the region wrote no file ($1)"
  file=$(newest_shot "$shots")
  [ "$(image_size "$file")" = "$((x2 - x1)) $((y2 - y1))" ] || fail "the region is $(image_size "$file") ($1)"
  eventually selector_gone || fail "the region selection stayed ($1)"
  [ "$(differs_from_screen "$file" $x1 $y1)" = 0 ] ||
    fail "the region is not the dragged area ($1): $(differs_from_screen "$file" $x1 $y1) pixels differ"
  [ "$(file_pixel "$file" 0 0)" != "$(file_pixel "$file" 7 0)" ] || fail "no checkerboard in the region ($1)"
}
check_second_monitor_region "scale 1"
stop_pennoxa

echo "# scale 2"
QT_SCALE_FACTOR=2 start_pennoxa
check_second_monitor_region "scale 2"
stop_pennoxa

echo "# clipboard mode: the picture on the clipboard only"
prefs "\"screenshot_output_mode\": \"clipboard\", \"screenshot_path\": \"$shots\",
  \"remember_content_after_exit\": true"
start_pennoxa
draw_red_line 500
count=$(shot_count "$shots")
shortcut F8
eventually bar_shown || fail "no message after copying the shot"
xclip -selection clipboard -t image/png -o >"$E2E_TMP/clip.png" || fail "no image/png on the clipboard"
[ "$(image_size "$E2E_TMP/clip.png")" = "3360 1080" ] || fail "the clipboard holds $(image_size "$E2E_TMP/clip.png")"
red "$(file_pixel "$E2E_TMP/clip.png" 900 500)" || fail "the stroke is not in the copied picture"
[ "$(file_pixel "$E2E_TMP/clip.png" 1200 700)" = "$desktop" ] || fail "the desktop is not in the copied picture"
sleep 0.5
card_gone || fail "a card for a copied shot"
[ "$(shot_count "$shots")" = "$count" ] || fail "clipboard mode wrote a file"
[ -z "$(find "$HOME" "${TMPDIR:-/tmp}" -maxdepth 2 -name 'Pennoxa Screenshot*' 2>/dev/null)" ] ||
  fail "clipboard mode wrote a file somewhere"
stop_pennoxa

# A folder that cannot take the file: the reason in the bar, one log line, nothing written, the
# drawing untouched, pennoxa running.
check_refused_folder() {
  local folder=$1 what=$2 reason=$3 before right
  prefs "\"screenshot_output_mode\": \"folder\", \"screenshot_path\": \"$folder\",
    \"remember_content_after_exit\": true"
  start_pennoxa
  eventually is_red_at 900 500 || fail "the stroke was not kept ($what)"
  before=$(lines_in 'Screenshot failed: ' "$E2E_TMP/logs/pennoxa")
  shortcut F8
  eventually bar_shown || fail "no message for a folder that $what"
  # "Screenshot failed" alone fits the bar's narrowest width; the reason makes it much wider.
  right=$(bar_right_end)
  ((right > 1200)) || fail "the message for a folder that $what gives no reason (bar ends at $right)"
  sleep 0.5
  [ "$(lines_in 'Screenshot failed: ' "$E2E_TMP/logs/pennoxa")" = $((before + 1)) ] ||
    fail "not one log line for a folder that $what"
  grep 'Screenshot failed: ' "$E2E_TMP/logs/pennoxa" | tail -n 1 | grep -q -- "$reason" ||
    fail "the log does not say '$reason': $(grep 'Screenshot failed: ' "$E2E_TMP/logs/pennoxa" | tail -n 1)"
  card_gone || fail "a card for a failed shot ($what)"
  kill -0 "$PENNOXA_PID" || fail "pennoxa ended on a folder that $what"
  is_red_at 900 500 || fail "the stroke is gone after a folder that $what"
  stop_pennoxa
}
echo "# a folder that does not exist"
check_refused_folder "$E2E_TMP/missing/shots" "does not exist" "No such file or directory"
[ ! -e "$E2E_TMP/missing" ] || fail "the missing folder was created"

if mkdir -p "$full" && mount -t tmpfs -o size=16k tmpfs "$full" 2>/dev/null; then
  mounted=yes
  echo "# a full disk"
  dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null || true
  check_refused_folder "$full" "is on a full disk" "No space left on device"
  [ "$(ls -A "$full")" = filler ] || fail "a partial file on the full disk: $(ls -A "$full")"
  echo "# a read-only folder"
  rm -f "$full/filler"
  if mount -o remount,ro "$full"; then
    check_refused_folder "$full" "is read-only" "Read-only file system"
    [ -z "$(ls -A "$full")" ] || fail "a file in the read-only folder: $(ls -A "$full")"
  else
    echo "SKIPPED the read-only folder: cannot remount the tmpfs read-only here"
  fi
else
  echo "SKIPPED the full disk and read-only folders: cannot mount a tmpfs here (needs root)"
  rmdir "$full" 2>/dev/null || true
fi
grep -q 'Screenshot failed: ' "$E2E_TMP/logs/pennoxa" || fail "no failure in the log"
echo "screenshot flows test passed"
