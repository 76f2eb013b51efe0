#!/usr/bin/env bash
# The tray icon as a StatusNotifierItem, under a host that calls the item's
# own methods instead of drawing its exported menu (as swaybar does; here a
# host of the test's own on a session bus of its own), on X11 with openbox:
#   1. the icon registers with the host;
#   2. Activate (a left click) brings the window back framed in its normal size;
#   3. ContextMenu (a right click) opens the icon's menu, whose "退出 Ctrl+Q"
#      ends the program with status 0.
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
host="$(dirname "$(readlink -f "$0")")/sni_host.py"
e2e_require Xvfb openbox dbus-daemon dbus-send xdotool xprop /usr/bin/python3
e2e_start_xvfb
export HOME="$E2E_TMP/home"
mkdir -p "$HOME"
e2e_start_wm openbox || fail "openbox did not start"

dbus-daemon --session --nofork --nopidfile --address="unix:path=$E2E_TMP/bus" >/dev/null 2>&1 &
E2E_PIDS+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/bus"
for _ in $(seq 100); do [ -S "$E2E_TMP/bus" ] && break; sleep 0.05; done
# Debian's own interpreter: its dbus and gi modules (python3-dbus, python3-gi).
/usr/bin/python3 "$host" >"$E2E_TMP/host.txt" 2>&1 &
E2E_PIDS+=($!)
for _ in $(seq 200); do grep -q '^ready' "$E2E_TMP/host.txt" && break; sleep 0.05; done
grep -q '^ready' "$E2E_TMP/host.txt" || fail "the host did not start: $(cat "$E2E_TMP/host.txt")"

e2e_start_app "$bin"
win=$(e2e_wait_window '^Zelkora - ' 10) || fail "no window"
deadline=$((SECONDS + 10))
until item=$(grep -m1 '^item ' "$E2E_TMP/host.txt"); do
  [ $SECONDS -lt $deadline ] || fail "no item registered: $(cat "$E2E_TMP/host.txt")"
  sleep 0.05
done
read -r _ service path <<<"$item"
call() {
  dbus-send --session --print-reply --dest="$service" "$path" "org.kde.StatusNotifierItem.$1" \
    int32:1700 int32:1060 >/dev/null || fail "$1 was refused"
}

# 2. Activate: the window comes back in its normal size.
xdotool windowminimize --sync "$win"
call Activate
deadline=$((SECONDS + 10))
until xdotool getwindowgeometry "$win" 2>/dev/null | grep -q 'Geometry: 466x300' &&
  xwininfo -id "$win" | grep -q 'IsViewable'; do
  [ $SECONDS -lt $deadline ] || fail "Activate did not show the window"
  sleep 0.05
done

# 3. ContextMenu: the menu, an untitled window of the program's own that is
# not a tooltip, opens; its last item ends the program.
menu_shown() {
  local w props
  for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    props=$(xprop -id "$w" WM_NAME _NET_WM_WINDOW_TYPE 2>/dev/null) || continue
    grep -q '_NET_WM_WINDOW_TYPE_TOOLTIP' <<<"$props" && continue
    grep -q '^WM_NAME.*= "[^"]' <<<"$props" || return 0
  done
  return 1
}
call ContextMenu
deadline=$((SECONDS + 5))
until menu_shown; do
  [ $SECONDS -lt $deadline ] || fail "ContextMenu opened no menu"
  sleep 0.05
done
sleep 0.1  # the menu takes the keyboard once it is shown
xdotool key Up Return
e2e_wait_exit "$app" 10 || fail "退出 Ctrl+Q from the menu did not end the program"
[ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC"
echo "tray as a StatusNotifierItem e2e: ok"
