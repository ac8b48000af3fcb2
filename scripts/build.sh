#!/usr/bin/env bash
# Configures and builds a preset (default: demo) into build/<preset>.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-demo}
shift || true
if [ ! -f "build/$preset/CMakeCache.txt" ]; then
  launcher=()
  # ccache, where installed, makes rebuilds of other checkouts cheap.
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake --preset "$preset" "${launcher[@]}" >/dev/null
fi
cmake --build "build/$preset" -j "$(nproc)" "$@"
