#!/usr/bin/env bash
# What a user waits for a desktop picture in a Wayland session, measured in headless sway
# (tests/e2e/wayland_session.sh, one 1920x1080 output) with pennoxa on XWayland over a native
# checkerboard window, once through the compositor's screencopy and once through the desktop
# portal (xdg-desktop-portal with its wlr backend, PipeWire running).
#
# Each trial starts pennoxa afresh, clicks its toolbar, presses the blur tool's shortcut and drags a
# rectangle, then selects the pen and presses the full-screenshot shortcut. From pennoxa's timing
# log (PENNOXA_TIMING=1) it reports, in ms after the key reached pennoxa:
#   first blurred paint   the first paint of the rectangle with the blurred desktop
#   screenshot written    the PNG written into the screenshot folder
# sway offers screencopy to every client; for the portal's rows pennoxa is given a Wayland socket
# that does not exist, so that it finds no screencopy and asks the portal, which reaches sway.
#
# Usage: bench/wayland_pictures_path.sh [build folder]    (TRIALS=5 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${E2E_TMP:-}" ]; then
  build=${1:-$root/build}
  export PENNOXA="$build/src/host/pennoxa" WAYLAND_INJECTOR="$build/tests/e2e/wayland_injector"
  export PATTERN_WINDOW="$build/tests/e2e/pattern_window" TRIALS=${TRIALS:-5}
  for program in "$PENNOXA" "$WAYLAND_INJECTOR" "$PATTERN_WINDOW"; do
    [ -x "$program" ] || { echo "build $program first" >&2; exit 1; }
  done
  exec "$root/tests/e2e/wayland_session.sh" "$0"
fi
source "$root/tests/e2e/wayland_lib.sh"

# The portal's backend needs PipeWire, and picks itself by the desktop's name.
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
pipewire >"$E2E_TMP/logs/pipewire" 2>&1 &
started+=($!)
dbus-update-activation-environment XDG_CURRENT_DESKTOP=sway WAYLAND_DISPLAY="$WAYLAND_DISPLAY" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR"

shots="$E2E_TMP/shots"
mkdir -p "$shots"
shortcuts='[{\"action\":\"tool_freehand\",\"keyCombo\":\"F5\"},{\"action\":\"tool_blur\",\"keyCombo\":\"F6\"},'
shortcuts+='{\"action\":\"screenshot_full\",\"keyCombo\":\"F8\"}]'
mkdir -p "$XDG_CONFIG_HOME/pennoxa"
printf '{%s}\n' "\"shortcuts\": \"$shortcuts\", \"toolbar_horizontal\": false, \"remember_content_after_exit\": false,
  \"toolbar_position_x\": 20.0, \"toolbar_position_y\": 20.0, \"auto_open_screenshot_preview\": false,
  \"screenshot_output_mode\": \"folder\", \"screenshot_path\": \"$shots\"" >"$XDG_CONFIG_HOME/pennoxa/preferences.json"

start_pattern_window 1920 1080 8
# ms from the Nth "shortcut key received" to the first STEP after it, from a timing log.
after_key() {
  awk -v n="$2" -v step="$3" '
    / shortcut key received$/ { if (++keys == n) start = $3 }
    start && !done && index($0, " " step) { printf "%.0f", $3 - start; done = 1 }
    END { if (!done) printf "none" }' "$1"
}
has_shot() { [ -n "$(find "$shots" -name '*.png')" ]; }

echo "| Path | Trial | Key to the first blurred paint | Key to the screenshot written |"
echo "|---|---|---|---|"
for path in screencopy portal; do
  for trial in $(seq "$TRIALS"); do
    log="$E2E_TMP/logs/pennoxa-$path-$trial"
    rm -f "$shots"/*.png
    if [ "$path" = portal ]; then
      WAYLAND_DISPLAY="$E2E_TMP/no-compositor" PENNOXA_TIMING=1 "$PENNOXA" >"$log" 2>&1 &
    else
      PENNOXA_TIMING=1 "$PENNOXA" >"$log" 2>&1 &
    fi
    pid=$!
    started+=("$pid")
    eventually has_window xwayland pennoxa || fail "the overlay never appeared"
    sleep 1.5
    inject move 42 80
    inject wait 100
    inject click
    inject wait 500
    inject key F6
    drag 620 250 900 450 8
    sleep 3
    inject key F5
    inject move 1700 1000
    inject wait 1000
    inject key F8
    inject_sync
    eventually has_shot || eventually has_shot || true
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "| $path | $trial | $(after_key "$log" 1 "first paint with the blur") | $(after_key "$log" 3 "screenshot written") |"
  done
done
