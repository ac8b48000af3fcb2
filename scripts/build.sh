#!/usr/bin/env bash
# Configures and builds a preset (default: demo) into build/<preset>.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-demo}
shift || true
. scripts/compiler-cache.sh
if [ ! -f "build/$preset/CMakeCache.txt" ]; then
  cmake --preset "$preset" "${MI_CACHE_LAUNCHER[@]}" >/dev/null
fi
cmake --build "build/$preset" -j "$(nproc)" "$@"
