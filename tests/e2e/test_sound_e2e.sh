#!/usr/bin/env bash
# The real program with its own X server and its own PulseAudio (a null sink
# whose monitor is recorded):
#   1. a 3 s countdown: the time-up sound is heard at zero, at its full length;
#   2. a left click in the window stops a playing sound;
#   3. a file that exists but cannot be played is reported on one line and
#      the count goes on.
# Usage: test_sound_e2e.sh path/to/zelkora
set -euo pipefail

bin=$(readlink -f "$1")
builtin_sound="$(dirname "$bin")/resources/time_up.wav"
# A missing tool skips the test (status 77); scripts/install-deps.sh installs them all.
for tool in Xvfb xdotool pulseaudio pactl parec sox soxi; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done
[ -f "$builtin_sound" ] || { echo "FAIL: no $builtin_sound"; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    set +e
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() { echo "FAIL: $*"; exit 1; }
source "$(dirname "$0")/sound_lib.sh"

# Waits up to $1 seconds for a command to succeed.
wait_for() {
    local limit=$1; shift
    local end=$((SECONDS + limit))
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.05
    done
}

# --- a private X server, home, runtime folder and sound server
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset PULSE_SERVER PULSE_SINK

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
read -r num <"$work/display"
export DISPLAY=":$num"

sound_start

# start_zelkora NAME CONFIG: its own settings folder; sets zpid and win.
start_zelkora() {
    local tmp="$work/$1"
    mkdir -p "$tmp/Zelkora"
    printf '%s' "$2" >"$tmp/Zelkora/Zelkora_config.json"
    TMPDIR="$tmp" XDG_CONFIG_HOME="$tmp" "$bin" >"$tmp/out.txt" 2>&1 &
    zpid=$!
    pids+=($zpid)
    win=$(timeout 20 xdotool search --sync --onlyvisible --pid "$zpid" --name '^Zelkora' | head -1) ||
        fail "no window for $1"
    [ -n "$win" ] || fail "no window for $1"
}

stop_zelkora() {
    kill "$zpid" 2>/dev/null || true
    wait "$zpid" 2>/dev/null || true
}

# --- 1. the time-up sound at zero, at full length
wav_length=$(soxi -D "$builtin_sound")
read -r _ expected_span _ < <(analyse "$builtin_sound")
launch=$(now_bytes)
# The alert time stays above the start, so no pre-alert sounds.
start_zelkora countdown '{"Timer": {"default_time": 3, "default_alert_time": 300},
 "Settings": {"default_mode": "default_countdown"}}'
read -r onset span tail < <(wait_for_sound "$launch" 15 0.4) || fail "no time-up sound within 15 s"
stop_zelkora
echo "time-up sound: onset $onset s after launch, heard for $span s (file $wav_length s, loud part $expected_span s)"
# 00:02 at once, 00:00 two seconds later, the sound at the tick after.
awk -v o="$onset" 'BEGIN { exit !(o >= 2.5 && o <= 5.0) }' || fail "sound at $onset s, expected about 3 s"
awk -v s="$span" -v e="$expected_span" -v l="$wav_length" 'BEGIN { exit !(s >= e - 0.05 && s <= l + 0.05) }' ||
    fail "heard $span s of a $wav_length s sound (loud part $expected_span s)"

# --- 2. a left click stops a playing sound
check_click_stops_long_sound "$work/long.wav" "$work/long.wav" click

# --- 3. a file that cannot be played
head -c 4000 /dev/urandom >"$work/noise.wav"
start_zelkora broken "{\"Timer\": {\"default_time\": 1, \"default_alert_time\": 300},
 \"Sound\": {\"time_up_sound\": \"$work/noise.wav\"}, \"Settings\": {\"default_mode\": \"default_countdown\"}}"
wait_for 10 grep -q "noise.wav" "$work/broken/out.txt" || fail "no diagnostic for a file that cannot be played"
kill -0 "$zpid" || fail "the program ended"
stop_zelkora
echo "unplayable file: $(grep noise.wav "$work/broken/out.txt")"
echo "PASS"
