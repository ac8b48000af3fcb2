#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the plain build's
# suites, every suite under AddressSanitizer with UndefinedBehaviorSanitizer,
# the threaded suites under ThreadSanitizer, and each fuzz target for a short
# time from its seeds. Extra arguments go to every ctest run (e.g.
# scripts/test.sh -L net).
#   MI_TEST_STAGES   which stages (default: all of "demo asan tsan fuzz windows";
#                    "windows" is the Windows cross build, its suites under wine)
#   MI_FUZZ_SECONDS  how long each fuzz target runs (default 20)
#   MI_TEST_JOBS     tests run at once in a suite (default: four a core; most
#                    of a test's time is spent waiting on servers and timers)
#
# A stage's tests run while the next stage builds, since they leave the cores
# mostly idle; each stage's output is printed whole when it ends, with its
# build and test times, and the run's time comes last.
set -uo pipefail
cd "$(dirname "$0")/.."
run_start=$SECONDS
scripts/install-deps.sh || exit 1
stages=" ${MI_TEST_STAGES:-demo asan tsan fuzz windows} "
for stage in $stages; do
  case $stage in
    demo|asan|tsan|fuzz|windows) ;;
    *) echo "test.sh: unknown stage '$stage' (demo asan tsan fuzz windows)" >&2; exit 2 ;;
  esac
done
if [[ $stages == *" windows "* ]]; then
  scripts/install-deps.sh windows || exit 1
fi
jobs=${MI_TEST_JOBS:-$(($(nproc) * 4))}
logs=$(mktemp -d /tmp/mi-test-XXXXXX)
trap 'rm -rf "$logs"' EXIT
failed=()

wants() { [[ $stages == *" $1 "* ]]; }

build() { # stage, cmake build arguments...
  local stage=$1 start=$SECONDS
  shift
  if scripts/build.sh "$stage" "$@"; then
    echo "test.sh: $stage build took $((SECONDS - start)) s"
  else
    echo "test.sh: $stage build failed after $((SECONDS - start)) s" >&2
    failed+=("$stage build")
    return 1
  fi
}

# Runs one stage's tests in the background; finish_tests prints them.
declare -A test_pid=() test_start=()
start_tests() { # stage, command...
  local stage=$1
  shift
  test_start[$stage]=$SECONDS
  (
    start=$SECONDS
    rc=0
    "$@" || rc=$?
    echo $((SECONDS - start)) >"$logs/$stage.seconds"
    exit $rc
  ) >"$logs/$stage.log" 2>&1 &
  test_pid[$stage]=$!
}
finish_tests() { # stage
  local stage=$1 rc=0
  [ -n "${test_pid[$stage]:-}" ] || return 0
  wait "${test_pid[$stage]}" || rc=$?
  cat "$logs/$stage.log"
  # Their own time, and when they were collected: a stage's tests may end
  # long before the build beside them does.
  local took
  took="$(cat "$logs/$stage.seconds" 2>/dev/null || echo '?') s (collected after $((SECONDS - ${test_start[$stage]})) s)"
  if [ "$rc" -eq 0 ]; then
    echo "test.sh: $stage tests took $took"
  else
    echo "test.sh: $stage tests failed, after $took" >&2
    failed+=("$stage tests")
  fi
  unset "test_pid[$stage]"
}

# The Windows installer's roads (label windows_e2e) are Linux test programs
# of the demo tree; only the windows stage runs them.
suites() { # preset, ctest arguments...
  local preset=$1
  shift
  (cd "build/$preset" && ../../scripts/sanitizer-env.sh ../../scripts/xvfb.sh \
    ctest --output-on-failure -j "$jobs" -LE windows_e2e "$@")
}

make_wine_prefix() {
  wine_prefix_start=$SECONDS
  # The installer's roads have a prefix of their own: each of them ends its
  # wine session.
  { scripts/wine-run.sh "$PWD/build/windows/wineprefix" &&
    scripts/wine-run.sh "$PWD/build/windows/wineprefix-roads"; } >"$logs/wineboot.log" 2>&1 &
  wine_prefix_pid=$!
}
wait_for_wine_prefix() {
  if ! wait "$wine_prefix_pid"; then
    cat "$logs/wineboot.log" >&2
    echo "test.sh: the wine prefix could not be made" >&2
    failed+=("wine prefix")
    return 1
  fi
  echo "test.sh: wine prefix ready, $((SECONDS - wine_prefix_start)) s after it was begun"
}

# The Windows programs under wine, in the build folder's own prefix, with a
# display for their windows; the run's wineserver is ended with it. The
# window tests, which follow the keyboard focus, come after the rest. The
# installer's roads end to end run beside them, driven from the demo tree,
# with a prefix and a display of their own, so no test's window covers the
# wizard they click. Not beside the rest: a test there runs the real
# installer, whose hits and ad fetches would reach the roads' services.
#
# A window test that hangs under wine (now and then in a full run; the cause
# is not known yet) is ended by scripts/wine-run.sh with its threads'
# backtraces, and run once more; the reports are printed at the stage's end.
windows_suites() { # ctest arguments...
  local rc=0
  (cd build/windows && MI_ROADS=${windows_roads:-} MI_ROADS_LOG=$logs/windows-roads.log \
    MI_WINE_RUN_REPORTS=$logs/wine-hangs ../../scripts/xvfb.sh bash -c '
    rc=0 roads_pid=""
    ctest --output-on-failure -j "$0" -LE gui "$@" || rc=$?
    if [ "$MI_ROADS" = roads ]; then
      (cd ../demo && ../../scripts/xvfb.sh ctest --output-on-failure -L windows_e2e "$@") >"$MI_ROADS_LOG" 2>&1 &
      roads_pid=$!
    fi
    ctest --output-on-failure -j "$0" -L gui --repeat until-pass:2 "$@" || rc=$?
    if [ -n "$roads_pid" ]; then
      wait "$roads_pid" || rc=$?
      cat "$MI_ROADS_LOG"
    fi
    exit "$rc"' "$jobs" "$@") || rc=$?
  if compgen -G "$logs/wine-hangs/*" >/dev/null; then
    echo "test.sh: Windows programs that hung, with their threads:"
    cat "$logs"/wine-hangs/*
  fi
  WINEPREFIX=$PWD/build/windows/wineprefix wineserver -k 2>/dev/null || true
  WINEPREFIX=$PWD/build/windows/wineprefix-roads wineserver -k 2>/dev/null || true
  return "$rc"
}

if wants demo && build demo; then
  start_tests demo suites demo "$@"
fi
if wants asan && build asan; then
  finish_tests demo
  start_tests asan suites asan "$@"
fi
# The transport's workers, the flows and the UI loop they hand results to;
# wx and GTK are not built for TSan, so the window suites stay out.
if wants tsan && build tsan --target net_tests unit_tests flow_tests; then
  tsan_built=1
fi
if wants fuzz && build fuzz --target fuzz_targets; then
  fuzz_built=1
fi
# The Windows cross build; its third-party libraries are built once, cached
# outside the checkout (scripts/windows-deps.sh).
# Its wine prefix is made meanwhile: wineboot takes 15 s on a quiet machine
# and over a minute beside the sanitizer tests, longer than ctest allows a
# test program to list its tests.
if wants windows; then
  make_wine_prefix
  if build windows; then
    windows_built=1
    # The roads' Linux side: the test program, maker-services and cobrand.
    if build demo --target windows_e2e_tests; then
      windows_roads=roads
    fi
  fi
fi
finish_tests demo
finish_tests asan
if [ -n "${tsan_built:-}" ]; then
  start_tests tsan suites tsan -L '^(net|unit)$' "$@"
fi
if [ -n "${fuzz_built:-}" ]; then
  # Each target runs for its whole time, whatever else is running.
  start_tests fuzz scripts/fuzz.sh "${MI_FUZZ_SECONDS:-20}"
fi
if [ -n "${windows_built:-}" ] && wait_for_wine_prefix; then
  start_tests windows windows_suites "$@"
fi
finish_tests tsan
finish_tests fuzz
finish_tests windows

echo "test.sh: the whole run took $((SECONDS - run_start)) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "test.sh: failed: ${failed[*]}" >&2
  exit 1
fi
