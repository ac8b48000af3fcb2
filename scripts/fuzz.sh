#!/usr/bin/env bash
# Runs every fuzz target of build/fuzz from its seeds in fuzz/corpus/<name>
# for SECONDS each (default 30); what a run adds to the corpus stays in
# build/fuzz/corpus/<name>, so longer runs carry on where the last stopped.
#   fuzz.sh [SECONDS] [NAME...]    e.g. fuzz.sh 3600 reg_file
# A failing input is kept in build/fuzz/findings/ and ends the run with 1.
# Targets run side by side, one a core (MI_FUZZ_JOBS to change that); each
# still gets its whole SECONDS.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
bin=build/fuzz/fuzz
[ -d "$bin" ] || { echo "fuzz.sh: no $bin; build it first: scripts/build.sh fuzz --target fuzz_targets" >&2; exit 2; }
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for exe in "$bin"/fuzz_*; do
    [ -x "$exe" ] && [ -f "$exe" ] && names+=("${exe##*/fuzz_}")
  done
fi
mkdir -p build/fuzz/findings
jobs=${MI_FUZZ_JOBS:-$(nproc)}

run_target() { # name: exits non-zero when the target found something
  local name=$1 work=build/fuzz/corpus/$1
  mkdir -p "$work"
  local seeds=(fuzz/corpus/"$name")
  [ -d "$bin/seeds/$name" ] && seeds+=("$bin/seeds/$name")
  "$bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix=build/fuzz/findings/"$name"- "$work" "${seeds[@]}" \
    >"build/fuzz/$name.log" 2>&1
}

declare -A running=()
failed=()
reap() { # waits for one target to end and reports it
  local pid rc=0 name
  wait -n -p pid || rc=$?
  name=${running[$pid]}
  unset "running[$pid]"
  if [ "$rc" -ne 0 ]; then
    tail -n 40 "build/fuzz/$name.log" >&2
    failed+=("$name")
  else
    echo "fuzz.sh: $name: $(grep -E '^stat::number_of_executed_units' "build/fuzz/$name.log" | tail -n 1)"
  fi
}
for name in "${names[@]}"; do
  [ ${#running[@]} -ge "$jobs" ] && reap
  echo "fuzz.sh: $name for $seconds s"
  run_target "$name" &
  running[$!]=$name
done
while [ ${#running[@]} -gt 0 ]; do reap; done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: failed: ${failed[*]} (inputs in build/fuzz/findings/)" >&2
  exit 1
fi
