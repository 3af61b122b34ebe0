#!/usr/bin/env bash
# From starting a command-line undo to the repaint: `pennoxa --action undo` against
# `gromit-mpx --undo` (a peer annotation tool whose users bind exactly that), one after the other in
# the same private X session (tests/e2e/session.sh, E2E_LAYOUT=side). For each program, ROUNDS
# (default 20) times: draw one red stroke with xdotool, then bench/screen_probe starts the client
# and reads one screen pixel of the stroke every millisecond until it is no longer red. Prints the
# median and the slowest round of "start to repaint" and of "start to the client's exit".
# Bench-only tool, not installed by scripts/install-deps.sh: gromit-mpx (checked below).
# Usage: bench/undo_latency.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
export PENNOXA="$build/src/host/pennoxa" PROBE="$build/bench/screen_probe"
[ -x "$PENNOXA" ] && [ -x "$PROBE" ] || { echo "build pennoxa and screen_probe first" >&2; exit 1; }
command -v gromit-mpx >/dev/null 2>&1 || { echo "gromit-mpx is missing (apt-get install gromit-mpx)" >&2; exit 1; }
export E2E_LAYOUT=${E2E_LAYOUT:-side} QT_QPA_PLATFORM=xcb ROUNDS=${ROUNDS:-20}
exec "$root/tests/e2e/session.sh" bash -c '
source "$(dirname "$0")/lib.sh"
set -euo pipefail

# Draws a red stroke across (750, 400) and waits until it is on screen.
stroke() {
  drag_horizontally 600 900 400
  "$PROBE" red 750 400 5 >/dev/null || fail "the stroke did not appear"
  sleep 0.3
}

# Runs ROUNDS undos with the given client; prints "median_repaint slowest_repaint median_exit slowest_exit".
rounds() {
  local times="$E2E_TMP/times" i
  : >"$times"
  for i in $(seq "$ROUNDS"); do
    stroke
    "$PROBE" unred 750 400 5 "$@" >>"$times" || fail "$* did not take the stroke away"
    sleep 0.3
  done
  sort -n -k1 "$times" | awk "{r[NR] = \$1} END {printf \"%.1f %.1f \", r[int((NR + 1) / 2)], r[NR]}"
  sort -n -k2 "$times" | awk "{e[NR] = \$2} END {printf \"%.1f %.1f\\n\", e[int((NR + 1) / 2)], e[NR]}"
}

write_preferences "\"default_color\": 4294901760, \"cursor_indicator_enabled\": false"
start_pennoxa
"$PENNOXA" --action tool_freehand
sleep 0.5
read -r p_med p_max p_exit p_exit_max < <(rounds "$PENNOXA" --action undo)
stop_started; started=()

gromit-mpx >"$E2E_TMP/logs/gromit" 2>&1 &
started+=($!)
sleep 2
gromit-mpx --toggle >/dev/null 2>&1
sleep 1
read -r g_med g_max g_exit g_exit_max < <(rounds gromit-mpx --undo)
stop_started; started=()

echo "| Client ($ROUNDS rounds) | Start to repaint, median | slowest | Start to client exit, median | slowest |"
echo "|---|---|---|---|---|"
echo "| pennoxa --action undo | $p_med ms | $p_max ms | $p_exit ms | $p_exit_max ms |"
echo "| gromit-mpx --undo | $g_med ms | $g_max ms | $g_exit ms | $g_exit_max ms |"
' "$root/tests/e2e/undo_latency"
