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
# Again when the presets changed: their settings (the service hosts, say)
# live in the cache, which the build alone never rereads.
presets=$(sha256sum CMakePresets.json | cut -d' ' -f1)
stamp=build/$preset/mi-presets.sha256
if [ ! -f "build/$preset/CMakeCache.txt" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$presets" ]; then
  cmake --preset "$preset" "${MI_CACHE_LAUNCHER[@]}" >/dev/null
  echo "$presets" >"$stamp"
fi
cmake --build "build/$preset" -j "$(nproc)" "$@"
