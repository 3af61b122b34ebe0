#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang into build-fuzz/ and runs each for a bounded
# time from its seed corpus. Fails on the first finding; the input that caused it is kept in
# build-fuzz/findings/. Usage: scripts/fuzz.sh [seconds per target, default 30] [target ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${PENNOXA_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-30}
shift || true

cmake -S "$root/tests/fuzz" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$dir" --parallel "$(nproc)"

if [ $# -eq 0 ]; then
  set -- $(cd "$root/tests/fuzz/corpus" && ls)
fi
mkdir -p "$dir/findings"
for target in "$@"; do
  # New inputs go to a scratch folder; the seeds in the repository stay as they are.
  work="$dir/corpus/$target"
  mkdir -p "$work"
  echo "fuzz: $target for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$dir/${target}_fuzz" "$work" "$root/tests/fuzz/corpus/$target" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$dir/findings/${target}-" 2>"$dir/$target.log"; then
    tail -n 60 "$dir/$target.log" >&2
    echo "fuzz: $target FAILED; the input is in $dir/findings/" >&2
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$dir/$target.log" | tr '\n' ' '
  echo
done
