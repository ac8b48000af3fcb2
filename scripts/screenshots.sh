#!/usr/bin/env bash
# Takes screenshots of both start pages of the wizard under a private Xvfb:
# docs/wizard-normal.png and docs/wizard-update.png.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != "--on-display" ]; then
  scripts/install-deps.sh
  scripts/build.sh demo --target mini-installer
  exec scripts/xvfb.sh "$0" --on-display
fi

mkdir -p docs
shoot() {
  local out=$1
  shift
  build/demo/mini-installer "$@" &
  local pid=$!
  local id=""
  for _ in $(seq 1 100); do
    id=$(xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  if [ -z "$id" ]; then
    kill "$pid" 2>/dev/null || true
    echo "screenshots: the wizard did not show" >&2
    exit 1
  fi
  sleep 1  # let it paint
  import -window "$id" "$out"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "screenshots: $out"
}
shoot docs/wizard-normal.png
shoot docs/wizard-update.png /update http://127.0.0.1:24080/setup.exe 3.1 0
