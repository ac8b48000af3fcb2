#!/usr/bin/env bash
# Installs what is needed, builds, starts the local maker services and runs
# the installer on this desktop.
#   demo.sh [installer args]   the normal road: the wizard installs and starts demo-app
#   demo.sh update             the update road: the installed demo-app starts the
#                              installer in update mode, which closes and replaces it
# DEMO_DOWNLOAD_SECONDS (default 15, 0 for full speed) paces the setup download
# so the progress and the promotion can be watched. DEMO_ADS=off keeps the ad
# server's zone page empty, so the built-in promo pictures show instead of ads.
# DEMO_INSTALLER runs another installer file, such as a partner's branded copy.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Only what the demo runs; the tests build with scripts/test.sh.
scripts/build.sh demo --target mini-installer maker-services demo-app demo-setup demo-setup-signed
if [ -z "${DISPLAY:-}" ]; then
  echo "demo: no display. Run this in a desktop session, or under Xvfb: scripts/xvfb.sh scripts/demo.sh" >&2
  exit 2
fi
bin=build/demo
setup=$bin/tools/demo-setup/merquill-setup.exe
[ -f "$setup" ] || echo "demo: $setup is missing (is tools/sign-setup.sh there?); downloads will fail" >&2

# The maker services, on their fixed demo ports, for as long as this script runs.
seconds=${DEMO_DOWNLOAD_SECONDS:-15}
rate=0
if [ "$seconds" -gt 0 ] && [ -f "$setup" ]; then
  rate=$(( $(stat -c %s "$setup") / seconds + 1 ))
fi
services_out=$(mktemp)
"$bin/tools/maker-services/maker-services" --download-rate "$rate" --ads "${DEMO_ADS:-ok}" >"$services_out" 2>&1 &
services_pid=$!
trap 'kill "$services_pid" 2>/dev/null || true; rm -f "$services_out"' EXIT
trap 'exit 130' INT TERM
for _ in $(seq 1 100); do
  grep -q '^maker-services ready' "$services_out" && break
  kill -0 "$services_pid" 2>/dev/null || { cat "$services_out" >&2; exit 1; }
  sleep 0.1
done
echo "demo: $(head -n1 "$services_out")"

if [ "${1:-}" != "update" ]; then
  "${DEMO_INSTALLER:-$bin/mini-installer}" "$@"
  exit
fi

data=${XDG_DATA_HOME:-$HOME/.local/share}/mini-installer-demo
app="$data/Merquill Apps/Cartora Manager/Cartora_Manager.exe"
if [ ! -x "$app" ]; then
  echo "demo: installing demo-app first"
  "$bin/tools/demo-setup/demo-setup" /VERYSILENT
fi
log=$data/demo-app.log
before=$( [ -f "$log" ] && wc -l <"$log" || echo 0)
# demo-app starts the installer at once and closes when it is asked to.
"$app" --update-now || true
installer_pid=$(tail -n +"$((before + 1))" "$log" | sed -n 's/.* installer pid=\([0-9]*\)$/\1/p' | tail -n1)
if [ -n "$installer_pid" ]; then
  echo "demo: waiting for the installer (pid $installer_pid) to finish the update"
  while kill -0 "$installer_pid" 2>/dev/null; do sleep 1; done
fi
