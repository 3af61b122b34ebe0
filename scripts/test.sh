#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the full suite, then the unit tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

PENNOXA_BUILD_DIR="$root/build" "$root/scripts/build.sh"
# Unit and widget tests in parallel; the end-to-end tests one at a time, each in its own X session.
ctest --test-dir "$root/build" --output-on-failure --timeout 300 -j "$(nproc)" -LE e2e
# A failing end-to-end test is run again (up to three tries). The desktop-pictures test's lost first
# stroke (a late focus answer from the window manager) is fixed; drop the retries once runs show none.
ctest --test-dir "$root/build" --output-on-failure --timeout 300 -L e2e --repeat until-pass:3

PENNOXA_BUILD_DIR="$root/build-sanitize" "$root/scripts/build.sh" \
  -DPENNOXA_SANITIZE=ON -DPENNOXA_BUILD_HOST=OFF -DPENNOXA_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
# LeakSanitizer stays on: the unit tests leak nothing, Qt's plugins included, so no suppression is needed.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure --timeout 300 -j "$(nproc)" -L unit

# Every reader of outside input, fuzzed for a bounded time from its seed corpus.
"$root/scripts/fuzz.sh" 30
