#!/usr/bin/env bash
# Runs a command under a private Xvfb display, which ends with it.
# -displayfd lets the server pick a free display itself, so two runs at once
# never race for one; -noreset keeps it up between clients, so a window that
# starts just as the previous one closed never meets a resetting server.
set -euo pipefail
# The fifo lives in a folder of our own, so no one else can make it first.
dir=$(mktemp -d /tmp/mi-xvfb-XXXXXX)
mkfifo "$dir/display"
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; rm -rf "$dir"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
number=""
read -r -t 20 number <"$dir/display" || true
[ -n "$number" ] || { echo "xvfb.sh: Xvfb did not start within 20 s" >&2; exit 1; }
DISPLAY=:$number GDK_BACKEND=x11 "$@"
