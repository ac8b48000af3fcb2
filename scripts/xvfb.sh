#!/usr/bin/env bash
# Runs a command under a private Xvfb display, which ends with it.
# -displayfd lets the server pick a free display itself, so two runs at once
# never race for one; -noreset keeps it up between clients, so a window that
# starts just as the previous one closed never meets a resetting server.
set -euo pipefail
fifo=$(mktemp -u /tmp/mi-xvfb-XXXXXX)
mkfifo "$fifo"
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; rm -f "$fifo"' EXIT
number=""
read -r -t 20 number <"$fifo" || true
rm -f "$fifo"
[ -n "$number" ] || { echo "xvfb.sh: Xvfb did not start within 20 s" >&2; exit 1; }
DISPLAY=:$number GDK_BACKEND=x11 "$@"
