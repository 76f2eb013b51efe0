#!/usr/bin/env bash
# CPU time and wakeups while counting, Zelkora against its floor (the bare
# window of bench/startup.sh, 60 pt digits counted once a second), both on
# one private Xvfb under a D-Bus session, side by side over the same seconds:
# on-CPU nanoseconds and times scheduled in, summed over all threads, from
# /proc/PID/task/*/schedstat.
#   bench/counting_floor.sh [seconds=90]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/build/bin"
seconds=${1:-90}
source "$root/scripts/private-xvfb.sh"
export PULSE_SERVER=unix:/nonexistent  # no sound to play while counting
{ read -r DBUS_SESSION_BUS_ADDRESS; read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS
pids+=("$bus_pid")

mkdir -p "$work/z/Zelkora" "$work/b"
cat >"$work/z/Zelkora/Zelkora_config.json" <<JSON
{"Window": {"width": 380, "height": 150, "x": 100, "y": 100},
 "Timer": {"default_time": 3600, "default_alert_time": 300},
 "Settings": {"default_mode": "default_countdown"}}
JSON
TMPDIR="$work/z" XDG_CONFIG_HOME="$work/z" "$bin/zelkora" >/dev/null 2>&1 &
zel=$!
pids+=($zel)
TMPDIR="$work/b" XDG_CONFIG_HOME="$work/b" "$bin/bare_window" >/dev/null 2>&1 &
bare=$!
pids+=($bare)
timeout 20 xdotool search --sync --onlyvisible --pid "$zel" --name '^Zelkora' >/dev/null
timeout 20 xdotool search --sync --onlyvisible --pid "$bare" --name '^Bare' >/dev/null
sleep 3  # past start-up and the tray

# Nanoseconds on a CPU and times scheduled in, all threads of $1.
sample() { cat /proc/"$1"/task/*/schedstat | awk '{ ns += $1; runs += $3 } END { print ns, runs }'; }
read -r z_ns0 z_runs0 < <(sample "$zel")
read -r b_ns0 b_runs0 < <(sample "$bare")
sleep "$seconds"
read -r z_ns1 z_runs1 < <(sample "$zel")
read -r b_ns1 b_runs1 < <(sample "$bare")
awk -v s="$seconds" -v zn=$((z_ns1 - z_ns0)) -v zr=$((z_runs1 - z_runs0)) \
    -v bn=$((b_ns1 - b_ns0)) -v br=$((b_runs1 - b_runs0)) 'BEGIN {
    printf "over %d s counting:\n", s
    printf "  bare window: %.1f ms CPU, %.2f wakeups/s\n", bn / 1e6, br / s
    printf "  Zelkora:     %.1f ms CPU, %.2f wakeups/s\n", zn / 1e6, zr / s
    printf "  Zelkora / bare window: %.2fx the CPU time, %.2fx the wakeups\n", zn / bn, zr / br }'
