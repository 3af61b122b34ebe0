#!/usr/bin/env bash
# Installs what is missing, builds, and starts Pennoxa on the current X display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
PENNOXA_BUILD_DIR=${PENNOXA_BUILD_DIR:-$root/build} "$root/scripts/build.sh" -DPENNOXA_BUILD_TESTS=OFF -DPENNOXA_BUILD_BENCH=OFF
exec "${PENNOXA_BUILD_DIR:-$root/build}/src/host/pennoxa"
