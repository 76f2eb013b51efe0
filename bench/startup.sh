#!/usr/bin/env bash
# Start-up time (exec until the window is mapped) and resident memory after 3 s
# idle, over several first starts under a private Xvfb and a D-Bus session:
# Zelkora against a bare one-label frameless Qt window with the same 60 pt
# digits counted once a second, in turns, with both medians and their ratios,
# Zelkora's phases and what holds the memory of each.
#   bench/startup.sh [runs=12]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/build/bin"
runs=${1:-12}
source "$root/scripts/private-xvfb.sh"
dbus-run-session -- "$bin/startup_probe" "$runs" 3 "$bin/bare_window" "Bare Qt window" "$bin/zelkora" Zelkora
