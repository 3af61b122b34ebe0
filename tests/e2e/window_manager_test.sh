#!/usr/bin/env bash
# The window manager can neither move nor resize the overlay: it offers no move, resize or maximise
# (fixed size hints, Motif functions), and when a move or resize comes anyway (Alt+drag, a tiling
# request, another client's configure, the keyboard move) the overlay is back on the union of the
# monitors at once. Run under openbox and under xfwm4 (E2E_WM).
source "$(dirname "$0")/lib.sh"

expected="0 0 3360 1080"
start_pennoxa
in_place() { [ "$(geometry_of "$OVERLAY")" = "$expected" ]; }
eventually in_place || fail "overlay geometry $(geometry_of "$OVERLAY"), expected $expected"

hints=$(xprop -id "$OVERLAY" WM_NORMAL_HINTS)
grep -q "minimum size: 3360 by 1080" <<<"$hints" || fail "no fixed minimum size: $hints"
grep -q "maximum size: 3360 by 1080" <<<"$hints" || fail "no fixed maximum size: $hints"

# Gives the window manager time to act, then expects the overlay where it belongs.
expect_in_place() {
  sleep 0.5
  eventually in_place || fail "after $1 the overlay is at $(geometry_of "$OVERLAY")"
}

# Alt+drag on the toolbar, the part of the overlay that takes the mouse.
xdotool mousemove 42 80 keydown alt mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((42 + step * 40)) $((80 + step * 30))
  sleep 0.02
done
xdotool mouseup 1 keyup alt
expect_in_place "an Alt+drag"

# What tiling keys and tilers send: _NET_MOVERESIZE_WINDOW.
wmctrl -i -r "$OVERLAY" -e 0,100,100,800,600
expect_in_place "a move-and-resize request"

wmctrl -i -r "$OVERLAY" -b add,maximized_vert,maximized_horz
expect_in_place "a maximise request"
wmctrl -i -r "$OVERLAY" -b remove,maximized_vert,maximized_horz
# Full screen is one monitor, not the union of them.
wmctrl -i -r "$OVERLAY" -b add,fullscreen
expect_in_place "a full-screen request"
wmctrl -i -r "$OVERLAY" -b remove,fullscreen
expect_in_place "leaving full screen"

# Another client configuring the window directly.
xdotool windowmove "$OVERLAY" 300 200
expect_in_place "a configure request"
xdotool windowsize "$OVERLAY" 640 480
expect_in_place "a resize request"

# The keyboard move and resize of both window managers, from the overlay with the focus.
xdotool windowactivate --sync "$OVERLAY" 2>/dev/null || true
for keys in alt+F7 alt+F8; do
  xdotool key "$keys"
  sleep 0.2
  xdotool key Right Right Right Down Down Return
  expect_in_place "$keys"
done

kill -0 "$PENNOXA_PID" || fail "pennoxa ended"
echo "window manager test passed (${E2E_WM:-openbox})"
