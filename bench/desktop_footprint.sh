#!/usr/bin/env bash
# Measures pennoxa and gromit-mpx (a peer annotation tool) side by side in the same private X
# session (tests/e2e/session.sh): time from start to the overlay window being mapped (median of
# five starts), CPU used while idle for 60 s, and resident memory after that minute.
# Installs gromit-mpx when it is missing. Usage: bench/desktop_footprint.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
export PENNOXA="$build/src/host/pennoxa"
[ -x "$PENNOXA" ] || { echo "build pennoxa first (scripts/build.sh)" >&2; exit 1; }

if ! command -v gromit-mpx >/dev/null 2>&1; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends gromit-mpx
fi

export IDLE_SECONDS=${IDLE_SECONDS:-60}
exec "$root/tests/e2e/session.sh" bash -c '
set -euo pipefail
ticks=$(getconf CLK_TCK)

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
cpu_ticks() { awk "{print \$14 + \$15}" "/proc/$1/stat"; }
# A visible window of that class wider than a tray icon: the overlay itself.
overlay_mapped() {
  local id
  for id in $(xdotool search --onlyvisible --class "$1" 2>/dev/null); do
    [ "$(xwininfo -id "$id" | awk "/^  Width/ {print \$NF}")" -gt 200 ] && return 0
  done
  return 1
}

# measure NAME CLASS COMMAND...: one line of figures for a program whose overlay has that WM class.
measure() {
  local name=$1 class=$2
  shift 2
  local starts=()
  for _ in 1 2 3 4 5; do
    local begin pid
    begin=$(now_ms)
    "$@" >/dev/null 2>&1 &
    pid=$!
    until overlay_mapped "$class"; do
      sleep 0.005
    done
    starts+=($(( $(now_ms) - begin )))
    kill "$pid"; wait "$pid" 2>/dev/null || true
    while xdotool search --onlyvisible --class "$class" >/dev/null 2>&1; do sleep 0.02; done
  done
  local median
  median=$(printf "%s\n" "${starts[@]}" | sort -n | sed -n 3p)

  "$@" >/dev/null 2>&1 &
  local pid=$!
  until overlay_mapped "$class"; do sleep 0.02; done
  sleep 2
  local before after
  before=$(cpu_ticks "$pid")
  sleep "$IDLE_SECONDS"
  after=$(cpu_ticks "$pid")
  local rss
  rss=$(awk "/^VmRSS/ {print \$2}" "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  awk -v n="$name" -v m="$median" -v s="${starts[*]}" -v c=$((after - before)) -v t="$ticks" \
    -v i="$IDLE_SECONDS" -v r="$rss" \
    "BEGIN { printf \"| %s | %d ms (%s) | %.2f %% (%.2f s CPU in %d s) | %.1f MiB |\\n\", n, m, s, 100 * c / t / i, c / t, i, r / 1024 }"
}

echo "| Program | Start to overlay mapped, median (all five) | Idle CPU | Resident memory |"
echo "|---|---|---|---|"
measure pennoxa "^pennoxa\$" "$PENNOXA"
measure gromit-mpx "^Gromit-mpx\$" gromit-mpx
'
