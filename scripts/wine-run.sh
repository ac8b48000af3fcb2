#!/usr/bin/env bash
# Runs a Windows program under wine in a private prefix (the build folder's),
# made the first time under a lock, so parallel tests never make it twice:
#   scripts/wine-run.sh PREFIX PROGRAM.exe [ARGS...]
#   scripts/wine-run.sh PREFIX     (only makes the prefix)
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No Gecko or Mono: a fresh prefix would otherwise offer to download them.
# No sound drivers: a message box's sound loads them, and their threads then
# hold up the program's end by some ten seconds.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d}
# The marker names the prefix's settings; a prefix made with older ones is
# made again.
ready=$prefix/mi-ready-2
if [ ! -f "$ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -f "$ready" ]; then
    rm -rf "$prefix"
    wine wineboot -i >/dev/null 2>&1 || { echo "wine-run.sh: wineboot failed in $prefix" >&2; exit 1; }
    # A crash ends the program with its backtrace on standard error. With a
    # display, wine's debugger would otherwise show a dialog and wait for a
    # click that never comes: a test would hang until its time-out.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 ||
      { echo "wine-run.sh: the crash dialog cannot be turned off in $prefix" >&2; exit 1; }
    # Its server ends, so that the one started below is the run's.
    wineserver -w
    touch "$ready"
  fi
  exec 9>&-
fi
[ $# -gt 0 ] || exit 0
# The programs of a test run share one wineserver: it stays up 10 s after the
# last one ends, so the next program does not start another. Exit code 2: one
# is up already. A server it starts keeps neither of our streams.
wineserver -p10 >/dev/null 2>&1 || true
# Windows programs end their lines with CR LF; the Linux side (ctest reading
# a test program's list of tests, above all) reads LF. Both streams go to
# files first: wine's own background processes (the server, explorer,
# services) inherit them and outlive the program, so a pipe would stay open
# after it ends, and the caller would wait for the whole run.
output=$(mktemp /tmp/mi-wine-run-XXXXXX)
errors=$(mktemp /tmp/mi-wine-run-XXXXXX)
trap 'rm -f "$output" "$errors"' EXIT
# MI_WINE_RUN_LIMIT (seconds; tests set it well below ctest's time-out): a
# program still running then has its threads' backtraces written and is
# ended, so a hang shows where it hangs and what it printed so far. The
# report also goes to a file in MI_WINE_RUN_REPORTS, where set, for a caller
# that runs the test again.
limit=${MI_WINE_RUN_LIMIT:-0}
rc=0
if [ "$limit" -le 0 ]; then
  wine "$@" >"$output" 2>"$errors" || rc=$?
  sed 's/\r$//' "$output"
  sed 's/\r$//' "$errors" >&2
  exit "$rc"
fi
# In the background a program ignores the terminal's interrupt: the script
# passes an interrupt or a termination on.
wine "$@" >"$output" 2>"$errors" &
program_pid=$!
watchdog_pid=""
trap 'kill "$program_pid" ${watchdog_pid:+"$watchdog_pid"} 2>/dev/null; exit 130' INT
trap 'kill "$program_pid" ${watchdog_pid:+"$watchdog_pid"} 2>/dev/null; exit 143' TERM
(
  sleep "$limit" &
  sleep_pid=$!
  trap 'kill "$sleep_pid" 2>/dev/null; exit 0' TERM
  wait "$sleep_pid"
  kill -0 "$program_pid" 2>/dev/null || exit 0
  name=$(basename "$1")
  report=$(mktemp /tmp/mi-wine-hang-XXXXXX)
  {
    echo "wine-run.sh: $name still ran after $limit s; its threads:"
    # winedbg names the process by its file name ('name.exe'); each call is
    # bounded, for a wine that no longer answers.
    id=$(timeout 20 winedbg --command "info proc" 2>/dev/null | tr -d '\r' |
      awk -v n="'$name'" '$NF == n && !found { print $1; found = 1 }')
    if [ -n "$id" ]; then
      printf 'attach 0x%s\nbt all\ndetach\nquit\n' "$id" | timeout 40 winedbg 2>&1 | tr -d '\r' |
        awk -v n="\\$name)" '/^Backtracing for thread/ { keep = index($0, n) > 0 } keep' | head -400
    else
      echo "(wine lists no such process)"
    fi
  } >"$report"
  cat "$report" >>"$errors"
  if [ -n "${MI_WINE_RUN_REPORTS:-}" ]; then
    mkdir -p "$MI_WINE_RUN_REPORTS"
    { echo "== $*"; sed 's/\r$//' "$output"; sed 's/\r$//' "$errors"; } >"$MI_WINE_RUN_REPORTS/$(basename "$report")"
  fi
  rm -f "$report"
  kill "$program_pid" 2>/dev/null
  sleep 5
  kill -KILL "$program_pid" 2>/dev/null
) >/dev/null 2>&1 &
watchdog_pid=$!
wait "$program_pid" || rc=$?
kill "$watchdog_pid" 2>/dev/null || true
wait "$watchdog_pid" 2>/dev/null || true
sed 's/\r$//' "$output"
sed 's/\r$//' "$errors" >&2
exit "$rc"
