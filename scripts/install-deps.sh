#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing and the end-to-end X session need.
# Idempotent: only missing packages are installed. Works as root or through sudo.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config clang-format
  # a rebuild of unchanged sources comes from the cache (optional: the build works without it)
  ccache
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-websockets-dev
  qt6-qpa-plugins libqt6svg6 libgl-dev
  rapidjson-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  libx11-dev libxext-dev libxfixes-dev libx11-xcb-dev
  # the desktop picture under privacy rectangles, written by the X server into shared memory
  libxcb-shm0-dev
  # ...and taken once the compositor has redrawn the screen without the overlay
  libxcb-damage0-dev
  # ...and a mouse stroke's moves reach the canvas over a connection of their own
  libxcb-xinput-dev
  # the pointer feed stands aside on XWayland, which it tells by the X server's output names
  libxcb-randr0-dev
  # end-to-end Wayland session: headless sway with XWayland, grim for its pixels
  sway xwayland grim
  # ...the tests' own input injector on the virtual pointer and keyboard protocols
  libwayland-dev libxkbcommon-dev xkb-data
  # ...and the native Wayland pattern window (Qt's Wayland platform)
  qt6-wayland
  # end-to-end X session
  xvfb xauth openbox picom tint2 xdotool x11-utils x11-xserver-utils wmctrl
  # each session brings up a loopback of its own in a private network namespace
  iproute2
  xclip imagemagick desktop-file-utils dbus-x11 fonts-dejavu-core
  # a second window manager, for the overlay's window behaviour under XFCE
  xfwm4
  # a dead-key keyboard layout in the session (setxkbmap) for typed text
  x11-xkb-utils
  # the Debian package: dpkg-shlibdeps, cpack's ELF detection, its checks and the metadata validator
  dpkg-dev file lintian appstream
  # starts the installed program from its desktop entries in the package test
  libglib2.0-bin
  # the browser bridge's end-to-end test plays the extension with a real WebSocket client
  python3-websockets
  # end-to-end checks of JSON output, and the local crash-report receiver
  jq python3
  # fuzz targets: clang with libFuzzer and the sanitizer runtimes
  clang libfuzzer-14-dev libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "Installing ${missing[*]} needs root: run this script as root or install sudo." >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
