#!/usr/bin/env bash
# From the setup's last byte to the setup's start: the built installer, in
# update mode, downloads a signed setup of each size from a local server that
# notes when it handed over the last byte; the setup's first command notes
# its own start, then what the installer holds in memory while it runs.
# Prints per size last_byte_to_setup_start_ms (median of RUNS) and
# setup_memory_held_mb (the sealed memory file) and installer_rss_mb.
# usage: bench/setup-start.sh [MB...]   (default 30 300; RUNS=3)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${MI_SETUP_START_X:-}" ]; then
  scripts/build.sh demo --target mini-installer
  MI_SETUP_START_X=1 exec scripts/xvfb.sh "$0" "$@"
fi
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(30 300)
runs=${RUNS:-3}
bin=build/demo
# The demo keys the build made (or found) outside the checkout.
pki=$(sed -n 's/^MI_DEMO_PKI_DIR:PATH=//p' "$bin/CMakeCache.txt")
work=$(mktemp -d /tmp/mi-setup-start-XXXXXX)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
mkdir -m 700 "$work/runtime"
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

for mb in "${sizes[@]}"; do
  # The first command notes the time; the rest pads the setup to its size
  # and is never read.
  {
    printf '#!/bin/sh\ndate +%%s%%N > %s/started\n' "$work"
    printf 'for f in /proc/$PPID/fd/*; do case $(readlink "$f") in /memfd:setup*) stat -L -c %%s "$f";; esac; done > %s/held\n' "$work"
    printf 'grep VmRSS /proc/$PPID/status > %s/rss\nexit 0\n' "$work"
    head -c $((mb * 1048576)) /dev/zero | tr '\0' '#'
  } > "$work/setup"
  bash tools/sign-setup.sh "$work/setup" "$work/setup.signed" "$pki/codesign-signer.pem" "$pki/codesign-signer.key"
  python3 bench/last_byte_server.py "$work/setup.signed" > "$work/server.out" &
  server_pid=$!
  for _ in $(seq 1 100); do grep -q '^port=' "$work/server.out" && break; sleep 0.1; done
  port=$(sed -n 's/^port=//p' "$work/server.out")
  waits=()
  for _ in $(seq "$runs"); do
    rm -f "$work/started"
    # Its analytics and ads find no services here; their warnings are not the point.
    XDG_RUNTIME_DIR=$work/runtime "$bin/mini-installer" /update "http://127.0.0.1:$port/setup.exe" 3.1 0 2>"$work/installer.err" &
    installer_pid=$!
    window=$(xdotool search --sync --onlyvisible --pid "$installer_pid" 2>/dev/null | head -n1)
    sleep 0.5
    xdotool mousemove --window "$window" 270 152 click 1
    wait "$installer_pid" || { echo "setup-start: the installer failed" >&2; exit 1; }
    [ -f "$work/started" ] || { echo "setup-start: the setup did not start" >&2; exit 1; }
    last=$(sed -n 's/^last_byte_ns=//p' "$work/server.out" | tail -n1)
    waits+=("$(awk -v s="$(cat "$work/started")" -v l="$last" 'BEGIN {printf "%.1f", (s - l) / 1e6}')")
  done
  kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=""
  echo "setup_${mb}mb_last_byte_to_setup_start_ms: ${waits[*]}"
  echo "last_byte_to_setup_start_ms_${mb}mb=$(printf '%s\n' "${waits[@]}" | median)"
  echo "setup_memory_held_mb_${mb}mb=$(awk '{printf "%.1f", $1 / 1048576}' "$work/held")"
  echo "installer_rss_mb_${mb}mb=$(awk '{printf "%.1f", $2 / 1024}' "$work/rss")"
done
