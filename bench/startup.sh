#!/usr/bin/env bash
# Start-up: time from process start to the first mapped window, for the
# installer with every side feature at work (a co-branded copy, its ads,
# analytics and identity against the local maker services), for a bare wx
# frame of the same size, and for a frame with the text any real page shows
# (bench/text_frame.cpp: a picture, a bold heading, two check boxes and a
# button), run in turn under one private Xvfb and timed the same way.
# Prints the medians, startup_ratio_vs_bare_frame=<installer / bare> and
# startup_ratio_vs_text_frame=<installer / text frame>, the yardstick that
# tells our own overhead from the toolkit's text, and the median of each
# run's own ratio to the text frame run after it; then the same for the CPU
# time used by the map, of all threads and of the UI thread alone.
# usage: bench/startup.sh [RUNS] [INSTALLER]
#   RUNS (default 10) of each; INSTALLER (default build/demo/mini-installer)
#   measures another build, such as the one before a change.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
source_installer=${2:-build/demo/mini-installer}
# The maker services take the demo ports, which the end-to-end tests use too.
if [ -z "${MI_STARTUP_LOCKED:-}" ]; then
  scripts/build.sh demo --target mini-installer maker-services cobrand bench_first_window bench_bare_frame bench_text_frame
  MI_STARTUP_LOCKED=1 exec flock /tmp/mi-demo-ports.lock scripts/xvfb.sh "$0" "$@"
fi
bin=build/demo
work=$(mktemp -d /tmp/mi-startup-XXXXXX)
services_pid=""
cleanup() {
  [ -n "$services_pid" ] && kill "$services_pid" 2>/dev/null && wait "$services_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

"$bin/tools/cobrand/cobrand" --company-name "Acme & Co" --cobrand-id acme-7 \
  --company-url https://acme.example/ --logo tests/fixtures/partner-logo.png \
  "$source_installer" "$work/acme-installer" >/dev/null

"$bin/tools/maker-services/maker-services" --download-rate 0 --ads ok >"$work/services.out" 2>&1 &
services_pid=$!
for _ in $(seq 1 100); do
  grep -q '^maker-services ready' "$work/services.out" && break
  kill -0 "$services_pid" 2>/dev/null || { cat "$work/services.out" >&2; exit 1; }
  sleep 0.1
done
grep -q '^maker-services ready' "$work/services.out" || { echo "startup: maker-services did not start" >&2; exit 1; }

# The installer's temporary folders of the runs (each one is ended) stay in
# the benchmark's own runtime folder.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

installer() { "$bin/bench/bench_first_window" " Installation" "$work/acme-installer"; }
bare() { "$bin/bench/bench_first_window" "Bare Frame" "$bin/bench/bench_bare_frame"; }
text() { "$bin/bench/bench_first_window" "Text Frame" "$bin/bench/bench_text_frame"; }
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

bare >/dev/null && text >/dev/null && installer >/dev/null  # warms the file cache for all three
# Each run prints its wall milliseconds, then the CPU milliseconds of all its
# threads and of its first (the UI) thread by the time of the map.
b=() t=() i=()
for _ in $(seq "$runs"); do
  b+=("$(bare)")
  t+=("$(text)")
  i+=("$(installer)")
done
field() { # column, runs...
  local n=$1
  shift
  printf '%s\n' "$@" | awk -v c="$n" '{print $c}'
}
medians() { field "$@" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }
mb=$(medians 1 "${b[@]}")
mt=$(medians 1 "${t[@]}")
mi=$(medians 1 "${i[@]}")
echo "bare_frame_ms: $(field 1 "${b[@]}" | tr '\n' ' ')"
echo "text_frame_ms: $(field 1 "${t[@]}" | tr '\n' ' ')"
echo "installer_ms: $(field 1 "${i[@]}" | tr '\n' ' ')"
echo "bare_frame_median_ms=$mb"
echo "text_frame_median_ms=$mt"
echo "installer_median_ms=$mi"
echo "startup_ratio_vs_bare_frame=$(ratio "$mi" "$mb")"
echo "startup_ratio_vs_text_frame=$(ratio "$mi" "$mt")"
# Each installer run against the text frame started right after it: another
# process's work on a shared machine moves both alike.
paired=$(paste <(field 1 "${i[@]}") <(field 1 "${t[@]}") | awk '{print $1 / $2}' | median)
echo "startup_paired_ratio_vs_text_frame=$(ratio "$paired" 1)"
# The CPU time to the map: the same comparison. It is read just after the
# map, so it also holds what the program did in between.
ct=$(medians 2 "${t[@]}")
ci=$(medians 2 "${i[@]}")
ut=$(medians 3 "${t[@]}")
ui=$(medians 3 "${i[@]}")
echo "text_frame_cpu_median_ms=$ct ui_thread=$ut"
echo "installer_cpu_median_ms=$ci ui_thread=$ui"
echo "startup_cpu_ratio_vs_text_frame=$(ratio "$ci" "$ct")"
echo "startup_ui_thread_cpu_ratio_vs_text_frame=$(ratio "$ui" "$ut")"
