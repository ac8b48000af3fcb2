#!/usr/bin/env bash
# Configures and builds a preset (default: demo) into build/<preset>.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-demo}
shift || true
. scripts/compiler-cache.sh
# The Windows build's third-party libraries: built once, then found cached.
if [ "$preset" = windows ]; then
  scripts/windows-deps.sh >/dev/null
fi
if [ ! -f "build/$preset/CMakeCache.txt" ]; then
  cmake --preset "$preset" "${MI_CACHE_LAUNCHER[@]}" >/dev/null
fi
cmake --build "build/$preset" -j "$(nproc)" "$@"
