#!/usr/bin/env bash
# Start-up time (exec until the window is mapped) and resident memory after 3 s
# idle, over several first starts under a private Xvfb.
#   bench/startup.sh [runs=10]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/build/bin"
runs=${1:-10}
source "$root/scripts/private-xvfb.sh"
"$bin/startup_probe" "$bin/zelkora" "$runs" 3 Zelkora
