# Helpers for the end-to-end scripts; sourced inside session.sh's X session.
source "$(dirname "${BASH_SOURCE[0]}")/test_common.sh"

# The overlay: the largest visible window of pennoxa (the tray icon is one as well).
overlay_window() {
  local id geometry best="" area=0
  for id in $(xdotool search --onlyvisible --classname '^pennoxa$'); do
    read -r -a geometry < <(geometry_of "$id")
    if ((geometry[2] * geometry[3] > area)); then
      area=$((geometry[2] * geometry[3])) best=$id
    fi
  done
  [ -n "$best" ] && ((area > 10000)) && echo "$best"
}

# Starts pennoxa and waits until its overlay window is on screen; sets PENNOXA_PID and OVERLAY.
start_pennoxa() {
  "$PENNOXA" >>"$E2E_TMP/logs/pennoxa" 2>&1 &
  PENNOXA_PID=$!
  started+=("$PENNOXA_PID")
  eventually overlay_window || fail "the overlay never appeared"
  OVERLAY=$(overlay_window)
}

# Gives the overlay the keyboard and rests the pointer on the toolbar, where the shortcuts are live.
focus_overlay_over_toolbar() {
  focused() { [ $(($(xdotool getwindowfocus))) -eq $((OVERLAY)) ]; }
  xdotool windowfocus "$OVERLAY"
  eventually focused || fail "the overlay did not get the focus"
  xdotool mousemove 42 80
  sleep 0.3
}

# The tray icon: the small window of ours inside the panel; sets ICON_X and ICON_Y to its centre.
icon_of_tray() {
  local id geometry
  for id in $(xdotool search --classname '^pennoxa$'); do
    read -r -a geometry < <(geometry_of "$id")
    if ((geometry[2] > 0 && geometry[2] <= 64 && geometry[1] > 1000)); then
      ICON_X=$((geometry[0] + geometry[2] / 2)) ICON_Y=$((geometry[1] + geometry[3] / 2))
      return 0
    fi
  done
  return 1
}

# Starts the test client that writes each click it gets into FILE as "press BUTTON X Y": a window
# of COLOUR at X Y WIDTH HEIGHT. Waits until it is on screen.
start_click_recorder() {
  local file=$1
  : >"$file"
  "$CLICK_RECORDER" "$@" >>"$E2E_TMP/logs/recorder" 2>&1 &
  started+=($!)
  eventually xdotool search --onlyvisible --name '^click-recorder$' || fail "the click recorder did not appear"
}

# Waits up to ten seconds for a process of ours to end; sets EXIT_STATUS ("running" if it did not).
wait_for_exit() {
  local pid=$1
  EXIT_STATUS=running
  for _ in $(seq 200); do
    if ! kill -0 "$pid" 2>/dev/null; then
      EXIT_STATUS=0
      wait "$pid" || EXIT_STATUS=$?
      return 0
    fi
    sleep 0.05
  done
}

# The window's geometry in root coordinates as "X Y WIDTH HEIGHT".
geometry_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print x, y, w, h}'
}

# The colour of one screen pixel as ImageMagick names it, e.g. "srgb(0,128,0)".
pixel_at() {
  import -window root -crop "1x1+$1+$2" +repage "$E2E_TMP/pixel.png"
  convert "$E2E_TMP/pixel.png" -format '%[pixel:p{0,0}]' info:
}

# Writes the preferences file pennoxa reads at start; the argument is the body of its JSON object.
write_preferences() {
  mkdir -p "$XDG_CONFIG_HOME/pennoxa"
  printf '{%s}\n' "$1" >"$XDG_CONFIG_HOME/pennoxa/preferences.json"
}

# True when the pixel at (x, y) is the default drawing red (strokes are smoothed, so "close").
is_red_at() {
  local colour
  colour=$(pixel_at "$1" "$2")
  [[ "$colour" =~ ^srgba?\(([0-9]+),([0-9]+),([0-9]+) ]] || return 1
  ((BASH_REMATCH[1] > 200 && BASH_REMATCH[2] < 120 && BASH_REMATCH[3] < 120))
}

# Drags with the primary button from (x1, y) to (x2, y) in small steps, as a hand would.
drag_horizontally() {
  local x1=$1 x2=$2 y=$3 x
  xdotool mousemove "$x1" "$y" mousedown 1
  for ((x = x1; x <= x2; x += 20)); do
    xdotool mousemove "$x" "$y"
    sleep 0.01
  done
  xdotool mouseup 1
}

# True when a colour as ImageMagick names it is the default drawing red.
red() { [[ "$1" =~ ^srgba?\(([0-9]+),([0-9]+),([0-9]+) ]] && ((BASH_REMATCH[1] > 200 && BASH_REMATCH[2] < 120 && BASH_REMATCH[3] < 120)); }
# Picks the pen by its shortcut over the toolbar and draws a red line at height y; tries again
# while a loaded machine has not yet seen the pointer on the toolbar.
draw_red_line() {
  local y=$1 attempt
  toolbar_shown() { [ "$(pixel_at 42 80)" != "$desktop" ]; }
  eventually toolbar_shown || fail "no toolbar on screen"
  for attempt in 1 2 3; do
    # The shortcuts live while the overlay has the keyboard and the pointer rests on the toolbar.
    xdotool windowfocus "$OVERLAY" mousemove 42 80
    sleep 0.5
    xdotool key F5
    sleep 0.3
    drag_horizontally 800 1000 "$y"
    eventually is_red_at 900 "$y" && return 0
  done
  fail "the stroke at $y did not appear"
}

# Screenshot folders and picture files: every file counts, so a partial one shows up too.
shot_count() { find "$1" -maxdepth 1 -type f | wc -l; }
has_shots() { (($(shot_count "$1") >= $2)); }
newest_shot() { ls -t "$1"/*.png | head -n 1; }
image_size() { identify -format '%w %h' "$1"; }
# The colour of one pixel of a picture file, as ImageMagick names it.
file_pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
