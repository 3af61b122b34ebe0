#!/usr/bin/env bash
# A person picks the pen on the toolbar, drags across the screen and sees the stroke; closing the
# window with "remember_content_after_exit" on keeps the stroke in drawing_content.json, and the
# next start shows it again.
source "$(dirname "$0")/lib.sh"

mkdir -p "$XDG_CONFIG_HOME/pennoxa"
# Opaque pure red, so the stroke is easy to tell from the desktop.
cat >"$XDG_CONFIG_HOME/pennoxa/preferences.json" <<'JSON'
{"remember_content_after_exit": true, "default_color": 4294901760}
JSON
content="$XDG_DATA_HOME/pennoxa/drawing_content.json"

# True when the screen pixel is clearly red.
is_red() {
  local rgb
  rgb=$(pixel_at "$1" "$2" | tr -dc '0-9,')
  IFS=, read -r r g b _ <<<"$rgb"
  ((r > 200 && g < 80 && b < 80))
}

start_pennoxa
is_red 750 530 && fail "the screen is red before anything was drawn"

# The vertical toolbar sits at (20, 20), 44 wide: its drag handle, the cursor, then the pen group.
xdotool mousemove 42 117 click 1
sleep 0.3
xdotool mousemove 600 500 mousedown 1
for x in 625 650 675 700 725 750 775 800 825 850 875 900; do
  xdotool mousemove "$x" $((500 + (x - 600) / 5))
done
xdotool mouseup 1
eventually is_red 750 530 || fail "no stroke where the pointer was dragged: $(pixel_at 750 530)"

wmctrl -i -c "$OVERLAY"
wait_for_exit "$PENNOXA_PID"
[ "$EXIT_STATUS" = 0 ] || fail "closing the window: exit status $EXIT_STATUS"
[ -f "$content" ] || fail "no $content after closing"
grep -q '"points"' "$content" || fail "the content file has no stroke: $(head -c 300 "$content")"

start_pennoxa
eventually is_red 750 530 || fail "the stroke did not come back after a restart"
echo "draw test passed"
