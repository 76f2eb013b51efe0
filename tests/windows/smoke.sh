#!/usr/bin/env bash
# The Windows build under Wine, in a fresh Wine prefix, on a private Xvfb with
# a window manager and a system tray (run by scripts/windows.sh):
#   1. --version prints "zelkora <version>";
#   2. a first start makes the one-line fresh file in %TEMP%\Zelkora (Windows
#      paths, backslashes doubled) and shows the frameless window, kept above
#      the others, that counts, and its icon in the tray;
#   3. a second start hands --pause over through the named pipe and exits 0:
#      the display holds;
#   4. --quit ends the first copy with status 0, both files saved in
#      %TEMP%\Zelkora, the configuration in its indented layout;
#   5. a hotkey (RegisterHotKey) pauses and resumes the count while another
#      program has the keyboard.
#   scripts/windows.sh smoke, or: tests/windows/smoke.sh zelkora.exe VERSION
set -euo pipefail
exe=$(readlink -f "$1")
version=$2
here=$(dirname "$(readlink -f "$0")")
source "$here/../e2e/lib.sh"
source "$here/wine_lib.sh"
e2e_require Xvfb xdotool xprop xwininfo import openbox trayer wine wineboot wineserver winepath

e2e_start_xvfb
e2e_start_openbox  # HOME in the test's folder
e2e_start_trayer || fail "no tray"
wine_fresh_prefix

# A start of the program with "$@"; sets rc, ms and out (CR LF made LF).
run() {
  local t0 t1
  t0=$(date +%s%N)
  rc=0
  timeout 20 wine "$exe" "$@" >"$E2E_TMP/run.out" 2>"$E2E_TMP/run.err" || rc=$?
  t1=$(date +%s%N)
  ms=$(((t1 - t0) / 1000000))
  out=$(tr -d '\r' <"$E2E_TMP/run.out")
}

# 1. The version.
run --version
[ "$rc" = 0 ] && [ "$out" = "zelkora $version" ] || fail "--version: status $rc, '$out'"

# 2. The first start.
dir=$(wine_settings_dir)
cfg="$dir/Zelkora_config.json"
[ ! -e "$dir" ] || fail "a fresh prefix already has $dir"
mkdir -p "$E2E_TMP/first"
t0=$(date +%s%N)
wine "$exe" >"$E2E_TMP/first/out.txt" 2>&1 &
app=$!
E2E_PIDS+=($app)
win=$(e2e_wait_window '^Zelkora' 30) || fail "no window: $(cat "$E2E_TMP/first/out.txt")"
echo "window shown $((($(date +%s%N) - t0) / 1000000)) ms after the start"
[ -f "$cfg" ] || fail "no configuration file in $dir"
res=$(wine_json_path "$(dirname "$exe")/resources")
expected='{"Window": {"width": "380", "height": "150", "opacity": "1.0", "background_color": "#D35400", "front_color": "white", "alert_fg_color": "black"}, "Timer": {"default_time": "1200", "default_alert_time": "300"}, "Sound": {"alert_sound": "'$res'\\warning_time.wav", "time_up_sound": "'$res'\\time_up.wav"}, "Settings": {"url_to_open": "https://www.example.com/zelkora"}}'
[ "$(cat "$cfg")" = "$expected" ] || fail "fresh file differs: $(cat "$cfg")"

props=$(xprop -id "$win")
echo "$props" | grep -q '_NET_WM_STATE_ABOVE' || fail "not kept above: $props"
decorations=$(echo "$props" | sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = //p' | cut -d, -f3 | tr -d ' ')
[ "$decorations" = 0x0 ] || fail "has a frame: $(echo "$props" | grep MOTIF)"
e2e_wait_display "$win" moves || fail "the count does not move"
deadline=$((SECONDS + 10))
until [ "$(xwininfo -children -id "$E2E_PANEL" 2>/dev/null | grep -c '^ *0x')" -ge 1 ]; do
  [ $SECONDS -lt $deadline ] || fail "no icon in the tray: $(xwininfo -tree -id "$E2E_PANEL")"
  sleep 0.05
done

# 3. --pause from a second start.
run --pause
echo "--pause handed over in $ms ms"
[ "$rc" = 0 ] && [ -z "$out" ] || fail "--pause: status $rc, '$out' $(cat "$E2E_TMP/run.err")"
e2e_wait_display "$win" holds || fail "--pause did not pause"

# 4. --quit, and both files.
run --quit
[ "$rc" = 0 ] || fail "--quit: status $rc, '$out' $(cat "$E2E_TMP/run.err")"
e2e_wait_exit "$app" 20 || fail "--quit did not end the first copy"
[ "$E2E_RC" = 0 ] || fail "the first copy ended with status $E2E_RC"
[ "$(cat "$dir/Zelkora_schedule.json")" = "[]" ] || fail "schedule file: $(cat "$dir/Zelkora_schedule.json")"
# The indented layout, byte for byte as on Linux, with the counted time and
# Windows paths.
counted=$(grep -o '"last_time_remaining": [0-9]*' "$cfg" | grep -o '[0-9]*$') || fail "no counted value: $(cat "$cfg")"
printf -v expected '{\n    "Window": {\n        "width": 380,\n        "height": 150,\n        "x": 770,\n        "y": 465,\n        "opacity": 1.0,\n        "background_color": "#D35400",\n        "front_color": "white",\n        "alert_fg_color": "black"\n    },\n    "Timer": {\n        "default_time": 1200,\n        "default_alert_time": 300,\n        "last_time_remaining": %s\n    },\n    "Sound": {\n        "alert_sound": "%s\\\\warning_time.wav",\n        "time_up_sound": "%s\\\\time_up.wav"\n    },\n    "Settings": {\n        "url_to_open": "https://www.example.com/zelkora",\n        "default_mode": "countdown",\n        "deadline_timers": []\n    }\n}' "$counted" "$res" "$res"
[ "$(cat "$cfg")" = "$expected" ] || { diff <(echo "$expected") "$cfg" >&2; fail "saved file differs"; }

# 5. A hotkey (RegisterHotKey) while another program has the keyboard: Wine
# hands it over while one of its windows (here Notepad) has the focus.
printf '%s' '{"Settings": {"default_mode": "default_countdown"}, "Hotkeys": {"pause": "Ctrl+Alt+P"}}' >"$cfg"
wine "$exe" >>"$E2E_TMP/first/out.txt" 2>&1 &
app=$!
E2E_PIDS+=($app)
win=$(e2e_wait_window '^Zelkora' 30) || fail "no window for the hotkey"
wine notepad >/dev/null 2>&1 &
E2E_PIDS+=($!)
other=$(e2e_wait_window 'Notepad' 30) || fail "no Notepad"
xdotool windowactivate --sync "$other"
e2e_wait_display "$win" moves || fail "the countdown does not count"
xdotool key ctrl+alt+p
e2e_wait_display "$win" holds || fail "the pause hotkey did not pause"
xdotool key ctrl+alt+p
e2e_wait_display "$win" moves || fail "the pause hotkey did not resume"
[ "$(xdotool getactivewindow)" = "$other" ] || fail "the hotkey took the focus"
run --quit
e2e_wait_exit "$app" 20 || fail "--quit did not end the copy with the hotkey"
grep -q '"pause": "Ctrl+Alt+P"' "$cfg" || fail "the Hotkeys section was not written back: $(cat "$cfg")"
echo "windows smoke: ok"
