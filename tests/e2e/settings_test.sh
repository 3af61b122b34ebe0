#!/usr/bin/env bash
# The settings window as a person uses it: open it from the gear popup, record a shortcut for the
# pen by pressing it and draw with it, switch launch at login on and off, hide a tool, switch to
# the dark theme, and reset everything to the defaults.
source "$(dirname "$0")/lib.sh"

preferences="$XDG_CONFIG_HOME/pennoxa/preferences.json"
autostart="$XDG_CONFIG_HOME/autostart/pennoxa.desktop"
write_preferences '"toolbar_horizontal": false, "toolbar_position_x": 20.0, "toolbar_position_y": 20.0'

point_at() { xdotool mousemove "$1" "$2"; sleep 0.15; }
click_on() { point_at "$1" "$2"; xdotool click 1; sleep 0.3; }
at() { local x="LAYOUT_$1_X" y="LAYOUT_$1_Y"; echo "${!x} ${!y}"; }

# The monitors as "X,Y,W,H" in overlay coordinates (the overlay starts at their union's corner),
# primary first, and the overlay's size.
read_monitors() {
  local line geometry w h x y
  monitors=()
  min_x=0 min_y=0 max_x=0 max_y=0
  local raw=()
  while read -r line; do
    geometry=$(grep -oE '[0-9]+/[0-9]+x[0-9]+/[0-9]+\+-?[0-9]+\+-?[0-9]+' <<<"$line") || continue
    w=${geometry%%/*}
    h=${geometry#*x}; h=${h%%/*}
    x=$(cut -d+ -f2 <<<"$geometry")
    y=$(cut -d+ -f3 <<<"$geometry")
    if [[ "$line" == *'*'* ]]; then raw=("$x,$y,$w,$h" "${raw[@]}"); else raw+=("$x,$y,$w,$h"); fi
    ((x < min_x)) && min_x=$x
    ((y < min_y)) && min_y=$y
    ((x + w > max_x)) && max_x=$((x + w))
    ((y + h > max_y)) && max_y=$((y + h))
  done < <(xrandr --listmonitors | tail -n +2)
  local entry
  for entry in "${raw[@]}"; do
    IFS=, read -r x y w h <<<"$entry"
    monitors+=("$((x - min_x)),$((y - min_y)),$w,$h")
  done
}

# Reads the controls' centres for the current preferences into LAYOUT_<name>_X/_Y (root coordinates).
read_layout() {
  local name x y
  while read -r name x y; do
    printf -v "LAYOUT_${name}_X" '%s' "$((x + min_x))"
    printf -v "LAYOUT_${name}_Y" '%s' "$((y + min_y))"
  done < <("$SETTINGS_LAYOUT" $((max_x - min_x)) $((max_y - min_y)) "${monitors[@]}")
  [ -n "${LAYOUT_window_X:-}" ] || fail "no settings layout"
}

# Mean brightness (0 to 1) of the toolbar panel on screen.
toolbar_brightness() {
  import -window root -crop "${LAYOUT_toolbarPanelSize_X}x${LAYOUT_toolbarPanelSize_Y}+$(at toolbarPanel | tr ' ' '+')" +repage \
    "$E2E_TMP/toolbar.png"
  convert "$E2E_TMP/toolbar.png" -colorspace Gray -format '%[fx:mean]' info:
}
brighter_than() { awk -v a="$(toolbar_brightness)" -v b="$1" 'BEGIN { exit !(a > b) }'; }
darker_than() { awk -v a="$(toolbar_brightness)" -v b="$1" 'BEGIN { exit !(a < b) }'; }
is_colour() { [ "$(pixel_at "$1" "$2")" = "$3" ]; }
not_colour() { [ "$(pixel_at "$1" "$2")" != "$3" ]; }
stored() { jq -e "$1" "$preferences" >/dev/null; }
shortcut_of() { jq -r '.shortcuts // "[]"' "$preferences" | jq -r ".[] | select(.action == \"$1\") | .keyCombo"; }

start_pennoxa
read_monitors
read_layout
background=$(pixel_at 300 1000)
read -r wx wy < <(at window)
title_x=$((wx + 300)) title_y=$((wy + 20))

open_settings() {
  click_on $(at gear)
  click_on $(at menu0)
  eventually not_colour "$title_x" "$title_y" "$background" || fail "the settings window did not open"
}

# The gear popup's "Settings" opens the window over the toolbar's monitor, on the General tab.
open_settings

# Launch at login writes a valid autostart entry, and removes it again.
click_on $(at generalSwitch7)
eventually test -f "$autostart" || fail "no autostart entry at $autostart"
desktop-file-validate "$autostart" || fail "the autostart entry is not valid"
eventually stored '.start_on_login == true' || fail "start_on_login not stored"
click_on $(at generalSwitch7)
gone() { ! test -e "$autostart"; }
eventually gone || fail "the autostart entry is still there"

# Record Ctrl+Alt+P for the pen on the Shortcuts tab by pressing it.
click_on $(at tab7)
click_on $(at shortcut_tool_freehand)
xdotool key ctrl+alt+p
recorded() { [ "$(shortcut_of tool_freehand)" = "Ctrl+Alt+P" ]; }
eventually recorded || fail "the shortcut was not recorded: $(shortcut_of tool_freehand)"

# Escape closes the window; the new shortcut picks the pen at once.
xdotool key Escape
eventually is_colour "$title_x" "$title_y" "$background" || fail "Escape did not close the window"
click_on $(at toolbarCursor)
xdotool key ctrl+alt+p
sleep 0.3
drag_horizontally 800 1000 950
eventually is_red_at 900 950 || fail "the recorded shortcut did not pick the pen: $(pixel_at 900 950)"
click_on $(at toolbarCursor)

# Hiding the cursor tool on the Tools tab takes its button off the toolbar.
open_settings
click_on $(at tab6)
old_end_y=$LAYOUT_toolbarColorSelector_Y
old_end=$(pixel_at "$LAYOUT_toolbarColorSelector_X" "$old_end_y")
click_on $(at tool_cursor)
eventually stored '.tool_order | fromjson | .[] | select(.tool == "cursor") | .enabled == false' ||
  fail "hiding the cursor was not stored"
read_layout
((LAYOUT_toolbarColorSelector_Y < old_end_y)) || fail "the toolbar did not get shorter"
# Every button moved up one place, so the colour selector's old place now shows something else.
eventually not_colour "$LAYOUT_toolbarColorSelector_X" "$old_end_y" "$old_end" ||
  fail "the toolbar on screen did not change"

# The dark theme darkens the toolbar.
light=$(toolbar_brightness)
click_on $(at tab1)
click_on $(at themeDark)
eventually stored '.theme_mode == "dark"' || fail "the dark theme was not stored"
eventually darker_than "$(awk -v l="$light" 'BEGIN { print l - 0.2 }')" ||
  fail "the toolbar did not turn dark: $light -> $(toolbar_brightness)"

# The factory reset asks first, then brings back the defaults, on screen and on disk.
click_on $(at tab0)
click_on $(at reset)
click_on $(at confirmReset)
eventually stored '(has("theme_mode") or has("tool_order") or has("shortcuts")) | not' ||
  fail "the reset left settings in the file: $(jq -c 'keys' "$preferences")"
eventually brighter_than "$(awk -v l="$light" 'BEGIN { print l - 0.1 }')" || fail "the toolbar is still dark"
read_layout
((LAYOUT_toolbarColorSelector_Y == old_end_y)) || fail "the cursor tool is not back on the toolbar"
echo "settings test passed"
