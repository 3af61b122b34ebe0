#!/usr/bin/env bash
# A second copy hands over to the running one and ends with status 0 without a window of its own.
source "$(dirname "$0")/lib.sh"

start_pennoxa
first=$PENNOXA_PID
windows() { xdotool search --onlyvisible --classname '^pennoxa$' | sort | tr '\n' ' '; }
sleep 0.5
before=$(windows)

"$PENNOXA" >>"$E2E_TMP/logs/pennoxa-second" 2>&1 &
second=$!
started+=("$second")
wait_for_exit "$second"
[ "$EXIT_STATUS" = 0 ] || fail "the second copy: exit status $EXIT_STATUS"

after=$(windows)
[ "$after" = "$before" ] || fail "pennoxa's windows changed from $before to $after"
kill -0 "$first" || fail "the first copy is gone"
echo "single-instance test passed"
