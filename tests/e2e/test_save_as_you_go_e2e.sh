#!/usr/bin/env bash
# A crash costs at most the last moments: changes made 3 s before the program
# is killed (SIGKILL: no exit sequence) are in its files, and the next start
# shows them.
#   - the window moved and its opacity changed (the configuration);
#   - the schedule cleared in the schedule window (the schedule file).
set -euo pipefail
bin=$(readlink -f "$1")
fixtures=$(cd "$(dirname "$0")/../fixtures" && pwd)
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool xprop
e2e_start_xvfb

home="$E2E_TMP/home"
mkdir -p "$home/Zelkora"
cp "$fixtures/schedule/two_entries.json" "$home/Zelkora/Zelkora_schedule.json"
e2e_start_app "$bin" "$home"
win=$(e2e_wait_window '^Zelkora - ' 10) || fail "no window"
cfg="$home/Zelkora/Zelkora_config.json"
schedule="$home/Zelkora/Zelkora_schedule.json"

xdotool windowfocus --sync "$win"
xdotool key ctrl+h                 # opacity 1.0 -> 0.15
xdotool windowmove --sync "$win" 123 77
xdotool key ctrl+e                 # the schedule window
sched=$(e2e_wait_window '^排定计时计划$' 10) || fail "no schedule window"
xdotool windowfocus --sync "$sched"
xdotool key ctrl+x                 # cleared; its box stays open
e2e_wait_window '^清空成功$' 10 >/dev/null || fail "no box after clearing"
sleep 3
kill -KILL "$app"
e2e_wait_exit "$app" 10 || fail "did not die"

grep -q '"opacity": 0.15,' "$cfg" || fail "opacity not saved: $(cat "$cfg")"
grep -q '"x": 123,' "$cfg" && grep -q '"y": 77,' "$cfg" || fail "position not saved: $(cat "$cfg")"
[ "$(cat "$schedule")" = "[]" ] || fail "cleared schedule not saved: $(cat "$schedule")"

e2e_start_app "$bin" "$home"
win=$(e2e_wait_window '^Zelkora - ' 10) || fail "no window after the restart"
opacity=$(xprop -id "$win" _NET_WM_WINDOW_OPACITY | grep -o '[0-9]*$')
# 0.15 of 0xffffffff
[ "$opacity" -gt 640000000 ] && [ "$opacity" -lt 650000000 ] || fail "opacity after the restart: $opacity"
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$X" = 123 ] && [ "$Y" = 77 ] || fail "position after the restart: $X,$Y"
kill -TERM "$app"
e2e_wait_exit "$app" 10 || fail "did not end"
echo "save as you go e2e: ok"
