#!/usr/bin/env bash
# The notification at zero, under openbox with a tray (trayer), on X11:
#   1. a countdown that reaches zero with the window in sight: no notification;
#   2. the same with the window fully covered by another window: one
#      notification, and a click on it brings the window back.
# The countdown is driven with the hotkeys (pause, reset), so that nothing
# needs the window's focus.
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
helper="$(dirname "$(readlink -f "$0")")/x_helper.py"
e2e_require Xvfb openbox trayer xdotool xprop xwininfo import python3
# No desktop notification service: the tray's own balloon shows the message.
# A session bus that is not there (an unset address could still find the
# user's own bus, where a service may be started on demand).
export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/no-bus"
e2e_start_xvfb
e2e_start_wm openbox || fail "openbox did not start"
e2e_start_trayer || fail "trayer did not start"

home="$E2E_TMP/tmp"
mkdir -p "$home/Zelkora"
cat >"$home/Zelkora/Zelkora_config.json" <<'JSON'
{"Timer": {"default_time": 3}, "Settings": {"default_mode": "default_countdown"},
 "Hotkeys": {"pause": "Ctrl+Alt+P", "reset": "Ctrl+Alt+R"}}
JSON
# Paused at once: 00:02 until the pause hotkey.
home=$home
TMPDIR="$home" XDG_CONFIG_HOME="$home" "$bin" --pause >"$home/out.txt" 2>&1 &
app=$!
E2E_PIDS+=($app)
win=$(e2e_wait_window '^Zelkora - ' 10) || fail "no window"
e2e_wait_tray_icon "$E2E_PANEL" Zelkora 10 || fail "no tray icon"
xdotool mousemove 0 0  # away from the icon and its tooltip

# The notification: a tooltip-type window of the program (the tray's balloon).
notice() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    [ "$w" != "$win" ] || continue
    if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP; then
      echo "$w"
      return 0
    fi
  done
  return 1
}
eval "$(xdotool getwindowgeometry --shell "$win")"
# Waits (up to 10 s) until the time display shows overtime colours.
wait_overtime() {
  local deadline=$((SECONDS + 10)) colours
  while true; do
    colours=$(import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" -depth 8 rgb:- 2>/dev/null | od -An -tx1 -w3 -v)
    grep -q -e ' ff d7 00' -e ' 39 ff 14' <<<"$colours" && return 0
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# 1. In sight: zero passes without a notification.
xdotool key ctrl+alt+p
wait_overtime || fail "the countdown did not reach zero"
sleep 1
if notice >/dev/null; then fail "a notification with the window in sight"; fi

# 2. Covered: the countdown again, and one notification at its zero.
python3 "$helper" cover $((X - 20)) $((Y - 20)) $((WIDTH + 40)) $((HEIGHT + 40)) >"$E2E_TMP/cover.txt" 2>&1 &
cover=$!
E2E_PIDS+=($cover)
deadline=$((SECONDS + 10))
until grep -q ready "$E2E_TMP/cover.txt"; do
  [ $SECONDS -lt $deadline ] || fail "the covering window did not come: $(cat "$E2E_TMP/cover.txt")"
  sleep 0.05
done
xdotool key ctrl+alt+r  # back to 00:03, counting
deadline=$((SECONDS + 15))
until balloon=$(notice); do
  [ $SECONDS -lt $deadline ] || fail "no notification with the window covered"
  sleep 0.1
done
kill "$cover"
xdotool mousemove --window "$balloon" 20 20 click 1
deadline=$((SECONDS + 10))
until xdotool getwindowgeometry "$win" | grep -q 'Geometry: 466x300'; do
  [ $SECONDS -lt $deadline ] || fail "a click on the notification did not show the window"
  sleep 0.05
done
echo "time-up notice e2e: ok"
