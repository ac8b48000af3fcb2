#!/usr/bin/env bash
# Time from start to a visible wizard window for two builds of the installer,
# run alternately under one private Xvfb; prints the medians and their ratio.
# usage: bench/window-start.sh BEFORE_BINARY AFTER_BINARY [RUNS]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 BEFORE AFTER [RUNS]" >&2; exit 2; }
if [ -z "${DISPLAY:-}" ]; then
  exec "$(dirname "$0")/../scripts/xvfb.sh" "$0" "$@"
fi
before=$1 after=$2 runs=${3:-15}

one_run() {
  local start end pid
  start=$(date +%s%N)
  "$1" >/dev/null 2>&1 &
  pid=$!
  xdotool search --sync --onlyvisible --name 'Installation$' >/dev/null
  end=$(date +%s%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo $(( (end - start) / 1000000 ))
}

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

one_run "$after" >/dev/null  # warms the caches for both
b=() a=()
for _ in $(seq "$runs"); do
  b+=("$(one_run "$before")")
  a+=("$(one_run "$after")")
done
mb=$(printf '%s\n' "${b[@]}" | median)
ma=$(printf '%s\n' "${a[@]}" | median)
echo "window start, median of $runs runs: before ${mb} ms, after ${ma} ms, ratio $(awk -v a="$ma" -v b="$mb" 'BEGIN {printf "%.3f", a / b}')"
