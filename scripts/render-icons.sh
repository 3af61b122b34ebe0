#!/usr/bin/env bash
# Renders assets/images/app_icon_*.svg into the PNG icons the tray loads. Run after editing an SVG.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -fPIC -o "$work/render_icons" "$root/tools/render_icons.cpp" \
  $(pkg-config --cflags --libs Qt6Gui Qt6Svg)
QT_QPA_PLATFORM=offscreen "$work/render_icons" 256 \
  "$root/assets/images/app_icon_light.svg" "$root/assets/images/app_icon_light.png" \
  "$root/assets/images/app_icon_dark.svg" "$root/assets/images/app_icon_dark.png"
