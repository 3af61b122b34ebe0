#!/usr/bin/env bash
# The overlay covers exactly the union of the monitors, is frameless and per-pixel transparent,
# stays above other windows, is on every desktop and stays out of task bars and pagers.
source "$(dirname "$0")/lib.sh"

case "${E2E_LAYOUT:-side}" in
  side) expected="0 0 3360 1080" ;;
  stacked) expected="0 0 1920 2160" ;;
esac

start_pennoxa

[ "$(geometry_of "$OVERLAY")" = "$expected" ] || fail "overlay geometry $(geometry_of "$OVERLAY"), expected $expected"
xwininfo -id "$OVERLAY" | grep -q 'Depth: 32' || fail "the overlay has no alpha channel"

state=$(xprop -id "$OVERLAY" _NET_WM_STATE)
for hint in _NET_WM_STATE_ABOVE _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER; do
  grep -q "$hint" <<<"$state" || fail "$hint missing: $state"
done
xprop -id "$OVERLAY" _NET_WM_DESKTOP | grep -q '= 4294967295' || fail "not on all desktops"
xprop -id "$OVERLAY" _NET_FRAME_EXTENTS | grep -q '= 0, 0, 0, 0' || fail "the window manager framed the overlay"

# A window opened and activated later still lies below the overlay.
start_click_recorder "$E2E_TMP/clicks" 100 100 300 200 '#00ff00'
client=$(xdotool search --onlyvisible --name '^click-recorder$' | head -n 1)
xdotool windowactivate --sync "$client" || true
top=$(xprop -root _NET_CLIENT_LIST_STACKING | awk '{print $NF}')
[ $((top)) -eq $((OVERLAY)) ] || fail "the overlay is not the topmost window"

# The overlay is transparent: the client shows through it.
client_shows_through() { [ "$(pixel_at 200 200)" = "srgb(0,255,0)" ]; }
eventually client_shows_through \
  || fail "the overlay hides what is below it: $(pixel_at 200 200)"

# Switching desktops keeps the overlay on screen.
for desktop in 2 1 0; do
  wmctrl -s "$desktop"
  on_desktop() { xprop -root _NET_CURRENT_DESKTOP | grep -q "= $desktop\$"; }
  eventually on_desktop || fail "desktop $desktop not reached"
  xwininfo -id "$OVERLAY" | grep -q 'IsViewable' || fail "the overlay vanished on desktop $desktop"
done
echo "window test passed ($E2E_LAYOUT)"
