#!/usr/bin/env bash
# Start-up time (exec until the window is mapped) and resident memory after 3 s
# idle, over several first starts under a private Xvfb: Zelkora against a bare
# one-label frameless Qt window, in turns, with both medians and their ratios.
#   bench/startup.sh [runs=10]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/build/bin"
runs=${1:-10}
source "$root/scripts/private-xvfb.sh"
"$bin/startup_probe" "$runs" 3 "$bin/bare_window" "Bare Qt window" "$bin/zelkora" Zelkora
