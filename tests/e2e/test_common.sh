# What every end-to-end test script shares; sourced by lib.sh and wayland_lib.sh.
set -euo pipefail

started=()
stop_started() {
  for pid in "${started[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap stop_started EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Polls a command for up to ten seconds.
eventually() {
  for _ in $(seq 200); do
    if "$@" >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.05
  done
  return 1
}
