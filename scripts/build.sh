#!/usr/bin/env bash
# Configures and builds into build/ (or build-asan/ with --asan): every target,
# or only the targets named after the option (e.g. build.sh noctivane mkdata).
# NOCT_WERROR=ON in the environment makes compiler warnings errors (CI sets it);
# CMAKE_BUILD_PARALLEL_LEVEL sets the number of build jobs (default: all cores).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
dir="$top/build"; extra=()
if [ "${1:-}" = "--asan" ]; then
  shift
  dir="$top/build-asan"; extra=(-DNOCT_SANITIZE=ON -DNOCT_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
fi
cmake -S "$top" -B "$dir" -G Ninja -DNOCT_WERROR="${NOCT_WERROR:-OFF}" "${extra[@]}" >/dev/null
targets=()
if (($#)); then targets=(--target "$@"); fi
cmake --build "$dir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
