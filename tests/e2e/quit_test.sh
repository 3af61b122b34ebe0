#!/usr/bin/env bash
# Closing the overlay through the window manager, SIGTERM (session logout) and SIGINT (Ctrl+C) all
# end pennoxa with status 0.
source "$(dirname "$0")/lib.sh"

start_pennoxa
wmctrl -i -c "$OVERLAY"
wait_for_exit "$PENNOXA_PID"
[ "$EXIT_STATUS" = 0 ] || fail "closing the window: exit status $EXIT_STATUS"

for signal in TERM INT; do
  start_pennoxa
  kill -s "$signal" "$PENNOXA_PID"
  wait_for_exit "$PENNOXA_PID"
  [ "$EXIT_STATUS" = 0 ] || fail "SIG$signal: exit status $EXIT_STATUS"
done
echo "quit test passed"
