#!/usr/bin/env bash
# In a Wayland session pennoxa runs through XWayland, floating above a native Wayland window: a
# person picks the pen on the toolbar and drags a long line across the screen in twenty moves, and
# the whole line shows, not just its start.
source "$(dirname "$0")/wayland_lib.sh"

mkdir -p "$XDG_CONFIG_HOME/pennoxa"
# Opaque pure red, so the stroke is easy to tell from the black and white pattern.
cat >"$XDG_CONFIG_HOME/pennoxa/preferences.json" <<'JSON'
{"default_color": 4294901760}
JSON

start_pattern_window 1920 1080 40
start_pennoxa
read -r _ _ floating x y width height < <(windows | grep '^xwayland pennoxa ')
[ "$floating $x $y $width $height" = "true 0 0 1920 1080" ] ||
  fail "the overlay is not floating over the whole output: $floating $x $y $width $height"

# The pen's place on the toolbar, for the overlay's size.
while read -r name px py; do
  [ "$name" = draw ] && pen_x=$px pen_y=$py
done < <("$TOOLBAR_LAYOUT" 1920 1080 2>/dev/null)
[ -n "${pen_x:-}" ] || fail "no pen on the toolbar layout"

# The checkerboard's rows of 40 start black at the left on every even row, as the pen's row does:
# the toolbar covers that black once it is shown.
[ $((pen_y / 40 % 2)) = 0 ] || fail "the pen is not on an even row of the pattern"
toolbar_shown() { [ "$(pixel_at 30 "$pen_y")" != "0 0 0" ]; }
eventually toolbar_shown || fail "no toolbar on screen"

# True when every pixel of row Y from FROM up to TO is red.
row_is_red() {
  local y=$1 from=$2 to=$3 colour
  while read -r colour; do
    red "$colour" || return 1
  done < <(pixels "$from" "$y" $((to - from)) 1)
}
[ "$(pixels 600 500 700 1 | wc -l)" = 700 ] || fail "grim did not read the row of pixels"
if row_is_red 500 700 701; then fail "the screen is red before anything was drawn"; fi

# One click picks the pen; sway 1.7 keeps pointer focus on the surface clicked first, which is the
# overlay here too.
inject move "$pen_x" "$pen_y"
inject wait 100
inject click
inject wait 300

# Two strokes, the second leftwards: neither may stop short. Each: row, start, end.
for stroke in "500 600 1300" "700 1300 600"; do
  read -r y from to <<<"$stroke"
  drag "$from" "$y" "$to" "$y" 20
  # Away from the line, so the pointer hides nothing of it.
  inject move 1700 900
  inject_sync
  left=$((from < to ? from : to)) right=$((from < to ? to : from))
  # The stroke's round caps reach a little past its ends; the line is checked between them.
  if ! eventually row_is_red "$y" $((left + 5)) $((right - 5)); then
    x=$((left + 5))
    while read -r colour; do
      red "$colour" || break
      x=$((x + 1))
    done < <(pixels "$x" "$y" $((right - left - 10)) 1)
    fail "the line from $from to $to at $y is not whole on screen: at x $x the colour is $(echo $colour)"
  fi
done
echo "xwayland draw test passed"
