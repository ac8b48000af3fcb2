#!/usr/bin/env bash
# Configures and builds a preset (default: demo) into build/<preset>.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-demo}
shift || true
[ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
cmake --build "build/$preset" -j "$(nproc)" "$@"
