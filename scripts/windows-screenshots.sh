#!/usr/bin/env bash
# Takes screenshots of the Windows wizard under wine on a private Xvfb: the
# start page (docs/windows-wizard-normal.png), the update page
# (docs/windows-wizard-update.png) and the download page with an ad of the
# local maker services (docs/windows-wizard-ads.png), which holds the demo
# ports' lock while maker-services runs.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != "--on-display" ]; then
  scripts/install-deps.sh
  scripts/install-deps.sh windows
  scripts/build.sh windows --target mini-installer demo-setup-signed
  scripts/build.sh demo --target maker-services
  exec scripts/xvfb.sh "$0" --on-display
fi

mkdir -p docs
# A prefix of its own, whose wine session it may end.
prefix=$PWD/build/windows/wineprefix-screenshots
title="Merquill for Cartora Installation"
run=$(mktemp -d)
installer_pid=""
services_pid=""
# The installer runs as wine's child of the runner script: both are ended by id.
stop_installer() {
  [ -n "$installer_pid" ] || return 0
  for child in $(ps -o pid= --ppid "$installer_pid"); do kill "$child" 2>/dev/null || true; done
  kill "$installer_pid" 2>/dev/null || true
  wait "$installer_pid" 2>/dev/null || true
  installer_pid=""
}
cleanup() {
  stop_installer
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  [ -n "$services_pid" ] && kill "$services_pid" 2>/dev/null || true
  rm -rf "$run"
}
trap cleanup EXIT

# Starts the installer with the given arguments; sets installer_pid and window.
# Under wine it now and then never shows its window (its hardware id's WMI
# query does not return): then the session ends and it starts again.
start() { # title, arguments...
  local shown=$1
  shift
  window=""
  for attempt in 1 2 3; do
    MI_DEMO_DATA="Z:${run//\//\\}" scripts/wine-run.sh "$prefix" build/windows/mini-installer.exe "$@" &
    installer_pid=$!
    # wine's first start in a prefix makes it, which takes a while
    for _ in $(seq 1 900); do
      window=$(xdotool search --onlyvisible --name "^$shown\$" 2>/dev/null | head -n1 || true)
      [ -n "$window" ] && return 0
      sleep 0.1
    done
    echo "screenshots: no wizard window after 90 s (attempt $attempt)" >&2
    stop_installer
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  done
  echo "screenshots: the wizard did not show" >&2
  exit 1
}
shoot() {
  sleep 1  # let it paint
  import -window "$window" "$1"
  stop_installer
  echo "screenshots: $1"
}

start "$title"
shoot docs/windows-wizard-normal.png
start "Update - Merquill for Cartora" /update https://localhost:24443/download/merquill-setup.exe 3.1 0
shoot docs/windows-wizard-update.png

# The download page: maker-services on the demo ports serving the Windows
# setup, paced so the download outlasts the shot.
exec 9>/tmp/mi-demo-ports.lock
flock 9
services_out=$run/services.out
build/demo/tools/maker-services/maker-services --download-rate 20000 \
  --setup-file build/windows/tools/merquill-setup.exe >"$services_out" 2>&1 &
services_pid=$!
for _ in $(seq 1 100); do
  grep -q '^maker-services ready' "$services_out" && break
  sleep 0.1
done
http_port=$(sed -n 's/^maker-services ready .*http=\([0-9]*\).*/\1/p' "$services_out")
start "$title"
for point in "60 249" "60 269" "270 320"; do  # both agreement boxes, then Proceed
  xdotool mousemove --window "$window" $point click 1
  sleep 0.3
done
for _ in $(seq 1 300); do
  curl -s "http://127.0.0.1:$http_port/control/ads" | grep -q 'beacons=[1-9]' && break
  sleep 0.1
done
sleep 3  # a few percent into the download
shoot docs/windows-wizard-ads.png
