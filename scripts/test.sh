#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test under a private Xvfb;
# then the checked builds: every suite under AddressSanitizer with
# UndefinedBehaviorSanitizer, the threaded suites under ThreadSanitizer, and
# each fuzz target for a short time from its seeds. Extra arguments go to
# every ctest run (e.g. scripts/test.sh -L net).
#   MI_TEST_STAGES   which stages, in order (default: all of "demo asan tsan fuzz")
#   MI_FUZZ_SECONDS  how long each fuzz target runs (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
stages=${MI_TEST_STAGES:-demo asan tsan fuzz}
jobs=$(nproc)

timed() {
  local what=$1 start=$SECONDS
  shift
  "$@"
  echo "test.sh: $what took $((SECONDS - start)) s"
}

suites() {
  local preset=$1
  shift
  (cd "build/$preset" && ../../scripts/sanitizer-env.sh ../../scripts/xvfb.sh \
    ctest --output-on-failure -j "$jobs" "$@")
}

for stage in $stages; do
  case $stage in
    demo)
      timed "demo build" scripts/build.sh demo
      timed "demo tests" suites demo "$@" ;;
    asan)
      timed "asan build" scripts/build.sh asan
      timed "asan tests" suites asan "$@" ;;
    tsan)
      # The transport's workers, the flows and the UI loop they hand results
      # to; wx and GTK are not built for TSan, so the window suites stay out.
      timed "tsan build" scripts/build.sh tsan --target net_tests unit_tests flow_tests
      timed "tsan tests" suites tsan -L '^(net|unit)$' "$@" ;;
    fuzz)
      timed "fuzz build" scripts/build.sh fuzz --target fuzz_targets
      timed "fuzz runs" scripts/fuzz.sh "${MI_FUZZ_SECONDS:-20}" ;;
    *)
      echo "test.sh: unknown stage '$stage' (demo asan tsan fuzz)" >&2
      exit 2 ;;
  esac
done
