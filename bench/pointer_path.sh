#!/usr/bin/env bash
# What a user pays per pointer move, measured end to end: pennoxa and gromit-mpx (a peer
# annotation tool) one after the other in the same private X session (tests/e2e/session.sh,
# E2E_LAYOUT=pair: two 1280x1024 monitors), driven by xdotool, with each program's CPU time read
# from /proc/PID/task/*/schedstat (nanoseconds, all threads).
#
# For each program, with the pen selected and the pointer on the canvas:
#   rest    CPU while the pointer rests for REST_SECONDS (default 10)
#   hover   CPU per move of one xdotool process sending MOVES (default 2000) moves, no button held
#   draw    CPU per move of one xdotool process sending a press, MOVES moves and a release
# With PARTS including floor, the same for bench/repaint_floor, a bare Qt window that repaints only the cursor ring's area (at
# every move and FLOOR_FPS times a second at rest, default 19 like pennoxa's ring): what any Qt
# program pays in this session for the same visible work.
# For pennoxa also:
#   undo    CPU per Ctrl+Z with 300 short strokes on screen (20 undos), and per redo
#   load    with a 1,000,000-point drawing restored at start: start to overlay mapped, start to the
#           drawing on screen, the longest time the overlay's event loop took to answer a ping
#           (bench/screen_probe) during the first seconds, then rest, hover and draw again.
# CPU counts everything the program used from the first event until it settled again.
#
# Bench-only tools, not installed by scripts/install-deps.sh: gromit-mpx (checked below). The
# rest (xdotool, ImageMagick, the X session) comes with the end-to-end test tools.
# Usage: bench/pointer_path.sh [build folder]    (E2E_LAYOUT=pair4k for 3840x2160)
#        PARTS="pointer floor undo load" (the default) picks which of the four groups run;
#        MOVES=20000 draws one long stroke.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
export PENNOXA="$build/src/host/pennoxa" PROBE="$build/bench/screen_probe" FLOOR="$build/bench/repaint_floor"
[ -x "$PENNOXA" ] && [ -x "$PROBE" ] && [ -x "$FLOOR" ] || { echo "build pennoxa, screen_probe and repaint_floor first" >&2; exit 1; }
command -v gromit-mpx >/dev/null 2>&1 || { echo "gromit-mpx is missing (apt-get install gromit-mpx)" >&2; exit 1; }

export E2E_LAYOUT=${E2E_LAYOUT:-pair} QT_QPA_PLATFORM=xcb
export REST_SECONDS=${REST_SECONDS:-10} MOVES=${MOVES:-2000} PARTS=${PARTS:-pointer floor undo load} FLOOR_FPS=${FLOOR_FPS:-19}
exec "$root/tests/e2e/session.sh" bash -c '
source "$(dirname "$0")/lib.sh"
set -euo pipefail
[ -z "${BENCH_TRACE:-}" ] || set -x

# Processor time of every thread of a process, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk "{s += \$1} END {printf \"%.0f\", s}"; }
# Waits until the process uses less than it does at rest (plus a little) for two 100 ms windows,
# for at most ten seconds.
settle() {
  local pid=$1 quiet=0 before after allowed
  allowed=$(awk -v r="${REST_RATE:-0}" "BEGIN {printf \"%d\", r * 1.5 * 1e8 + 3e6}")
  for _ in $(seq 100); do
    before=$(cpu_ns "$pid"); sleep 0.1; after=$(cpu_ns "$pid")
    if ((after - before < allowed)); then quiet=$((quiet + 1)); else quiet=0; fi
    ((quiet >= 2)) && return 0
  done
  return 0
}
us_per() { awk -v ns="$1" -v n="$2" "BEGIN {printf \"%.0f\", ns / n / 1000}"; }
ms_per() { awk -v ns="$1" -v n="$2" "BEGIN {printf \"%.1f\", ns / n / 1e6}"; }

# xdotool arguments for MOVES positions along a wave from (300, 500) to the right, each one
# different from the one before. Past 2,000 moves the wave turns back and forth over the same
# 2,000 pixels, so a 20,000-move stroke stays on the screen.
wave() {
  awk -v n="$MOVES" -v dy="$1" "BEGIN { for (i = 1; i <= n; i++) {
    leg = int((i - 1) / 2000); along = (i - 1) % 2000 + 1
    x = leg % 2 ? 2300 - along : 300 + along
    printf \"mousemove %d %d \", x, 500 + dy + int(150 * sin(i / 50)) }
    print \"\" }"
}

# Sets REST_RATE (share of a core) and FIGURE.
rest_figure() {
  local pid=$1 before after
  xdotool mousemove 1200 300
  sleep 2
  before=$(cpu_ns "$pid"); sleep "$REST_SECONDS"; after=$(cpu_ns "$pid")
  REST_RATE=$(awk -v ns=$((after - before)) -v s="$REST_SECONDS" "BEGIN {print ns / 1e9 / s}")
  FIGURE=$(awk -v r="$REST_RATE" "BEGIN {printf \"%.2f %%\", 100 * r}")
}

# move_figure PID hover|press DY: sets FIGURE to the CPU per move in microseconds.
move_figure() {
  local pid=$1 press=$2 before after moves
  read -r -a moves < <(wave "$3")
  xdotool mousemove 300 $((500 + $3))
  settle "$pid"
  before=$(cpu_ns "$pid")
  if [ "$press" = press ]; then
    xdotool mousedown 1 "${moves[@]}" mouseup 1
  else
    xdotool "${moves[@]}"
  fi
  settle "$pid"
  after=$(cpu_ns "$pid")
  FIGURE=$(us_per $((after - before)) "$MOVES")
}

# Rest, hover and draw for a program whose pen is selected; sets LINE and DRAW_US.
pointer_figures() {
  local pid=$1 rest hover
  rest_figure "$pid"; rest=$FIGURE
  move_figure "$pid" hover "$2"; hover=$FIGURE
  move_figure "$pid" press "$2"; DRAW_US=$FIGURE
  LINE="$rest | $hover us | $DRAW_US us"
}

# pennoxa_prefs REMEMBER [RING]: RING false turns the pulsing cursor ring off (default on).
pennoxa_prefs() {
  write_preferences "\"remember_content_after_exit\": $1, \"default_color\": 4294901760, \"cursor_indicator_enabled\": ${2:-true},
    \"toolbar_horizontal\": false, \"toolbar_position_x\": 20.0, \"toolbar_position_y\": 20.0"
}

# Starts pennoxa and picks the pen on its toolbar.
pennoxa_with_pen() {
  start_pennoxa
  sleep 1
  xdotool mousemove 42 117 click 1
  sleep 0.5
}

# Waits up to ten seconds for the screen to be red at (x, y).
stroke_is_on_screen() { "$PROBE" red "$1" "$2" 10 >/dev/null; }

# 300 strokes of four points, then 20 undos and 20 redos; sets UNDO to "undo | redo" per key press.
undo_figures() {
  local pid=$1 args=() x y i undo redo
  for ((i = 0; i < 300; i++)); do
    x=$((200 + (i % 30) * 70)) y=$((80 + (i / 30) * 90))
    args+=(mousemove $x $y mousedown 1 mousemove $((x + 15)) $((y + 8)) mousemove $((x + 30)) $y
      mousemove $((x + 45)) $((y + 8)) mouseup 1)
  done
  xdotool "${args[@]}"
  settle "$pid"
  stroke_is_on_screen $x $y || fail "the last short stroke is not on screen"
  xdotool mousemove 1200 980
  settle "$pid"
  keys_figure "$pid" ctrl+z; undo=$FIGURE
  "$PROBE" red $x $y 0.1 >/dev/null && fail "Ctrl+Z did not reach pennoxa"
  keys_figure "$pid" ctrl+shift+z; redo=$FIGURE
  stroke_is_on_screen $x $y || fail "Ctrl+Shift+Z did not bring the stroke back"
  UNDO="$undo | $redo"
}

# keys_figure PID KEY: sets FIGURE to the CPU per press of KEY over 20 presses, as counted and with
# what the program spends at rest over the same time taken off (the ring of the pen keeps pulsing).
# With PROFILE_KEYS set to a folder, perf records the program meanwhile into KEY.perf there
# (PROFILE_ARGS: what perf records, sampling with call stacks unless told).
keys_figure() {
  local pid=$1 key=$2 before after start elapsed rest profiler=""
  before=$(cpu_ns "$pid"); sleep 1; after=$(cpu_ns "$pid")
  rest=$((after - before))
  # settle then waits for this resting level, not for less than it.
  REST_RATE=$(awk -v ns="$rest" "BEGIN {print ns / 1e9}")
  if [ -n "${PROFILE_KEYS:-}" ]; then
    perf record ${PROFILE_ARGS:--F 10000 --call-graph dwarf,16384} -p "$pid" -o "$PROFILE_KEYS/$key.perf" >/dev/null 2>&1 &
    profiler=$!
    sleep 0.5
  fi
  start=$(date +%s%N)
  before=$(cpu_ns "$pid")
  # One xdotool process for all 20, 60 ms apart: starting one per press took 150-250 ms each on a
  # busy machine, during which the resting cost piled up.
  xdotool key --delay 60 $(yes "$key" | head -n 20)
  settle "$pid"
  after=$(cpu_ns "$pid")
  elapsed=$(($(date +%s%N) - start))
  [ -z "$profiler" ] || { kill -INT "$profiler"; wait "$profiler" || true; }
  FIGURE="$(ms_per $((after - before)) 20) ms ($(ms_per $((after - before - rest * elapsed / 1000000000)) 20) ms beyond rest; $(ms_per "$elapsed" 1) ms taken, rest $(ms_per "$rest" 1) ms/s)"
}

# A content file of 1000 strokes of 1000 points each, a random walk from a grid of starts.
write_million_points() {
  mkdir -p "$XDG_DATA_HOME/pennoxa"
  awk "BEGIN { srand(15); printf \"{\\\"strokes\\\":[\"
    for (s = 0; s < 1000; s++) {
      x = 300 + (s % 40) * 50; y = 150 + int(s / 40) * 32
      printf \"%s{\\\"points\\\":[\", (s ? \",\" : \"\")
      for (p = 0; p < 1000; p++) {
        printf \"%s{\\\"dx\\\":%.2f,\\\"dy\\\":%.2f,\\\"ts\\\":%.0f}\", (p ? \",\" : \"\"), x, y, 1700000000000 + s * 10000 + p * 8
        x += rand() * 4 - 2; y += rand() * 4 - 2
      }
      printf \"],\\\"color\\\":4294901760,\\\"strokeWidth\\\":4.0,\\\"strokeCap\\\":1,\\\"tool\\\":\\\"freehand\\\"}\"
    }
    printf \"],\\\"textElements\\\":[],\\\"blurRegions\\\":[],\\\"whiteboardMode\\\":false}\"
  }" >"$XDG_DATA_HOME/pennoxa/drawing_content.json"
}

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

runs() { [[ " $PARTS " == *" $1 "* ]]; }

echo "Layout $E2E_LAYOUT ($(xdpyinfo 2>/dev/null | awk "/dimensions/ {print \$2}")), $MOVES moves, rest $REST_SECONDS s"
echo

if runs pointer; then
pennoxa_prefs false
pennoxa_with_pen
echo "| Program | Rest with the pen | Hover, per move | Draw, per move |"
echo "|---|---|---|---|"
pointer_figures "$PENNOXA_PID" 0
PENNOXA_DRAW=$DRAW_US
stroke_is_on_screen 300 500 || fail "the pen stroke is not on screen"
echo "| pennoxa | $LINE |"
stop_started; started=()
fi
if runs undo; then
# Undo on its own: the ring, which pulses while the pen rests, is turned off; over the seconds the
# key presses take, its resting cost would outweigh the undo itself.
pennoxa_prefs false false
pennoxa_with_pen
undo_figures "$PENNOXA_PID"
stop_started; started=()
fi

if runs pointer; then
gromit-mpx >"$E2E_TMP/logs/gromit" 2>&1 &
GROMIT_PID=$!
started+=("$GROMIT_PID")
sleep 2
gromit-mpx --toggle >/dev/null 2>&1
sleep 1
pointer_figures "$GROMIT_PID" 0
GROMIT_DRAW=$DRAW_US
echo "| gromit-mpx | $LINE |"
stop_started; started=()
fi

if runs floor; then
"$FLOOR" "$FLOOR_FPS" >"$E2E_TMP/logs/floor" 2>&1 &
FLOOR_PID=$!
started+=("$FLOOR_PID")
eventually xdotool search --onlyvisible --name "^repaint-floor$" || fail "the bare Qt window never appeared"
sleep 1
pointer_figures "$FLOOR_PID" 0
echo "| bare Qt window, ring area only ($FLOOR_FPS frames/s at rest) | $LINE |"
stop_started; started=()
fi

if runs undo; then
echo
echo "pennoxa, 300 short strokes on screen, ring off: CPU per undo | per redo: $UNDO"
echo
fi
if ! runs load && runs pointer; then
  awk -v p="$PENNOXA_DRAW" -v g="$GROMIT_DRAW" "BEGIN {
    printf \"Ratio of CPU per drawing move, pennoxa / gromit-mpx: %.2f\\n\", p / g }"
fi
runs load || exit 0

pennoxa_prefs true
write_million_points
begin=$(now_ms)
"$PENNOXA" >>"$E2E_TMP/logs/pennoxa" 2>&1 &
PENNOXA_PID=$!
started+=("$PENNOXA_PID")
for _ in $(seq 600); do overlay_window >/dev/null && break; sleep 0.05; done
OVERLAY=$(overlay_window) || fail "the overlay never appeared"
mapped=$(( $(now_ms) - begin ))
"$PROBE" ping "$OVERLAY" 6 >"$E2E_TMP/probe" &
probe=$!
shown=none
"$PROBE" red 300 150 30 >/dev/null && shown=$(( $(now_ms) - begin ))
shown_cpu=$(ms_per "$(cpu_ns "$PENNOXA_PID")" 1)
wait "$probe" || true
read -r longest median answered unanswered <"$E2E_TMP/probe"
echo "pennoxa with 1,000,000 points restored: overlay mapped after $mapped ms, drawing on screen after $shown ms"
echo "(CPU of all its threads until then: $shown_cpu ms);"
echo "longest answer to a ping in the first 6 s: $longest ms (median $median ms, $answered answered, $unanswered unanswered)"
sleep 1
xdotool mousemove 42 117 click 1
sleep 0.5
echo
echo "| Program, 1,000,000 points on screen | Rest with the pen | Hover, per move | Draw, per move |"
echo "|---|---|---|---|"
pointer_figures "$PENNOXA_PID" 60
BIG_DRAW=$DRAW_US
echo "| pennoxa | $LINE |"
kill -0 "$PENNOXA_PID" || fail "pennoxa ended during the run"
stop_started; started=()
echo
runs pointer || exit 0
awk -v p="$PENNOXA_DRAW" -v b="$BIG_DRAW" -v g="$GROMIT_DRAW" "BEGIN {
  printf \"Ratio of CPU per drawing move, pennoxa / gromit-mpx: %.2f (with 1,000,000 points: %.2f)\\n\", p / g, b / g }"
' "$root/tests/e2e/pointer_path"
