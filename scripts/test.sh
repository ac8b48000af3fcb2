#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test under a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh demo
cd build/demo
../../scripts/xvfb.sh ctest --output-on-failure -j "$(nproc)" "$@"
