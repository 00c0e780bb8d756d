#!/usr/bin/env bash
# Configures and builds into build/ (or build-asan/ with --asan).
# NOCT_WERROR=ON in the environment makes compiler warnings errors (CI sets it).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
dir="$top/build"; extra=()
if [ "${1:-}" = "--asan" ]; then
  dir="$top/build-asan"; extra=(-DNOCT_SANITIZE=ON -DNOCT_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
fi
cmake -S "$top" -B "$dir" -G Ninja -DNOCT_WERROR="${NOCT_WERROR:-OFF}" "${extra[@]}" >/dev/null
jobs=$(nproc)
cmake --build "$dir" -j "$jobs"
