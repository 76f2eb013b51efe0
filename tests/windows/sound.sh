#!/usr/bin/env bash
# The Windows build's sounds under Wine: PlaySound through Wine's PulseAudio
# driver into a private PulseAudio whose null sink is recorded, the program on
# a private Xvfb in a fresh Wine prefix (run by scripts/windows.sh):
#   1. a 3 s countdown: the time-up sound at zero, at its full length, while
#      the count goes on (PlaySound returns at once);
#   2. one sound at a time: the time-up sound cuts the warning sound short;
#   3. a left click in the window stops a playing sound.
#   tests/windows/sound.sh zelkora.exe
set -euo pipefail
exe=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
source "$here/../e2e/lib.sh"
source "$here/wine_lib.sh"
e2e_require Xvfb xdotool import pulseaudio pactl parec sox soxi wine wineboot wineserver winepath
builtin_sound="$(dirname "$exe")/resources/time_up.wav"
[ -f "$builtin_sound" ] || fail "no $builtin_sound"

work=$E2E_TMP
pids=()
sound_cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wine_cleanup
}
trap sound_cleanup EXIT
wait_for() {
  local end=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.05
  done
}
source "$here/../e2e/sound_lib.sh"

export HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset PULSE_SERVER PULSE_SINK
e2e_start_xvfb 1280x800x24
sound_start
wine_fresh_prefix
dir=$(wine_settings_dir)

# start_zelkora CONFIG: a start with that configuration; sets zpid and win.
start_zelkora() {
  mkdir -p "$dir"
  printf '%s' "$1" >"$dir/Zelkora_config.json"
  wine "$exe" >>"$E2E_TMP/out.txt" 2>&1 &
  zpid=$!
  E2E_PIDS+=($zpid)
  win=$(e2e_wait_window '^Zelkora' 30) || fail "no window"
}
stop_zelkora() {
  wine "$exe" --quit >/dev/null 2>&1 || true
  e2e_wait_exit "$zpid" 20 || fail "--quit did not end it"
}

# --- 1. the time-up sound at zero, at its full length, the count going on
wav_length=$(soxi -D "$builtin_sound")
read -r _ expected_span _ < <(analyse "$builtin_sound")
launch=$(now_bytes)
start_zelkora '{"Timer": {"default_time": 3, "default_alert_time": 300}, "Settings": {"default_mode": "default_countdown"}}'
read -r onset span _ < <(wait_for_sound "$launch" 20 0.4) || fail "no time-up sound within 20 s"
e2e_wait_display "$win" moves || fail "the count stopped with the sound"
stop_zelkora
echo "time-up sound: onset $onset s after the start, heard for $span s (file $wav_length s, loud part $expected_span s)"
# Wine's sound driver stretches a sound that it cannot feed in time (a busy
# machine): at most by the sound's length here, where a second play would
# double it.
awk -v s="$span" -v e="$expected_span" -v l="$wav_length" 'BEGIN { exit !(s >= e - 0.05 && s < 2 * l) }' ||
  fail "heard $span s of a $wav_length s sound (loud part $expected_span s)"

# --- 2. one sound at a time: the warning sound (8 s) from 3 s left, the
# time-up sound at zero in its place
warning="$E2E_TMP/warning.wav"
sox -n -r 44100 -b 16 -c 2 "$warning" synth 8 sine 440 vol 0.4
launch=$(now_bytes)
start_zelkora "{\"Timer\": {\"default_time\": 6, \"default_alert_time\": 3},
 \"Sound\": {\"alert_sound\": \"$(wine_json_path "$warning")\"}, \"Settings\": {\"default_mode\": \"default_countdown\"}}"
read -r onset span _ < <(wait_for_sound "$launch" 25 0.6) || fail "no sound within 25 s"
stop_zelkora
echo "warning then time-up: onset $onset s, heard for $span s (3 s of warning and the $wav_length s time-up sound)"
# Both at once would be heard for the warning's 8 s; stretched by a busy
# machine, one after the other stays well short of that.
awk -v s="$span" -v l="$wav_length" 'BEGIN { exit !(s >= 2.5 + l - 0.1 && s < 7.5) }' ||
  fail "heard $span s: both sounds at once, or not one after the other"

# --- 3. a left click stops a playing sound
long="$E2E_TMP/long.wav"
check_click_stops_long_sound "$long" "$(wine_json_path "$long")"
echo "windows sound: ok"
