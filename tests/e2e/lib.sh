# Helpers for the end-to-end scripts; sourced inside session.sh's X session.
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

# Starts pennoxa and waits until its overlay window is on screen; sets PENNOXA_PID and OVERLAY.
start_pennoxa() {
  "$PENNOXA" >>"$E2E_TMP/logs/pennoxa" 2>&1 &
  PENNOXA_PID=$!
  started+=("$PENNOXA_PID")
  eventually overlay_shown || fail "the overlay never appeared"
  OVERLAY=$(overlay_window)
}

overlay_shown() {
  [ -n "$(overlay_window)" ]
}

# The overlay among pennoxa's visible windows (the tray icon has one as well): the widest, and
# wider than any tray icon.
overlay_window() {
  local id best="" widest=200 width
  for id in $(xdotool search --onlyvisible --classname '^pennoxa$'); do
    width=$(xwininfo -id "$id" | awk '/^  Width/ {print $NF}')
    if ((width > widest)); then
      widest=$width
      best=$id
    fi
  done
  echo "$best"
}

# Waits up to ten seconds for a process of ours to end; sets EXIT_STATUS ("running" if it did not).
wait_for_exit() {
  local pid=$1
  EXIT_STATUS=running
  for _ in $(seq 200); do
    if ! kill -0 "$pid" 2>/dev/null; then
      EXIT_STATUS=0
      wait "$pid" || EXIT_STATUS=$?
      return 0
    fi
    sleep 0.05
  done
}

# The window's geometry in root coordinates as "X Y WIDTH HEIGHT".
geometry_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print x, y, w, h}'
}

# The colour of one screen pixel as ImageMagick names it, e.g. "srgb(0,128,0)".
pixel_at() {
  import -window root -crop "1x1+$1+$2" +repage "$E2E_TMP/pixel.png"
  convert "$E2E_TMP/pixel.png" -format '%[pixel:p{0,0}]' info:
}
