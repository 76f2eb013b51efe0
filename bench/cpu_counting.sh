#!/usr/bin/env bash
# CPU used by the real program while it counts down with the clock label shown,
# under a private Xvfb: utime + stime from /proc/<pid>/stat over a window.
# With "tray", a system tray (trayer) holds the program's icon, whose tooltip
# then follows the countdown.
#   bench/cpu_counting.sh [seconds=60] [zelkora binary] [tray]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
bin=$(readlink -f "${2:-$root/build/bin/zelkora}")
source "$root/scripts/private-xvfb.sh"
export PULSE_SERVER=unix:/nonexistent  # no sound server: nothing to play anyway
if [ "${3:-}" = tray ]; then
    trayer --edge bottom --align right --widthtype request --heighttype pixel --height 28 \
        --SetDockType true --transparent false --tint 0x333333 >/dev/null 2>&1 &
    pids+=($!)
    timeout 10 xdotool search --sync --onlyvisible --name '^panel$' >/dev/null
fi

mkdir -p "$work/Zelkora"
cat >"$work/Zelkora/Zelkora_config.json" <<JSON
{"Window": {"width": 380, "height": 150, "x": 100, "y": 100},
 "Timer": {"default_time": 3600, "default_alert_time": 300},
 "Settings": {"default_mode": "default_countdown"}}
JSON
TMPDIR="$work" XDG_CONFIG_HOME="$work" "$bin" >"$work/out.txt" 2>&1 &
pid=$!
pids+=($pid)
win=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name '^Zelkora' | head -1)
# The clock button: eighth in the centred bar, 30 px apart, 22 px above the bottom.
xdotool mousemove --window "$win" $((380 / 2 - 135 + 30 * 7)) $((150 - 22)) click 1
xdotool mousemove 0 0
sleep 2  # past start-up

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks); s0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks); s1=$(date +%s.%N)
awk -v tray="${3:+ and a tray}" -v a="$t0" -v b="$t1" -v hz="$hz" -v s0="$s0" -v s1="$s1" 'BEGIN {
    cpu = (b - a) / hz; wall = s1 - s0
    printf "CPU while counting with the clock shown%s: %.2f s of CPU in %.1f s = %.3f %% of a core\n",
           tray, cpu, wall, 100 * cpu / wall }'
rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status")
echo "resident memory: $((rss / 1024)) MiB"
if [ "${3:-}" = tray ] && grep -q 'Error creating tray icon' "$work/out.txt"; then
    echo "(but no tray icon was made: $(grep 'Error creating tray icon' "$work/out.txt"))"
fi
