#!/usr/bin/env bash
# The floating toolbar as a person uses it: choose the pen, draw, undo from the toolbar; choose a
# width and a quick colour and draw with them; drag the toolbar away, restart, and find it there.
source "$(dirname "$0")/lib.sh"

preferences="$XDG_CONFIG_HOME/pennoxa/preferences.json"

# Reads the toolbar's control centres for the current preferences into LAYOUT_<name>_X/_Y.
read_layout() {
  local name x y
  while read -r name x y; do
    printf -v "LAYOUT_${name}_X" '%s' "$x"
    printf -v "LAYOUT_${name}_Y" '%s' "$y"
  done < <("$TOOLBAR_LAYOUT" "$overlay_width" "$overlay_height")
  [ -n "${LAYOUT_handle_X:-}" ] || fail "no toolbar layout"
}

point_at() { xdotool mousemove "$1" "$2"; sleep 0.15; }
click_on() { point_at "$1" "$2"; xdotool click 1; sleep 0.2; }
control() { local x="LAYOUT_$1_X" y="LAYOUT_$1_Y"; echo "${!x} ${!y}"; }

# Presses, moves in steps and releases, as a hand does.
drag() {
  local x0=$1 y0=$2 x1=$3 y1=$4 step
  point_at "$x0" "$y0"
  xdotool mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((x0 + (x1 - x0) * step / 8)) $((y0 + (y1 - y0) * step / 8))
    sleep 0.03
  done
  xdotool mouseup 1
  sleep 0.2
}

is_colour() { [ "$(pixel_at "$1" "$2")" = "$3" ]; }
not_colour() { [ "$(pixel_at "$1" "$2")" != "$3" ]; }
# A screen capture takes a while, so this polls fewer times than `eventually`.
soon() {
  for _ in $(seq 20); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The overlay is the widest window of pennoxa's once it covers the monitors.
overlay_size() {
  local id
  for id in $(xdotool search --onlyvisible --classname '^pennoxa$'); do
    geometry_of "$id"
  done | sort -k3 -n | tail -n 1 | awk '{print $3, $4}'
}
overlay_covers() { read -r overlay_width overlay_height < <(overlay_size); ((overlay_width >= 1920)); }

start_pennoxa
eventually overlay_covers || fail "the overlay does not cover the monitors: $(overlay_size)"
read -r overlay_width overlay_height < <(overlay_size)
read_layout
background=$(pixel_at 750 500) # the desktop below the transparent overlay
# The panel is on screen where the layout says.
soon not_colour $(control handle) "$background" || fail "no toolbar at $(control handle)"

# The pen, a stroke in the default colour and width (12), then Undo on the toolbar.
click_on $(control draw)
drag 600 500 900 500
soon not_colour 750 500 "$background" || fail "the stroke was not drawn"
is_colour 750 509 "$background" || fail "the default stroke is wider than 12: $(pixel_at 750 509)"
click_on $(control undo)
soon is_colour 750 500 "$background" || fail "Undo left the stroke: $(pixel_at 750 500)"

# X-Large from the width popup, which opens when the pointer rests on the width button, and the
# second quick colour (#15803D).
point_at $(control strokeWidth)
click_on $(control strokeOption4)
click_on $(control quickColor1)
drag 600 700 900 700
green="srgb(21,128,61)"
soon is_colour 750 700 "$green" || fail "the stroke is not in the quick colour: $(pixel_at 750 700)"
is_colour 750 709 "$green" || fail "the stroke is not 24 wide: $(pixel_at 750 709)"

# Drag the toolbar by its handle; the drag's end is written to the preferences.
read -r hx hy < <(control handle)
drag "$hx" "$hy" $((hx + 400)) $((hy + 300))
stored_at() {
  [ "$(jq -r '.toolbar_position_x, .toolbar_position_y' "$preferences" | tr '\n' ' ')" = "$1 $2 " ]
}
eventually stored_at 420 320 || fail "position not stored: $(jq -c . "$preferences")"

kill -TERM "$PENNOXA_PID"
wait_for_exit "$PENNOXA_PID"
[ "$EXIT_STATUS" = 0 ] || fail "pennoxa did not end: $EXIT_STATUS"

start_pennoxa
eventually overlay_covers || fail "the overlay does not cover the monitors after the restart"
unset LAYOUT_handle_X
read_layout
[ "$(control handle)" = "$((hx + 400)) $((hy + 300))" ] || fail "layout reads the handle at $(control handle)"
soon not_colour $((hx + 400)) $((hy + 300)) "$background" || fail "the toolbar is not where it was left"
is_colour "$hx" "$hy" "$background" || fail "the toolbar is still at its old place"
echo "toolbar test passed"
