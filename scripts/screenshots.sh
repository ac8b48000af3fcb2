#!/usr/bin/env bash
# Takes screenshots of the wizard under a private Xvfb: both start pages
# (docs/wizard-normal.png, docs/wizard-update.png) and the download page with
# the ads of the local maker services (docs/wizard-ads.png). The last one uses
# the demo ports, so it holds their lock while maker-services runs.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != "--on-display" ]; then
  scripts/install-deps.sh
  scripts/build.sh demo --target mini-installer maker-services demo-setup-signed
  exec scripts/xvfb.sh "$0" --on-display
fi

mkdir -p docs
bin=build/demo
# A private home: the download road must leave nothing in the user's folders.
home=$(mktemp -d)
installer_pid=""
services_pid=""
cleanup() {
  [ -n "$installer_pid" ] && kill "$installer_pid" 2>/dev/null || true
  [ -n "$services_pid" ] && kill "$services_pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

# Starts the installer with the given arguments; sets installer_pid and window.
start() {
  HOME=$home XDG_DATA_HOME= "$bin/mini-installer" "$@" &
  installer_pid=$!
  window=""
  for _ in $(seq 1 100); do
    window=$(xdotool search --sync --onlyvisible --pid "$installer_pid" 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    echo "screenshots: the wizard did not show" >&2
    exit 1
  fi
}
shoot() {
  sleep 1  # let it paint
  import -window "$window" "$1"
  kill "$installer_pid"
  wait "$installer_pid" 2>/dev/null || true
  installer_pid=""
  echo "screenshots: $1"
}

start
shoot docs/wizard-normal.png
start /update http://127.0.0.1:24080/setup.exe 3.1 0
shoot docs/wizard-update.png

# The download page: maker-services on the demo ports, the setup paced so the
# download outlasts the shot.
exec 9>/tmp/mi-demo-ports.lock
flock 9
services_out=$home/services.out
"$bin/tools/maker-services/maker-services" --download-rate 20000 >"$services_out" 2>&1 &
services_pid=$!
for _ in $(seq 1 100); do
  grep -q '^maker-services ready' "$services_out" && break
  sleep 0.1
done
http_port=$(sed -n 's/^maker-services ready .*http=\([0-9]*\).*/\1/p' "$services_out")
start
for point in "60 249" "60 269" "270 320"; do  # both agreement boxes, then Proceed
  xdotool mousemove --window "$window" $point click 1
  sleep 0.3
done
for _ in $(seq 1 100); do
  curl -s "http://127.0.0.1:$http_port/control/ads" | grep -q 'beacons=[1-9]' && break
  sleep 0.1
done
sleep 3  # a few percent into the download
shoot docs/wizard-ads.png
