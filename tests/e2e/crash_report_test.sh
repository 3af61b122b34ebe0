#!/usr/bin/env bash
# A crash leaves a report; the next start sends it to the deployment's endpoint only while
# "send_crash_data" is on, and deletes it either way. Nothing the user made or set goes with it.
source "$(dirname "$0")/lib.sh"

# Under the program's own name, so its windows carry the class the helpers look for.
mkdir -p "$E2E_TMP/bin"
ln -s "$PENNOXA_WITH_ENDPOINT" "$E2E_TMP/bin/pennoxa"
PENNOXA=$E2E_TMP/bin/pennoxa
reports="$HOME/.local/state/pennoxa/crashes"
received="$E2E_TMP/received"
python3 "$(dirname "$0")/crash_receiver.py" "$CRASH_RECEIVER_PORT" "$received" >>"$E2E_TMP/logs/receiver" 2>&1 &
started+=($!)
eventually test -d "$received" || fail "the receiver did not start"

secret_text=drawn-secret-4711
mkdir -p "$XDG_DATA_HOME/pennoxa"
printf '{"textElements":[{"id":"1","text":"%s","px":10.0,"py":20.0,"color":4278190080,"fontSize":16.0,"ts":1}]}' \
  "$secret_text" >"$XDG_DATA_HOME/pennoxa/drawing_content.json"

report_count() { find "$reports" -name 'crash-*.txt' 2>/dev/null | wc -l; }
sent_count() { find "$received" -name '*.body' | wc -l; }
no_reports_left() { [ "$(report_count)" = 0 ]; }

# Starts pennoxa, kills it with SIGSEGV and checks the report it leaves.
crash_once() {
  start_pennoxa
  kill -SEGV "$PENNOXA_PID"
  wait_for_exit "$PENNOXA_PID"
  [ "$EXIT_STATUS" = 139 ] || fail "pennoxa did not die of SIGSEGV (status $EXIT_STATUS)"
  [ "$(report_count)" = 1 ] || fail "expected one crash report, found $(report_count)"
  local report
  report=$(find "$reports" -name 'crash-*.txt')
  grep -q '^signal: SIGSEGV$' "$report" || fail "the report names no signal: $(cat "$report")"
  grep -q '^version: [0-9]' "$report" || fail "the report has no version"
  grep -q 'libpennoxa_app.so' "$report" || fail "the report has no backtrace through the program"
}

stop_pennoxa() {
  kill "$PENNOXA_PID"
  wait_for_exit "$PENNOXA_PID"
}

# With the setting on: exactly one report arrives, and it holds only the crash.
write_preferences '"send_crash_data": true, "remember_content_after_exit": true, "screenshot_path": "/tmp/secret-folder-4711"'
crash_once
start_pennoxa
eventually no_reports_left || fail "the report was not deleted after sending"
eventually test "$(sent_count)" = 1 || fail "the report did not arrive"
sleep 1
[ "$(sent_count)" = 1 ] || fail "expected exactly one report, got $(sent_count)"
head -n1 "$received/0.head" | grep -qx '/api/7/envelope/' || fail "sent to $(head -n1 "$received/0.head")"
grep -qi '^X-Sentry-Auth: .*sentry_key=e2e' "$received/0.head" || fail "no Sentry authentication"
event=$(sed -n 3p "$received/0.body")
[ "$(jq -r '.exception.values[0].type' <<<"$event")" = SIGSEGV ] || fail "the event is not the crash: $event"
[ "$(jq -r '.level' <<<"$event")" = fatal ] || fail "the event is not fatal"
[ "$(jq '.exception.values[0].stacktrace.frames | length' <<<"$event")" -gt 2 ] || fail "no stack trace sent"
if grep -q -e "$secret_text" -e secret-folder-4711 -e "$HOME" "$received/0.body"; then
  fail "the report carries the user's drawing, settings or folders"
fi
stop_pennoxa

# With the setting off: the report is deleted at the next start, and nothing leaves.
write_preferences '"send_crash_data": false'
crash_once
start_pennoxa
eventually no_reports_left || fail "the refused report was kept"
sleep 1
[ "$(sent_count)" = 1 ] || fail "a report left with the setting off"
stop_pennoxa
echo "crash-report test passed"
