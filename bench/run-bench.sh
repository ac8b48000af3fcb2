#!/usr/bin/env bash
# Builds and runs the benchmarks: the download against a local nginx, and the
# analytics send calls against a stalled collect endpoint (by hand, not in CI).
# "run-bench.sh sealed [MB]": the cost of the sealed setup copy beside the check.
# "run-bench.sh setup-start [MB...]": the built installer from the setup's last
# byte to its start (last_byte_to_setup_start_ms), and the memory it holds
# while the setup runs (bench/setup-start.sh; 30 and 300 MiB by default).
# "run-bench.sh windows [PART...]": the Windows waits under wine against their
# yardsticks (bench/windows-bench.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = sealed ]; then
  scripts/build.sh demo --target bench_sealed_image
  exec build/demo/bench/bench_sealed_image "${2:-300}" tools/sign-setup.sh
fi
if [ "${1:-}" = windows ]; then
  shift
  exec bench/windows-bench.sh "$@"
fi
if [ "${1:-}" = setup-start ]; then
  shift
  exec bench/setup-start.sh "$@"
fi
if ! command -v nginx >/dev/null && [ ! -x /usr/sbin/nginx ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends nginx-light curl >/dev/null
fi
scripts/build.sh demo --target bench_download bench_analytics
build/demo/bench/bench_download
build/demo/bench/bench_analytics
