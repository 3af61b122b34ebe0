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

# The overlay: the largest visible window of pennoxa (the tray icon is one as well).
overlay_window() {
  local id geometry best="" area=0
  for id in $(xdotool search --onlyvisible --classname '^pennoxa$'); do
    read -r -a geometry < <(geometry_of "$id")
    if ((geometry[2] * geometry[3] > area)); then
      area=$((geometry[2] * geometry[3])) best=$id
    fi
  done
  [ -n "$best" ] && ((area > 10000)) && echo "$best"
}

# Starts pennoxa and waits until its overlay window is on screen; sets PENNOXA_PID and OVERLAY.
start_pennoxa() {
  "$PENNOXA" >>"$E2E_TMP/logs/pennoxa" 2>&1 &
  PENNOXA_PID=$!
  started+=("$PENNOXA_PID")
  eventually overlay_window || fail "the overlay never appeared"
  OVERLAY=$(overlay_window)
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

# Writes the preferences file pennoxa reads at start; the argument is the body of its JSON object.
write_preferences() {
  mkdir -p "$XDG_CONFIG_HOME/pennoxa"
  printf '{%s}\n' "$1" >"$XDG_CONFIG_HOME/pennoxa/preferences.json"
}

# True when the pixel at (x, y) is the default drawing red (strokes are smoothed, so "close").
is_red_at() {
  local colour
  colour=$(pixel_at "$1" "$2")
  [[ "$colour" =~ ^srgba?\(([0-9]+),([0-9]+),([0-9]+) ]] || return 1
  ((BASH_REMATCH[1] > 200 && BASH_REMATCH[2] < 120 && BASH_REMATCH[3] < 120))
}

# Drags with the primary button from (x1, y) to (x2, y) in small steps, as a hand would.
drag_horizontally() {
  local x1=$1 x2=$2 y=$3 x
  xdotool mousemove "$x1" "$y" mousedown 1
  for ((x = x1; x <= x2; x += 20)); do
    xdotool mousemove "$x" "$y"
    sleep 0.01
  done
  xdotool mouseup 1
}
