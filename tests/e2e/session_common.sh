# What every private session script shares: a temporary folder with the XDG folders and logs, the
# processes it started (stopped again however the command ends), waiting for a service, a session
# bus of its own, and running the command. Sourced by session.sh and wayland_session.sh before
# they start anything, with their own arguments.

# A loopback of its own for every session: one test's Pennoxa never meets the focus or bridge port
# of another's, so sessions run side by side.
if [ "$(id -u)" -eq 0 ] && [ -z "${E2E_OWN_NETWORK:-}" ] && unshare --net true 2>/dev/null; then
  E2E_OWN_NETWORK=1 exec unshare --net -- "$0" "$@"
fi
if [ -n "${E2E_OWN_NETWORK:-}" ]; then
  ip link set lo up
fi

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/pennoxa-e2e.XXXXXX")
export E2E_TMP
pids=()
# Run before the processes are stopped.
cleanup_hooks=()

cleanup() {
  local status=$?
  for hook in "${cleanup_hooks[@]}"; do
    "$hook" || true
  done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  if [ "$status" -ne 0 ] && [ -d "$E2E_TMP/logs" ]; then
    for log in "$E2E_TMP"/logs/*; do
      [ -s "$log" ] && { echo "--- $log"; tail -n 20 "$log"; } >&2
    done
  fi
  rm -rf "$E2E_TMP"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Waits until a command succeeds, for at most ten seconds.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 200); do
    if "$@" >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.05
  done
  echo "$what did not come up" >&2
  return 1
}

mkdir -p "$E2E_TMP"/{home,config,data,cache,runtime,logs}
chmod 700 "$E2E_TMP/runtime"

# Points HOME and the XDG folders into the temporary folder.
use_private_folders() {
  export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/config" XDG_DATA_HOME="$E2E_TMP/data"
  export XDG_CACHE_HOME="$E2E_TMP/cache" XDG_RUNTIME_DIR="$E2E_TMP/runtime"
}

# A session bus of our own, so nothing autolaunches one that outlives the session.
start_session_bus() {
  local busfd
  unset DBUS_SESSION_BUS_ADDRESS
  exec {busfd}<> <(:)
  dbus-daemon --session --nofork --nopidfile --print-address="$busfd" >"$E2E_TMP/logs/dbus" 2>&1 &
  pids+=($!)
  read -r -t 10 -u "$busfd" DBUS_SESSION_BUS_ADDRESS || { echo "dbus-daemon did not start" >&2; exit 1; }
  exec {busfd}<&-
  export DBUS_SESSION_BUS_ADDRESS
}

# Runs the command; its exit status becomes the script's.
run_command() {
  local status
  "$@" &
  pids+=($!)
  set +e
  wait "${pids[-1]}"
  status=$?
  set -e
  unset 'pids[-1]'
  exit "$status"
}
