#!/usr/bin/env bash
# In a Wayland session started with --platform wayland, pennoxa is a native client on the overlay
# layer: above a full-screen native window without being tiled beside it, transparent around the
# toolbar. A person picks the pen, drags a line over the window, and takes it back with undo.
source "$(dirname "$0")/wayland_lib.sh"

mkdir -p "$XDG_CONFIG_HOME/pennoxa"
# Opaque pure red, so the stroke is easy to tell from the black and white pattern.
cat >"$XDG_CONFIG_HOME/pennoxa/preferences.json" <<'JSON'
{"default_color": 4294901760}
JSON

start_pattern_window 1920 1080 40
start_native_pennoxa
read -r pen_x pen_y < <(toolbar_item draw 1920 1080) || fail "no pen on the toolbar layout"
read -r undo_x undo_y < <(toolbar_item undo 1920 1080) || fail "no undo on the toolbar layout"

# Rows of 40-pixel cells start black at the left on even rows, as the pen's row does; the toolbar
# covers that black once it is shown.
[ $((pen_y / 40 % 2)) = 0 ] || fail "the pen is not on an even row of the pattern"
toolbar_shown() { [ "$(pixel_at 30 "$pen_y")" != "0 0 0" ]; }
eventually toolbar_shown || fail "no toolbar on screen: $(tail -n 5 "$E2E_TMP/logs/pennoxa")"

# Not a window of sway's: the pattern keeps the whole output.
[ "$(windows)" = "xdg_shell pattern_window false 0 0 1920 1080" ] ||
  fail "sway's windows changed with the overlay: $(windows | tr '\n' ';')"
# Transparent away from the toolbar: a black and a white cell of the pattern show through.
[ "$(pixel_at 1020 620)" = "0 0 0" ] || fail "the black cell at 1020,620 shows $(pixel_at 1020 620)"
[ "$(pixel_at 1060 620)" = "255 255 255" ] || fail "the white cell at 1060,620 shows $(pixel_at 1060 620)"

y=500
row_is_red() {
  local colour
  while read -r colour; do
    red "$colour" || return 1
  done < <(pixels "$1" "$y" $(($2 - $1)) 1)
}
row_has_no_red() {
  local colour
  while read -r colour; do
    red "$colour" && return 1
  done < <(pixels "$1" "$y" $(($2 - $1)) 1)
  return 0
}
row_has_no_red 600 1300 || fail "the screen is red before anything was drawn"

# sway 1.7 keeps pointer focus on the surface clicked first: every click here is on the overlay.
inject move "$pen_x" "$pen_y"
inject wait 100
inject click
inject wait 300
drag 600 "$y" 1300 "$y" 20
inject move 1700 900
inject_sync
# The stroke's round caps reach a little past its ends; the line is checked between them.
eventually row_is_red 605 1295 || fail "the line from 600 to 1300 is not whole on screen"

inject move "$undo_x" "$undo_y"
inject wait 100
inject click
inject move 1700 900
inject_sync
eventually row_has_no_red 600 1300 || fail "undo left the line on screen"
[ "$(pixel_at 1020 620)" = "0 0 0" ] || fail "the pattern no longer shows through after undo"
echo "wayland overlay draw test passed"
