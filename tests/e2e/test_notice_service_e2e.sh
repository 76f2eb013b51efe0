#!/usr/bin/env bash
# The notification at zero through the desktop's notification service (dunst
# on a session bus of the test's own), under openbox on X11:
#   1. no tray at all: a countdown that reaches zero with the window minimised
#      still brings a notice, through the service, with a default action;
#   2. a second zero while that notice is still shown replaces it (one notice
#      on the screen, the same number), also once a tray (trayer) has come
#      after the program: no balloon of the tray's own;
#   3. the notice's default action (a click on it) brings the window back,
#      framed in its normal size.
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb openbox trayer dunst dunstctl dbus-daemon dbus-monitor xdotool xprop xwininfo
e2e_start_xvfb
export HOME="$E2E_TMP/home"
mkdir -p "$HOME/.config/dunst"
# Notices stay until they are clicked or replaced.
printf '[urgency_low]\ntimeout = 0\n[urgency_normal]\ntimeout = 0\n[urgency_critical]\ntimeout = 0\n' \
  >"$HOME/.config/dunst/dunstrc"
e2e_start_wm openbox || fail "openbox did not start"

# A session bus of the test's own, with the service on it.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$E2E_TMP/bus" >/dev/null 2>&1 &
E2E_PIDS+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/bus"
for _ in $(seq 100); do [ -S "$E2E_TMP/bus" ] && break; sleep 0.05; done
# Everything on the bus: the service's answers carry no interface to match.
dbus-monitor >"$E2E_TMP/monitor.txt" 2>&1 &
E2E_PIDS+=($!)
dunst >"$E2E_TMP/dunst.log" 2>&1 &
E2E_PIDS+=($!)
for _ in $(seq 200); do dunstctl is-paused >/dev/null 2>&1 && break; sleep 0.05; done
dunstctl is-paused >/dev/null 2>&1 || fail "dunst did not start: $(cat "$E2E_TMP/dunst.log")"

home="$E2E_TMP/tmp"
mkdir -p "$home/Zelkora"
cat >"$home/Zelkora/Zelkora_config.json" <<'JSON'
{"Timer": {"default_time": 3}, "Settings": {"default_mode": "default_countdown"},
 "Hotkeys": {"pause": "Ctrl+Alt+P", "reset": "Ctrl+Alt+R"}}
JSON
# Paused at once: 00:02 until the pause hotkey.
TMPDIR="$home" XDG_CONFIG_HOME="$home" "$bin" --pause >"$home/out.txt" 2>&1 &
app=$!
E2E_PIDS+=($app)
win=$(e2e_wait_window '^Zelkora - ' 10) || fail "no window"
grep -q 'no system tray' "$home/out.txt" || sleep 1
xdotool windowminimize --sync "$win"

displayed() { dunstctl count displayed; }
notify_calls() { grep -c 'member=Notify' "$E2E_TMP/monitor.txt" || true; }
# Waits (up to 10 s) for the $1-th Notify call and for one notice on the screen.
wait_notice() {
  local deadline=$((SECONDS + 10))
  until [ "$(notify_calls)" -ge "$1" ] && [ "$(displayed)" = 1 ]; do
    [ $SECONDS -lt $deadline ] || fail "notice $1: $(notify_calls) Notify calls, $(displayed) shown"
    sleep 0.1
  done
}
# The program's windows that are balloons (tooltip-type windows).
balloons() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP && echo "$w"
  done
  return 0
}

# 1. No tray: the notice comes through the service, with its default action.
xdotool key ctrl+alt+p
wait_notice 1
grep -A 30 'member=Notify' "$E2E_TMP/monitor.txt" | grep -q '时间到' || fail "no 时间到 in the notice"
grep -A 30 'member=Notify' "$E2E_TMP/monitor.txt" | grep -q 'string "default"' || fail "no default action"
# The number the service gave the first notice: its answer to the first call.
first=$(awk '/member=Notify$/ && !serial { match($0, /serial=[0-9]+/); serial = substr($0, RSTART + 7, RLENGTH - 7) }
  serial && /^method return/ && $0 ~ ("reply_serial=" serial "$") { answer = 1; next }
  answer { print $2; exit }' "$E2E_TMP/monitor.txt")
[ -n "$first" ] && [ "$first" != 0 ] || fail "no number for the first notice"

# 2. A tray comes after the program; the next zero replaces the notice.
e2e_start_trayer || fail "trayer did not start"
e2e_wait_tray_icon "$E2E_PANEL" Zelkora 10 || fail "no icon in the tray that came late"
xdotool key ctrl+alt+r  # back to 00:03, counting
wait_notice 2
sleep 0.5  # a balloon, or a second notice, would be there by now
[ "$(displayed)" = 1 ] || fail "the second notice was stacked: $(displayed) shown"
[ -z "$(balloons)" ] || fail "the tray's balloon showed the notice"
replaced=$(awk '/member=Notify/ {n++} n == 2' "$E2E_TMP/monitor.txt" | sed -n '3p' | grep -o 'uint32 [0-9]*' |
  grep -o '[0-9]*$') || fail "no replaced number in the second call"
[ "$replaced" = "$first" ] || fail "the second notice replaced $replaced, the first was $first"

# 3. Its default action brings the window back.
dunstctl action 0
deadline=$((SECONDS + 10))
until xdotool getwindowgeometry "$win" 2>/dev/null | grep -q 'Geometry: 466x300' &&
  xwininfo -id "$win" | grep -q 'IsViewable'; do
  [ $SECONDS -lt $deadline ] || fail "the notice's default action did not show the window"
  sleep 0.05
done
echo "notice through the service e2e: ok"
