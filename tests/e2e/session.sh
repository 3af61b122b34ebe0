#!/usr/bin/env bash
# Runs one command inside a private X session: Xvfb on a free display with two monitors, openbox,
# picom and tint2, with HOME and the XDG folders in a fresh temporary folder. Everything started
# here is stopped again, however the command ends. The command's exit status is this script's.
#
#   E2E_LAYOUT=side     1920x1080 primary with a 1440x900 monitor to its right, bottoms aligned
#   E2E_LAYOUT=stacked  1920x1080 primary with a 1920x1080 monitor above it
#   E2E_LAYOUT=pair     two 1280x1024 monitors side by side (2560x1024)
#   E2E_LAYOUT=pair4k   two 1920x2160 monitors side by side (3840x2160)
#   E2E_LAYOUT=qhd      one 2560x1440 monitor
#   E2E_LAYOUT=unequal  2560x1440 primary with a 1920x1080 monitor to its right, tops aligned
#
#   E2E_WM=openbox      the window manager (the default); E2E_WM=xfwm4 runs XFCE's instead
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 command [argument...]" >&2
  exit 2
fi

wm=${E2E_WM:-openbox}
case "$wm" in
  openbox | xfwm4) ;;
  *) echo "unknown E2E_WM $wm" >&2; exit 2 ;;
esac

for tool in Xvfb xrandr dbus-daemon "$wm" picom tint2 xprop xwininfo xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is missing; run scripts/install-deps.sh" >&2
    exit 1
  fi
done

source "$(dirname "$0")/session_common.sh"
use_private_folders
unset WAYLAND_DISPLAY

layout=${E2E_LAYOUT:-side}
case "$layout" in
  side) size=3360x1080 ;;
  stacked) size=1920x2160 ;;
  pair) size=2560x1024 ;;
  pair4k) size=3840x2160 ;;
  qhd) size=2560x1440 ;;
  unequal) size=4480x1440 ;;
  *) echo "unknown E2E_LAYOUT $layout" >&2; exit 2 ;;
esac

# -noreset keeps the monitor layout when the last client disconnects; -displayfd picks a free display.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 "${size}x24" -noreset +extension RANDR -nolisten tcp \
  >"$E2E_TMP/logs/xvfb" 2>&1 &
pids+=($!)
read -r -t 10 -u "$displayfd" number || { echo "Xvfb did not start" >&2; exit 1; }
exec {displayfd}<&-
export DISPLAY=":$number"
wait_for "the X server" xprop -root

case "$layout" in
  side)
    xrandr --setmonitor E2E-1 1920/508x1080/286+0+0 screen
    xrandr --setmonitor E2E-2 1440/380x900/238+1920+180 none
    ;;
  stacked)
    xrandr --setmonitor E2E-1 1920/508x1080/286+0+1080 screen
    xrandr --setmonitor E2E-2 1920/508x1080/286+0+0 none
    ;;
  pair)
    xrandr --setmonitor E2E-1 1280/338x1024/270+0+0 screen
    xrandr --setmonitor E2E-2 1280/338x1024/270+1280+0 none
    ;;
  pair4k)
    xrandr --setmonitor E2E-1 1920/508x2160/572+0+0 screen
    xrandr --setmonitor E2E-2 1920/508x2160/572+1920+0 none
    ;;
  qhd)
    xrandr --setmonitor E2E-1 2560/677x1440/381+0+0 screen
    ;;
  unequal)
    xrandr --setmonitor E2E-1 2560/677x1440/381+0+0 screen
    xrandr --setmonitor E2E-2 1920/508x1080/286+2560+0 none
    ;;
esac >/dev/null

start_session_bus

case "$wm" in
  openbox) openbox >"$E2E_TMP/logs/openbox" 2>&1 & ;;
  # picom composites in both sessions, so xfwm4's own compositor stays off.
  xfwm4) xfwm4 --compositor=off --sm-client-disable >"$E2E_TMP/logs/xfwm4" 2>&1 & ;;
esac
pids+=($!)
wait_for "$wm" xprop -root -notype _NET_SUPPORTING_WM_CHECK
wait_for "$wm" sh -c 'xprop -root -notype _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

picom --backend xrender --config /dev/null >"$E2E_TMP/logs/picom" 2>&1 &
pids+=($!)
wait_for "picom" sh -c 'xwininfo -root -children | grep -q "\"picom\""'

tint2 -c "$(dirname "$0")/tint2rc" >"$E2E_TMP/logs/tint2" 2>&1 &
pids+=($!)
wait_for "tint2" xdotool search --classname tint2

run_command "$@"
