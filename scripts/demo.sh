#!/usr/bin/env bash
# Installs what is needed, builds, starts the local maker services and runs
# the installer on this desktop.
#   demo.sh [installer args]   the normal road: the wizard installs and starts demo-app
#   demo.sh update             the update road: the installed demo-app starts the
#                              installer in update mode, which closes and replaces it
#   demo.sh windows [update]   the same roads with the Windows installer, demo-setup.exe
#                              and demo-app.exe under wine (build/windows)
# DEMO_DOWNLOAD_SECONDS (default 15, 0 for full speed) paces the setup download
# so the progress and the promotion can be watched. DEMO_ADS=off keeps the ad
# server's zone page empty, so the built-in promo pictures show instead of ads.
# DEMO_INSTALLER runs another installer file, such as a partner's branded copy.
set -euo pipefail
cd "$(dirname "$0")/.."
windows=""
if [ "${1:-}" = windows ]; then
  windows=1
  shift
fi
scripts/install-deps.sh
# Only what the demo runs; the tests build with scripts/test.sh.
if [ -n "$windows" ]; then
  scripts/install-deps.sh windows
  scripts/build.sh windows --target mini-installer demo-app demo-setup-signed
  scripts/build.sh demo --target maker-services
else
  scripts/build.sh demo --target mini-installer maker-services demo-app demo-setup demo-setup-signed
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "demo: no display. Run this in a desktop session, or under Xvfb: scripts/xvfb.sh scripts/demo.sh" >&2
  exit 2
fi
bin=build/demo
setup=$bin/tools/demo-setup/merquill-setup.exe
[ -z "$windows" ] || setup=build/windows/tools/merquill-setup.exe
[ -f "$setup" ] || echo "demo: $setup is missing (is tools/sign-setup.sh there?); downloads will fail" >&2

# The maker services, on their fixed demo ports, for as long as this script runs.
seconds=${DEMO_DOWNLOAD_SECONDS:-15}
rate=0
if [ "$seconds" -gt 0 ] && [ -f "$setup" ]; then
  rate=$(( $(stat -c %s "$setup") / seconds + 1 ))
fi
services_out=$(mktemp)
"$bin/tools/maker-services/maker-services" --download-rate "$rate" --ads "${DEMO_ADS:-ok}" --setup-file "$setup" \
  >"$services_out" 2>&1 &
services_pid=$!
trap 'kill "$services_pid" 2>/dev/null || true; rm -f "$services_out"' EXIT
trap 'exit 130' INT TERM
for _ in $(seq 1 100); do
  grep -q '^maker-services ready' "$services_out" && break
  kill -0 "$services_pid" 2>/dev/null || { cat "$services_out" >&2; exit 1; }
  sleep 0.1
done
echo "demo: $(head -n1 "$services_out")"

if [ -n "$windows" ]; then
  # The installer demo-app.exe starts when asked to look for updates.
  installer=$PWD/build/windows/mini-installer.exe
  export MI_DEMO_INSTALLER="Z:${installer//\//\\}"
  # The build folder's own wine prefix; the demo programs keep their logs
  # and the installed application in a folder both sides can read.
  prefix=$PWD/build/windows/wineprefix
  data=$PWD/build/windows/demo-data
  mkdir -p "$data"
  export MI_DEMO_DATA="Z:${data//\//\\}"
  wine_run() { scripts/wine-run.sh "$prefix" "$@"; }
  if [ "${1:-}" != update ]; then
    wine_run "${DEMO_INSTALLER:-build/windows/mini-installer.exe}" "$@"
    exit
  fi
  app="$data/Merquill Apps/Cartora Manager/Cartora_Manager.exe"
  if [ ! -f "$app" ]; then
    echo "demo: installing demo-app.exe first"
    wine_run build/windows/tools/merquill-setup.exe /VERYSILENT
  fi
  # demo-app.exe starts the installer at once and closes when it is asked to;
  # the run ends when the programs under wine have (close the new
  # application's window to finish).
  wine_run "$app" --update-now || true
  echo "demo: waiting for the installer and the updated application under wine"
  WINEPREFIX=$prefix wineserver -w
  exit
fi

# The installer demo-app starts when asked to look for updates.
export MI_DEMO_INSTALLER=$PWD/$bin/mini-installer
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
