#!/usr/bin/env bash
# With the pen picked, the pulsing ring shows at the pointer in the drawing colour, follows it, and
# leaves nothing behind where it was: the screen there is the desktop again. Screenshots leave it
# out, as they leave out the overlay.
source "$(dirname "$0")/lib.sh"

shots="$E2E_TMP/shots"
mkdir -p "$shots"
write_preferences "\"default_color\": 4294901760, \"cursor_indicator_enabled\": true,
  \"shortcuts\": \"[{\\\"action\\\":\\\"screenshot_full\\\",\\\"keyCombo\\\":\\\"F8\\\"}]\",
  \"screenshot_output_mode\": \"folder\", \"screenshot_path\": \"$shots\""

# Share of clearly red pixels in the 61x61 square around (x, y), in percent: on screen, or in a
# picture file when one is given.
red_share() {
  local square="61x61+$(($1 - 30))+$(($2 - 30))"
  if [ -n "${3:-}" ]; then
    convert "$3" -crop "$square" +repage "$E2E_TMP/ring.png"
  else
    import -window root -crop "$square" +repage "$E2E_TMP/ring.png"
  fi
  convert "$E2E_TMP/ring.png" -fx "r > g + 0.15 && r > b + 0.15" -format "%[fx:int(100 * mean)]" info:
}
# True when some capture within two seconds shows red around (x, y): the ring fades once a second.
ring_shows_at() {
  for _ in $(seq 10); do
    (($(red_share "$1" "$2") > 0)) && return 0
    sleep 0.2
  done
  return 1
}

start_pennoxa
((desktop = $(red_share 700 500))) && fail "the desktop is already red around (700, 500): $desktop %"

# The vertical toolbar sits at (20, 20), 44 wide: its drag handle, the cursor, then the pen group.
xdotool mousemove 42 117 click 1
sleep 0.3
xdotool mousemove 700 500
ring_shows_at 700 500 || fail "no ring at the pointer"

# Small steps, as a hand moves, then a rest far away.
for x in $(seq 720 40 1500); do xdotool mousemove "$x" 500; done
ring_shows_at 1500 500 || fail "the ring did not follow the pointer"
for _ in $(seq 6); do
  share=$(red_share 700 500)
  ((share == 0)) || fail "the ring left $share % red behind at (700, 500)"
  share=$(red_share 1100 500)
  ((share == 0)) || fail "the ring left $share % red behind on its way, at (1100, 500)"
  sleep 0.17
done

# Two shots half a pulse apart: the ring is clearly red for more than half of each pulse, so a ring
# let into the pictures would show in at least one of them.
ring_shows_at 1500 500 || fail "no ring before the screenshots"
xdotool key F8
sleep 1.5
xdotool key F8
eventually has_shots "$shots" 2 || fail "the screenshots wrote no files"
for file in "$shots"/*.png; do
  share=$(red_share 1500 500 "$file")
  ((share == 0)) || fail "$(basename "$file") holds the ring: $share % red around the pointer"
done
echo "cursor ring test passed"
