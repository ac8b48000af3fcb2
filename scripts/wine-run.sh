#!/usr/bin/env bash
# Runs a Windows program under wine in a private prefix (the build folder's),
# made the first time under a lock, so parallel tests never make it twice:
#   scripts/wine-run.sh PREFIX PROGRAM.exe [ARGS...]
# The programs of one test run share the prefix's wineserver (scripts/test.sh
# keeps it up for the run and ends it after).
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No Gecko or Mono: a fresh prefix would otherwise offer to download them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ ! -f "$prefix/mi-ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -f "$prefix/mi-ready" ]; then
    rm -rf "$prefix"
    wine wineboot -i >/dev/null 2>&1 || { echo "wine-run.sh: wineboot failed in $prefix" >&2; exit 1; }
    touch "$prefix/mi-ready"
  fi
  exec 9>&-
fi
# Windows programs end their lines with CR LF; the Linux side (ctest reading
# a test program's list of tests, above all) reads LF. The program's exit
# code is the pipeline's.
wine "$@" | sed 's/\r$//'
