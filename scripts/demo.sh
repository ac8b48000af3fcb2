#!/usr/bin/env bash
# Installs what is needed, builds, starts the local maker services and runs
# the installer on this desktop. "demo.sh update" shows the update road: the
# installed demo application starts the installer in update mode.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh demo
if [ -z "${DISPLAY:-}" ]; then
  echo "demo: no display. Run this in a desktop session, or under Xvfb: scripts/xvfb.sh scripts/demo.sh" >&2
  exit 2
fi
bin=build/demo
"$bin/mini-installer" "$@"
