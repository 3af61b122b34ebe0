#!/usr/bin/env bash
# What a user waits for a privacy rectangle, measured end to end in a private X session
# (tests/e2e/session.sh, E2E_LAYOUT=qhd: one 2560x1440 monitor) over a checkerboard window.
#
# Each trial starts pennoxa afresh, gives it the keyboard with a click on its toolbar, then presses
# the blur tool's shortcut and drags a rectangle over the pattern with xdotool at once. It reports:
#   first frame  from the key press to the first frame on screen whose rectangle shows the pattern
#                evenly blurred (bench/screen_probe even, reading a 32x32 area every 2 ms)
#   longest stall the longest answer of the overlay's event loop to a _NET_WM_PING during the first
#                1.5 s (bench/screen_probe ping): what a user would feel as a frozen UI
#   CPU          pennoxa's processor time, all threads, from the key press until it settled
# The time the compositor is given to take the overlay off the screen is part of the figure.
#
# Usage: bench/pictures_path.sh [build folder]    (TRIALS=5 by default)
#   PENNOXA_TIMING=1  also prints pennoxa's timing log of each trial, in ms after the key reached it
#   PERF_OUT=FILE     records the whole system (perf record -a -g, monotonic clock) during trial 1
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${E2E_TMP:-}" ]; then
  build=${1:-$root/build}
  export PENNOXA="$build/src/host/pennoxa" PROBE="$build/bench/screen_probe"
  export PATTERN_WINDOW="$build/tests/e2e/pattern_window"
  for program in "$PENNOXA" "$PROBE" "$PATTERN_WINDOW"; do
    [ -x "$program" ] || { echo "build $program first" >&2; exit 1; }
  done
  export E2E_LAYOUT=${E2E_LAYOUT:-qhd} QT_QPA_PLATFORM=xcb TRIALS=${TRIALS:-5}
  exec "$root/tests/e2e/session.sh" "$0"
fi
source "$root/tests/e2e/lib.sh"

# Processor time of every thread of a process, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'; }
now_ms() { date +%s%3N; }
# Waits until the process used under 3 ms in each of two 100 ms windows, for at most five seconds.
settle() {
  local quiet=0 before after
  for _ in $(seq 50); do
    before=$(cpu_ns "$1"); sleep 0.1; after=$(cpu_ns "$1")
    if ((after - before < 3000000)); then quiet=$((quiet + 1)); else quiet=0; fi
    ((quiet >= 2)) && return 0
  done
}

"$PATTERN_WINDOW" 300 200 2000 1000 8 >>"$E2E_TMP/logs/pattern" 2>&1 &
started+=($!)
eventually xdotool search --name '^pattern-window$' || fail "the pattern window did not show"
shortcut() { printf '{\\"action\\":\\"%s\\",\\"keyCombo\\":\\"%s\\"}' "$1" "$2"; }
write_preferences "\"shortcuts\": \"[$(shortcut tool_blur F6),$(shortcut tool_freehand F7),$(shortcut undo F8)]\",
  \"remember_content_after_exit\": false, \"toolbar_horizontal\": false,
  \"toolbar_position_x\": 20.0, \"toolbar_position_y\": 20.0"
focused() { [ $(($(xdotool getwindowfocus))) -eq $((OVERLAY)) ]; }

echo "Layout $E2E_LAYOUT ($(xdpyinfo 2>/dev/null | awk '/dimensions/ {print $2}')), sigma 15, $TRIALS trials"
echo
echo "| Trial | Capture | Key press to the first blurred frame | Longest stall of the UI loop | CPU, all threads |"
echo "|---|---|---|---|---|"
# One measured privacy rectangle: F6 (blur tool), then a drag over the pattern; $1 names the row.
measure() {
  local label=$1
  "$PROBE" ping "$OVERLAY" 1.5 >"$E2E_TMP/ping" &
  local ping_probe=$!
  "$PROBE" even 1084 634 32 32 5 >"$E2E_TMP/even" &
  local even_probe=$!
  local perf_pid=
  if [ -n "${PERF_OUT:-}" ] && [ "$trial" = 1 ]; then
    perf record -a -g -F 2000 -k mono -o "$PERF_OUT.$label" -- sleep 1.5 >"$E2E_TMP/logs/perf" 2>&1 &
    perf_pid=$!
    sleep 0.3 # perf needs a moment before it records
  fi
  local log_lines cpu_before pressed cpu even_wall even_monotonic first longest median answered unanswered
  log_lines=$(wc -l <"$E2E_TMP/logs/pennoxa")
  cpu_before=$(cpu_ns "$PENNOXA_PID")
  pressed=$(now_ms)
  # The pause lets the tool change land before the press: the shortcut and the pointer reach
  # pennoxa through two connections.
  xdotool key F6 sleep 0.03 mousemove 700 400 mousedown 1 mousemove 1100 650 mousemove 1500 900 mouseup 1
  wait "$even_probe" || fail "trial $trial: the rectangle never showed an even blur"
  wait "$ping_probe" || true
  settle "$PENNOXA_PID"
  cpu=$(( ($(cpu_ns "$PENNOXA_PID") - cpu_before) / 1000000 ))
  [ -z "$perf_pid" ] || wait "$perf_pid" || true
  read -r even_wall even_monotonic <"$E2E_TMP/even"
  first=$((even_wall - pressed))
  read -r longest median answered unanswered <"$E2E_TMP/ping"
  eval "${label}s+=(\"\$first\")"
  echo "| $trial | $label | $first ms | $longest ms ($answered pings, $unanswered unanswered) | $cpu ms |"
  if [ "${PENNOXA_TIMING:-0}" != 0 ]; then
    { tail -n +"$((log_lines + 1))" "$E2E_TMP/logs/pennoxa" | grep '^pennoxa timing '
      echo "pennoxa timing $even_monotonic first even frame on screen (screen_probe)"; } |
      awk '$3 ~ /^[0-9.]+$/ { if (start == "") { start = $3; printf "    (monotonic %.3f ms)\n", start }
        $1 = ""; $2 = "";
        t = $3; $3 = ""; printf "    %8.1f ms %s\n", t - start, substr($0, 4) }'
  fi
}

firsts=()
laters=()
for trial in $(seq "$TRIALS"); do
  start_pennoxa
  sleep 1
  xdotool mousemove 42 80 click 1
  eventually focused || fail "a click on the toolbar did not give the overlay the keyboard"
  sleep 0.5
  settle "$PENNOXA_PID"
  # The first picture since the start, then a later one: F8 undoes the rectangle and F7 (the pen)
  # lets the frozen picture go, as a user does between two privacy rectangles.
  measure first
  xdotool key F8 sleep 0.1 key F7
  sleep 0.5
  settle "$PENNOXA_PID"
  measure later
  kill -TERM "$PENNOXA_PID"
  wait_for_exit "$PENNOXA_PID"
done
echo
for label in first later; do
  eval "printf '%s\\n' \"\${${label}s[@]}\"" | sort -n | awk -v label="$label" '{ v[NR] = $1 } END {
    printf "Key press to the first blurred frame, %s capture: median %d ms, worst %d ms\n", label,
      v[int((NR + 1) / 2)], v[NR] }'
done
