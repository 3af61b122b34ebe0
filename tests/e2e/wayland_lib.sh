# Helpers for the end-to-end scripts that run inside wayland_session.sh's Wayland session.
source "$(dirname "${BASH_SOURCE[0]}")/test_common.sh"

# Sends one command to the session's input injector (see wayland_injector.cpp).
inject() { echo "$*" >"$E2E_INJECT"; }

# Returns once the compositor has taken every injected command so far.
answers() { grep -c synced "$E2E_INJECT_OUT" || true; }
answered_after() { (($(answers) > $1)); }
inject_sync() {
  local before
  before=$(answers)
  inject sync
  eventually answered_after "$before" || fail "the injector did not answer"
}

# Presses the primary button at (x1, y1), moves in STEPS equal steps to (x2, y2) and releases, as a
# hand would.
drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4 steps=$5 i
  inject move "$x1" "$y1"
  inject wait 50
  inject down
  for ((i = 1; i <= steps; i++)); do
    inject move $((x1 + (x2 - x1) * i / steps)) $((y1 + (y2 - y1) * i / steps))
    inject wait 15
  done
  inject up
  inject_sync
}

# The windows sway shows, one a line: "SHELL CLASS-OR-APP-ID FLOATING X Y WIDTH HEIGHT".
windows() {
  swaymsg -t get_tree | jq -r '.. | objects | select(has("shell")) |
    "\(.shell) \(.app_id // .window_properties.class) \(.type == "floating_con") \(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height)"'
}
has_window() { windows | grep -q "^$1 $2 "; }

# The colours of the screen pixels in a rectangle, row after row, one "R G B" a line.
pixels() {
  grim -t ppm -g "$1,$2 ${3}x$4" - | tail -c $(($3 * $4 * 3)) | od -An -v -tu1 -w3
}
pixel_at() { pixels "$1" "$2" 1 1 | tr -s ' ' | sed 's/^ //'; }

# True when an "R G B" colour is the clear red the tests draw with (strokes are smoothed: "close").
red() {
  local r g b
  read -r r g b <<<"$1"
  ((r > 200 && g < 120 && b < 120))
}

# Starts pennoxa as an X11 client of XWayland and waits until sway shows its overlay; sets
# PENNOXA_PID.
start_pennoxa() {
  "$PENNOXA" >>"$E2E_TMP/logs/pennoxa" 2>&1 &
  PENNOXA_PID=$!
  started+=("$PENNOXA_PID")
  eventually has_window xwayland pennoxa || fail "the overlay never appeared"
}

# Starts the checkerboard window as a native Wayland client and waits until sway shows it.
start_pattern_window() {
  QT_QPA_PLATFORM=wayland "$PATTERN_WINDOW" 0 0 "$1" "$2" "$3" >>"$E2E_TMP/logs/pattern" 2>&1 &
  started+=($!)
  eventually has_window xdg_shell pattern_window || fail "the native pattern window never appeared"
}
