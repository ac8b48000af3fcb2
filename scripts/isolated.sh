#!/usr/bin/env bash
# Runs one test program with a loopback network and an X display of its own,
# so that window and end-to-end tests run side by side, and nothing else that
# listens on the machine's loopback (the demo's fixed ports included) can
# answer them. Without the right to make a network namespace (not root), the
# program shares the machine's loopback and ctest's resource locks keep such
# tests apart instead.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${MI_ISOLATED:-}" ] && [ "$(id -u)" -eq 0 ] && unshare --net true 2>/dev/null; then
  MI_ISOLATED=1 exec unshare --net -- "$0" "$@"
fi
if [ -n "${MI_ISOLATED:-}" ]; then
  ip link set lo up
fi
exec "$here/xvfb.sh" "$@"
