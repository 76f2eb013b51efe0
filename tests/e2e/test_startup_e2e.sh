#!/usr/bin/env bash
# First start writes the one-line default file and shows the frameless window,
# centred and above all others; Ctrl+Q writes the indented file with the counted
# value and exits 0.
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool xprop
e2e_start_xvfb

e2e_start_app "$bin"

win=$(e2e_wait_window '^Zelkora' 10) || fail "no window"
cfg="$home/Zelkora/Zelkora_config.json"
[ -f "$cfg" ] || fail "no configuration file"
[ "$(stat -c %a "$home/Zelkora")" = 700 ] || fail "settings folder is not private"

res="$(dirname "$bin")/resources"
expected='{"Window": {"width": "380", "height": "150", "opacity": "1.0", "background_color": "#D35400", "front_color": "white", "alert_fg_color": "black"}, "Timer": {"default_time": "1200", "default_alert_time": "300"}, "Sound": {"alert_sound": "'$res'/warning_time.wav", "time_up_sound": "'$res'/time_up.wav"}, "Settings": {"url_to_open": "https://www.example.com/zelkora"}}'
[ "$(cat "$cfg")" = "$expected" ] || fail "fresh file differs: $(cat "$cfg")"
[ "$(tail -c 1 "$cfg" | od -An -c | tr -d ' ')" = "}" ] || fail "fresh file ends with a line break"

geometry=$(xdotool getwindowgeometry "$win")
echo "$geometry" | grep -q 'Position: 770,465' || fail "not centred: $geometry"
echo "$geometry" | grep -q 'Geometry: 380x150' || fail "wrong size: $geometry"
props=$(xprop -id "$win")
echo "$props" | grep -q '_NET_WM_STATE_ABOVE' || fail "not kept above: $props"
# _MOTIF_WM_HINTS: flags, functions, decorations, ...; decorations 0 is frameless.
decorations=$(echo "$props" | sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = //p' | cut -d, -f3 | tr -d ' ')
[ "$decorations" = 0x0 ] || fail "has a frame: $(echo "$props" | grep MOTIF)"

sleep 2.2   # let the stopwatch count a couple of seconds
xdotool windowfocus --sync "$win"
xdotool key ctrl+q
e2e_wait_exit "$app" 10 || fail "did not exit on Ctrl+Q"
[ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC"

counted=$(grep -o '"last_time_remaining": [0-9]*' "$cfg" | grep -o '[0-9]*$') || fail "no counted value: $(cat "$cfg")"
[ "$counted" -ge 3 ] && [ "$counted" -le 6 ] || fail "counted value $counted"
printf -v expected '{\n    "Window": {\n        "width": 380,\n        "height": 150,\n        "x": 770,\n        "y": 465,\n        "opacity": 1.0,\n        "background_color": "#D35400",\n        "front_color": "white",\n        "alert_fg_color": "black"\n    },\n    "Timer": {\n        "default_time": 1200,\n        "default_alert_time": 300,\n        "last_time_remaining": %s\n    },\n    "Sound": {\n        "alert_sound": "%s/warning_time.wav",\n        "time_up_sound": "%s/time_up.wav"\n    },\n    "Settings": {\n        "url_to_open": "https://www.example.com/zelkora",\n        "default_mode": "countdown",\n        "deadline_timers": []\n    }\n}' "$counted" "$res" "$res"
[ "$(cat "$cfg")" = "$expected" ] || { diff <(echo "$expected") "$cfg" >&2; fail "saved file differs"; }
[ "$(tail -c 1 "$cfg")" = "}" ] || fail "saved file ends with a line break"
echo "startup e2e: ok"
