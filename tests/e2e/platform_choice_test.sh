#!/usr/bin/env bash
# A platform that is asked for and cannot work stops pennoxa at once with one sentence, before
# any window, tray icon or lock: here an X session without a Wayland display, and a misspelt name.
source "$(dirname "$0")/lib.sh"

# Runs pennoxa with the given arguments and checks its status and its whole standard error.
expect_refusal() {
  local status=$1 message=$2
  shift 2
  local err="$E2E_TMP/refusal.err" got=0
  timeout 20 env -u WAYLAND_DISPLAY "$PENNOXA" "$@" >/dev/null 2>"$err" || got=$?
  [ "$got" = "$status" ] || fail "pennoxa $* ended with status $got, not $status: $(cat "$err")"
  [ "$(cat "$err")" = "$message" ] || fail "pennoxa $* said: $(cat "$err")"
}

expect_refusal 1 "Pennoxa cannot use Wayland: WAYLAND_DISPLAY is not set and no Wayland display was found." \
  --platform wayland
PENNOXA_PLATFORM=wayland expect_refusal 1 \
  "Pennoxa cannot use Wayland: WAYLAND_DISPLAY is not set and no Wayland display was found."
expect_refusal 2 'Unknown platform "xcb" in --platform: use x11 or wayland.' --platform xcb
PENNOXA_PLATFORM=X11 expect_refusal 2 'Unknown platform "X11" in PENNOXA_PLATFORM: use x11 or wayland.'
expect_refusal 2 "--platform needs a value: x11 or wayland." --platform
# Nothing of a running copy was left behind: no lock holder answers.
[ -z "$(pgrep -u "$(id -u)" -f "^$PENNOXA" || true)" ] || fail "a refused pennoxa is still running"
echo "platform choice test passed"
