#!/usr/bin/env bash
# Builds everything and runs every test. With --asan: the sanitizer pass, the
# tests of the code that takes outside input and owns memory (the list is in
# CMakeLists.txt) under AddressSanitizer + UBSan.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh" "$@"
dir="$top/build"; [ "${1:-}" = "--asan" ] && dir="$top/build-asan"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The longest tests first, from the last run's costs or, in a new build
# folder, from the costs kept in tests/cost-data.txt.
costs="$dir/Testing/Temporary/CTestCostData.txt"
if [ ! -s "$costs" ] && [ -s "$top/tests/cost-data.txt" ]; then
  mkdir -p "$(dirname "$costs")"
  cp "$top/tests/cost-data.txt" "$costs"
fi
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600
