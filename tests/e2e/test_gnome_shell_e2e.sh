#!/usr/bin/env bash
# Under GNOME on Wayland (gnome-shell headless, the program on its Xwayland),
# with no tray:
#   1. the window stays above others and is placed where it asks;
#   2. after frame changes (标准窗口, then 中等窗口) the place saved at
#      `--quit` is where the window was on the screen, though mutter leaves the
#      old frame's extents on it, and the next start puts it back there;
#   3. a countdown that reaches zero with the window minimised brings a notice
#      through GNOME Shell's notification service; a second zero replaces it;
#      a click on it (its default action) brings the window back, framed and
#      where 标准窗口 puts it, though the shell stalls meanwhile.
# Skipped where gnome-shell is not installed (the install script does not add it).
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require gnome-shell gjs gdbus dbus-daemon dbus-run-session dbus-monitor xdotool xprop xwininfo
run="$E2E_TMP/run" home="$E2E_TMP/home"
mkdir -m 700 "$run"
mkdir -p "$home/cfg"
export XDG_RUNTIME_DIR="$run" HOME="$home"
# Without logind, a bus of the test's own stands in for the system bus.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$run/system_bus" >/dev/null 2>&1 &
E2E_PIDS+=($!)
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$run/system_bus"
dbus-run-session -- sh -c 'echo $$ >"$XDG_RUNTIME_DIR/shell.pid"; echo "$DBUS_SESSION_BUS_ADDRESS" >"$XDG_RUNTIME_DIR/bus.txt"
  exec gnome-shell --headless --wayland --virtual-monitor 1920x1080 --unsafe-mode' >"$E2E_TMP/shell.log" 2>&1 &
deadline=$((SECONDS + 90))
until [ -s "$run/shell.pid" ]; do
  [ $SECONDS -lt $deadline ] || fail "gnome-shell did not start"
  sleep 0.1
done
E2E_PIDS+=("$(cat "$run/shell.pid")")  # the session bus ends with it
until grep -q 'GNOME Shell started' "$E2E_TMP/shell.log" && display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$E2E_TMP/shell.log") &&
  [ -n "$display" ]; do
  [ $SECONDS -lt $deadline ] || fail "gnome-shell did not start: $(tail -n 5 "$E2E_TMP/shell.log")"
  sleep 0.2
done
export DBUS_SESSION_BUS_ADDRESS=$(cat "$run/bus.txt")
export DISPLAY=$display WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland
export XAUTHORITY=$(compgen -G "$run/.mutter-Xwaylandauth.*" | head -n 1)
shell_eval() {
  gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell --method org.gnome.Shell.Eval "$1"
}
# The notification service starts with the shell; wait for it.
until gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.NameHasOwner org.freedesktop.Notifications 2>/dev/null | grep -q true; do
  [ $SECONDS -lt $deadline ] || fail "no notification service"
  sleep 0.2
done
dbus-monitor "interface='org.freedesktop.Notifications'" >"$E2E_TMP/monitor.txt" 2>&1 &
E2E_PIDS+=($!)

cfg="$home/cfg/Zelkora/Zelkora_config.json"
mkdir -p "$(dirname "$cfg")"
echo '{"Timer": {"default_time": 3}, "Settings": {"default_mode": "default_countdown"}}' >"$cfg"
start() {
  TMPDIR="$home" XDG_CONFIG_HOME="$home/cfg" "$bin" "$@" >"$home/out.txt" 2>&1 &
  app=$!
  E2E_PIDS+=($app)
  win=$(e2e_wait_window '^Zelkora - ' 20) || fail "no window"
}
command() { TMPDIR="$home" XDG_CONFIG_HOME="$home/cfg" "$bin" "$@" || fail "$* failed"; }
place() { xwininfo -id "$win" | sed -n 's/.*Absolute upper-left [XY]: *//p; s/^ *\(Width\|Height\): *//p' | tr '\n' ' '; }
# Waits (up to 5 s) until the window's own rectangle, "x y w h ", is $2.
expect() {
  local got=""
  for _ in $(seq 100); do
    got=$(place)
    [ "$got" = "$2" ] && return 0
    sleep 0.05
  done
  fail "$1: at '$got', expected '$2'"
}
keys() {
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  xdotool key "$@"
}

# 1. Above the others, where it asks to be.
start --pause
expect "start" "770 465 380 150 "
xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "not kept above"

# 2. The saved place after frame changes.
keys ctrl+9
for _ in $(seq 100); do
  [ "$(place | cut -d' ' -f3-4)" = "466 300" ] && xprop -id "$win" _NET_FRAME_EXTENTS | grep -q ' = 0, 0, [1-9]' && break
  sleep 0.05
done
# Right after a frame change the window may not take keys yet: pressed again
# until it has.
deadline=$((SECONDS + 15))
until [ "$(place | cut -d' ' -f3-4)" = "200 60" ]; do
  [ $SECONDS -lt $deadline ] || fail "中等窗口 did not come: $(place)"
  keys ctrl+8
  for _ in $(seq 20); do [ "$(place | cut -d' ' -f3-4)" = "200 60" ] && break; sleep 0.05; done
done
sleep 0.5  # the shell may still move it below its top bar
read -r x y w h <<<"$(place)"
[ "$w $h" = "200 60" ] || fail "中等窗口: $x $y ${w}x$h"
command --quit
e2e_wait_exit "$app" 10 || fail "did not end on --quit"
for key in x y; do
  grep -q "\"$key\": ${!key}," "$cfg" || fail "saved $(grep -E '"(x|y)"' "$cfg" | tr -d '\n ') for a window at $x,$y"
done
start --pause
expect "started again" "$x $y 200 60 "

# 3. The notice at zero, through the shell's service, with no tray.
xdotool windowminimize --sync "$win"
# The program's calls only: GNOME's own service hands each call on to the shell.
notices() { grep -c 'destination=org.freedesktop.Notifications .*member=Notify' "$E2E_TMP/monitor.txt" || true; }
zelkora_notices() {
  shell_eval 'Main.messageTray.getSources().filter(s => s.title === "Zelkora").map(s => s.notifications.length).join()' |
    sed -n "s/^(true, '\"\(.*\)\"')$/\1/p"
}
command --pause  # counts on from 00:02
deadline=$((SECONDS + 15))
until [ "$(notices)" -ge 1 ] && [ "$(zelkora_notices)" = 1 ]; do
  [ $SECONDS -lt $deadline ] || fail "no notice: $(notices) Notify calls, shown: '$(zelkora_notices)'"
  sleep 0.2
done
command --reset  # 00:03 again, counting
deadline=$((SECONDS + 15))
until [ "$(notices)" -ge 2 ]; do
  [ $SECONDS -lt $deadline ] || fail "no second notice"
  sleep 0.2
done
sleep 0.5
[ "$(zelkora_notices)" = 1 ] || fail "the second notice was stacked: '$(zelkora_notices)'"
shell_eval 'Main.messageTray.getSources().find(s => s.title === "Zelkora").notifications[0].activate()' >/dev/null
# A busy shell: it stalls for 1.5 s while the window comes back with a frame,
# which must still be where 标准窗口 puts it (centred: its frame's corner at
# 727,390).
shell_pid=$(cat "$run/shell.pid")
kill -STOP "$shell_pid"
sleep 1.5
kill -CONT "$shell_pid"
frame_corner() {
  local left top
  read -r left _ top _ <<<"$(xprop -id "$win" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ',')"
  read -r x y _ <<<"$(place)"
  echo "$((x - ${left:-0})) $((y - ${top:-0}))"
}
deadline=$((SECONDS + 10))
until [ "$(place | cut -d' ' -f3-4)" = "466 300" ] && [ "$(frame_corner)" = "727 390" ] &&
  xwininfo -id "$win" | grep -q IsViewable; do
  [ $SECONDS -lt $deadline ] || fail "a click on the notice did not bring the window back: $(place), frame at $(frame_corner)$(
    xwininfo -id "$win" | grep 'Map State')
$(xprop -id "$win" WM_STATE _NET_WM_STATE _NET_FRAME_EXTENTS 2>&1)
--- the service's calls and signals:
$(grep -E -A3 'member=(Notify|ActionInvoked|NotificationClosed)' "$E2E_TMP/monitor.txt" | grep -vE '^ +(array|dict|string "(desktop-entry|zelkora|default|显示)")' | tail -n 40)"
  sleep 0.05
done
command --quit
e2e_wait_exit "$app" 10 || fail "did not end"
echo "GNOME Shell e2e: ok"
