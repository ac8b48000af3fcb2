#!/usr/bin/env bash
# Runs a command under a private Xvfb display, which ends with it.
# -displayfd lets the server pick a free display itself; -noreset keeps it up
# between clients, so a window that starts just as the previous one closed
# never meets a resetting server.
set -euo pipefail
# The fifo lives in a folder of our own, so no one else can make it first.
dir=$(mktemp -d /tmp/mi-xvfb-XXXXXX)
xvfb_pid=""
trap 'if [ -n "$xvfb_pid" ]; then kill $xvfb_pid 2>/dev/null || true; fi; rm -rf "$dir"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# Servers starting at the same moment can both pick one display; the one that
# loses exits at once, and then tries again.
number=""
for attempt in 1 2 3 4 5; do
  rm -f "$dir/display"
  mkfifo "$dir/display"
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 20 number <"$dir/display" || true
  [ -n "$number" ] && break
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
done
[ -n "$number" ] || { echo "xvfb.sh: Xvfb did not start (5 attempts)" >&2; exit 1; }
DISPLAY=:$number GDK_BACKEND=x11 "$@"
