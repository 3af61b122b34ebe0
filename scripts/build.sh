#!/usr/bin/env bash
# Configures and builds into build/ (or $PENNOXA_BUILD_DIR); extra arguments go to cmake.
# $PENNOXA_BUILD_TARGETS, when set, names the only targets to build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${PENNOXA_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
targets=()
for target in ${PENNOXA_BUILD_TARGETS:-}; do
  targets+=(--target "$target")
done
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
