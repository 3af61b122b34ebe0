#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, and runs every test: the full suite,
# then the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz
# targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

# The house style holds without anyone remembering it.
(cd "$root" && find src tests bench tools \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run -Werror)

PENNOXA_BUILD_DIR="$root/build" "$root/scripts/build.sh"
# Unit and widget tests in parallel; the end-to-end tests one at a time, each in its own X session.
ctest --test-dir "$root/build" --output-on-failure --timeout 300 -j "$(nproc)" -LE e2e
ctest --test-dir "$root/build" --output-on-failure --timeout 300 -L e2e

# Only what the sanitized unit tests run is built a second time.
PENNOXA_BUILD_DIR="$root/build-sanitize" PENNOXA_BUILD_TARGETS="unit_tests single_instance_helper" \
  "$root/scripts/build.sh" \
  -DPENNOXA_SANITIZE=ON -DPENNOXA_BUILD_HOST=OFF -DPENNOXA_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
# LeakSanitizer stays on: the unit tests leak nothing, Qt's plugins included, so no suppression is needed.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure --timeout 300 -j "$(nproc)" -L unit

# Every reader of outside input, fuzzed for a bounded time from its seed corpus.
"$root/scripts/fuzz.sh" 30
