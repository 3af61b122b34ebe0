#!/usr/bin/env bash
# With the cursor tool, a click anywhere outside the toolbar reaches the native Wayland window
# below pennoxa's overlay surface.
source "$(dirname "$0")/wayland_lib.sh"

clicks="$E2E_TMP/clicks"
: >"$clicks"
QT_QPA_PLATFORM=wayland "$CLICK_RECORDER" "$clicks" 0 0 1920 1080 '#808080' >>"$E2E_TMP/logs/recorder" 2>&1 &
started+=($!)
eventually has_window xdg_shell click_recorder || fail "the native click recorder never appeared"

start_native_pennoxa
read -r pen_x pen_y < <(toolbar_item draw 1920 1080) || fail "no pen on the toolbar layout"
toolbar_shown() { [ "$(pixel_at "$pen_x" "$pen_y")" != "128 128 128" ]; }
eventually toolbar_shown || fail "no toolbar on screen: $(tail -n 5 "$E2E_TMP/logs/pennoxa")"

# One click per compositor: sway 1.7 would keep the pointer on whichever surface took the first.
inject move 1000 600
inject wait 100
inject click
inject_sync
got_click() { grep -q '^press 1 1000 600$' "$clicks"; }
eventually got_click || fail "the click at 1000,600 did not reach the window below: $(cat "$clicks")"
kill -0 "$PENNOXA_PID" 2>/dev/null || fail "pennoxa is no longer running"
echo "wayland overlay click test passed"
