#!/usr/bin/env bash
# What a flood of bridge messages costs the real program: pennoxa in a private X session
# (tests/e2e/session.sh), one extension peer sending N frames of each kind (valid pings, malformed
# JSON, 64 KiB unterminated frames); prints pennoxa's CPU time from /proc and the wall time until
# the last frame was answered. Usage: bench/bridge_flood.sh [build folder] [N]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
export PENNOXA="$build/src/host/pennoxa" FLOOD_COUNT=${2:-2000} CLIENT="$root/tests/e2e/bridge_client.py"
[ -x "$PENNOXA" ] || { echo "build pennoxa first (scripts/build.sh)" >&2; exit 1; }

exec "$root/tests/e2e/session.sh" bash -c '
set -euo pipefail
source "$(dirname "$CLIENT")/lib.sh"
start_pennoxa
eventually /usr/bin/python3 "$CLIENT" status || fail "the bridge does not answer"
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk "{print \$14 + \$15}" "/proc/$PENNOXA_PID/stat"; }
printf "%-6s %8s %12s %14s\n" kind frames wall_ms cpu_ms_per_1000
for kind in ping junk big; do
  count=$FLOOD_COUNT
  [ "$kind" = big ] && count=$((FLOOD_COUNT / 10))
  before=$(cpu_ticks)
  wall=$(/usr/bin/python3 "$CLIENT" flood "$kind" "$count")
  after=$(cpu_ticks)
  awk -v k="$kind" -v n="$count" -v w="$wall" -v c=$((after - before)) -v t="$ticks" \
    "BEGIN { printf \"%-6s %8d %12d %14.1f\\n\", k, n, w, c * 1000 / t * 1000 / n }"
done
'
