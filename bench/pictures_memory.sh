#!/usr/bin/env bash
# What pennoxa holds at rest before and after its first desktop picture, in a private X session
# (tests/e2e/session.sh, E2E_LAYOUT=qhd by default; pair4k for two 4K-high monitors): resident
# memory, the shared part of it, and the shared memory segments it made (/proc/sysvipc/shm, as ipcs -m -p shows them).
#
# Usage: bench/pictures_memory.sh [pennoxa binary]...   (the build's by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${E2E_TMP:-}" ]; then
  export BINARIES="${*:-$root/build/src/host/pennoxa}" E2E_LAYOUT=${E2E_LAYOUT:-qhd} QT_QPA_PLATFORM=xcb
  exec "$root/tests/e2e/session.sh" "$0"
fi
source "$root/tests/e2e/lib.sh"

shortcut() { printf '{\\"action\\":\\"%s\\",\\"keyCombo\\":\\"%s\\"}' "$1" "$2"; }
write_preferences "\"shortcuts\": \"[$(shortcut tool_blur F6),$(shortcut tool_freehand F7),$(shortcut undo F8)]\",
  \"remember_content_after_exit\": false, \"toolbar_horizontal\": false,
  \"toolbar_position_x\": 20.0, \"toolbar_position_y\": 20.0"
focused() { [ $(($(xdotool getwindowfocus))) -eq $((OVERLAY)) ]; }
# RSS and its shared part (MiB), and the segments this process made (count, MiB).
held() {
  local rss shmem segments
  rss=$(awk '/^Rss:/ {printf "%.1f", $2 / 1024}' /proc/"$1"/smaps_rollup)
  shmem=$(awk '/^RssShmem:/ {printf "%.1f", $2 / 1024}' /proc/"$1"/status)
  segments=$(awk -v pid="$1" '$5 == pid {n++; s += $4} END {printf "%d (%.1f MiB)", n, s / 1048576}' \
    /proc/sysvipc/shm)
  echo "$rss MiB | $shmem MiB | $segments"
}

echo "Layout $E2E_LAYOUT ($(xdpyinfo 2>/dev/null | awk '/dimensions/ {print $2}'))"
echo
echo "| Binary | When | RSS | of it shared memory | Segments made |"
echo "|---|---|---|---|---|"
for PENNOXA in $BINARIES; do
  start_pennoxa
  sleep 4
  echo "| $PENNOXA | at rest, no picture yet | $(held "$PENNOXA_PID") |"
  xdotool mousemove 42 80 click 1
  eventually focused || fail "a click on the toolbar did not give the overlay the keyboard"
  xdotool key F6 sleep 0.03 mousemove 700 400 mousedown 1 mousemove 1100 650 mousemove 1500 900 mouseup 1
  sleep 1
  xdotool key F8 sleep 0.1 key F7
  sleep 2
  echo "| $PENNOXA | at rest after a picture | $(held "$PENNOXA_PID") |"
  kill -TERM "$PENNOXA_PID"
  wait_for_exit "$PENNOXA_PID"
done
