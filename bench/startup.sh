#!/usr/bin/env bash
# Start-up time (exec until the window is mapped) and resident memory after 3 s
# idle, over several first starts under a private Xvfb.
#   bench/startup.sh [runs=10]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/build/bin"
runs=${1:-10}
fifo=$(mktemp -u); mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$fifo"' EXIT
read -r num <"$fifo"
DISPLAY=":$num" "$bin/startup_probe" "$bin/zelkora" "$runs" 3 Zelkora
