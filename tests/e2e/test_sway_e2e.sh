#!/usr/bin/env bash
# Under sway, a tiling Wayland compositor, the program as an Xwayland window,
# with swaybar's tray (a StatusNotifierItem host):
#   1. it floats from the start, with no rule of the user's, and stays
#      floating across frame changes (标准窗口, 中等窗口) and `--show`;
#   2. its icon is drawn in swaybar's tray; what a left click there does
#      (Activate) brings the window back in its normal size, what a right
#      click does (ContextMenu) opens the icon's menu;
#   3. tiled by a rule of the user's, the size sway gives the tile is not saved.
# sway does not run as root: as root, sway and the program run as another
# user (ZELKORA_TEST_USER, else the user with uid 1000); with none, skipped.
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require sway swaymsg swaybar grim convert gdbus setpriv xdotool xprop xwininfo /usr/bin/python3
as_user=()
if [ "$(id -u)" = 0 ]; then
  user=${ZELKORA_TEST_USER:-$(getent passwd 1000 | cut -d: -f1)}
  [ -n "$user" ] || { echo "SKIP: no user but root to run sway as"; exit 77; }
  as_user=(setpriv "--reuid=$user" "--regid=$user" --init-groups)
fi
chmod 755 "$E2E_TMP"
run="$E2E_TMP/run" home="$E2E_TMP/home"
mkdir -m 700 "$run"
mkdir -p "$home/cfg"
cat >"$E2E_TMP/sway.conf" <<'CONF'
output HEADLESS-1 resolution 1920x1080 position 0 0
xwayland enable
bar {
  position bottom
  status_command while :; do echo zk; sleep 600; done
  tray_output *
  tray_padding 2
}
CONF
[ ${#as_user[@]} = 0 ] || chown -R "$user:" "$run" "$home"
session_env=(XDG_RUNTIME_DIR="$run" HOME="$home" PATH="$PATH")
"${as_user[@]}" env -i "${session_env[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  dbus-run-session -- sh -c 'echo $$ >"$XDG_RUNTIME_DIR/sway.pid"
    echo "$DBUS_SESSION_BUS_ADDRESS" >"$XDG_RUNTIME_DIR/bus.txt"; exec sway -c "$0"' \
  "$E2E_TMP/sway.conf" >"$E2E_TMP/sway.log" 2>&1 &
# Ended through sway itself: the session bus ends with it.
deadline=$((SECONDS + 30))
until [ -s "$run/sway.pid" ]; do
  [ $SECONDS -lt $deadline ] || fail "sway did not start: $(tail -n 5 "$E2E_TMP/sway.log")"
  sleep 0.1
done
E2E_PIDS+=("$(cat "$run/sway.pid")")
until sock=$(compgen -G "$run/sway-ipc.*.sock") && [ -s "$run/bus.txt" ]; do
  [ $SECONDS -lt $deadline ] || fail "sway did not start: $(tail -n 5 "$E2E_TMP/sway.log")"
  sleep 0.1
done
msg() { "${as_user[@]}" env -i "${session_env[@]}" SWAYSOCK="$sock" swaymsg "$@"; }
# sway's own Xwayland display, as sway hands it to what it starts.
msg exec 'echo $DISPLAY >"$XDG_RUNTIME_DIR/display.txt"' >/dev/null
deadline=$((SECONDS + 10))
until [ -s "$run/display.txt" ]; do
  [ $SECONDS -lt $deadline ] || fail "no Xwayland display"
  sleep 0.1
done
wayland=$(basename "$(compgen -G "$run/wayland-[0-9]" | head -n 1)")
app_env=("${session_env[@]}" DISPLAY="$(cat "$run/display.txt")" WAYLAND_DISPLAY="$wayland"
  XDG_SESSION_TYPE=wayland DBUS_SESSION_BUS_ADDRESS="$(cat "$run/bus.txt")"
  TMPDIR="$home" XDG_CONFIG_HOME="$home/cfg")
as_app() { "${as_user[@]}" env -i "${app_env[@]}" "$@"; }
start() {
  as_app "$bin" >"$home/out.txt" 2>&1 &
  app=$!
  E2E_PIDS+=($app)
  deadline=$((SECONDS + 20))
  until win=$(as_app xdotool search --onlyvisible --name '^Zelkora - ' 2>/dev/null | head -n 1) && [ -n "$win" ]; do
    [ $SECONDS -lt $deadline ] || fail "no window: $(cat "$home/out.txt")"
    sleep 0.1
  done
}
quit() {
  as_app "$bin" --quit || fail "--quit failed"
  e2e_wait_exit "$app" 10 || fail "did not end on --quit"
}

# "floating WxH" or "tiled WxH" for the main window, as sway has it.
layout() {
  msg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(node, floating):
    if (node.get("window_properties") or {}).get("class") == "Zelkora" and node["name"].startswith("Zelkora - "):
        r = node["window_rect"]
        print(("floating" if floating else "tiled"), "%dx%d" % (r["width"], r["height"]))
    for child in node.get("nodes", []):
        walk(child, floating)
    for child in node.get("floating_nodes", []):
        walk(child, True)
walk(json.load(sys.stdin), False)'
}
# Waits (up to 5 s) until the layout is $2.
expect() {
  local got=""
  for _ in $(seq 100); do
    got=$(layout)
    [ "$got" = "$2" ] && return 0
    sleep 0.05
  done
  fail "$1: '$got', expected '$2'"
}
keys() {
  msg '[title="^Zelkora - "] focus' >/dev/null
  as_app xdotool key "$@"
}

# 1. Floating from the start and across frame changes.
start
expect "start" "floating 380x150"
keys ctrl+9
expect "标准窗口" "floating 466x300"
keys ctrl+8
expect "中等窗口" "floating 200x60"
as_app "$bin" --show || fail "--show failed"
expect "--show" "floating 466x300"

# 2. swaybar's tray: the icon is drawn at the right end of the bar, and what
# swaybar does on a click, calling the item's own Activate (left) or
# ContextMenu (right), works. (A headless sway has no pointer to click with.)
read -r bar_top <<<"$(msg -t get_workspaces | /usr/bin/python3 -c '
import json, sys
r = json.load(sys.stdin)[0]["rect"]
print(r["y"] + r["height"])')"
deadline=$((SECONDS + 10))
until as_app grim -g "1890,$bar_top 30x$((1080 - bar_top))" "$home/tray.png" &&
  [ "$(convert "$home/tray.png" -format %k info:)" -gt 8 ]; do
  [ $SECONDS -lt $deadline ] || fail "no icon drawn in swaybar's tray"
  sleep 0.2
done
item=$(as_app gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
  --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems |
  grep -o "'[^']*/[^']*'" | head -n 1 | tr -d "'") || fail "no item registered with swaybar"
click() {
  as_app gdbus call --session --dest "${item%%/*}" --object-path "/${item#*/}" \
    --method "org.kde.StatusNotifierItem.$1" 1908 $(((bar_top + 1080) / 2)) >/dev/null || fail "$1 was refused"
}
menu_shown() {
  local w props pid
  # The program's own process (the job started is the shell around it).
  pid=$(as_app xprop -id "$win" _NET_WM_PID | grep -o '[0-9]*$')
  for w in $(as_app xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    props=$(as_app xprop -id "$w" WM_NAME _NET_WM_WINDOW_TYPE 2>/dev/null) || continue
    grep -q '_NET_WM_WINDOW_TYPE_TOOLTIP' <<<"$props" && continue
    grep -q '^WM_NAME.*= "[^"]' <<<"$props" || return 0
  done
  return 1
}
keys ctrl+0
expect "迷你窗口" "floating 100x50"  # sway's least floating height is 50
click Activate
expect "a left click on the icon" "floating 466x300"
click ContextMenu
deadline=$((SECONDS + 5))
until menu_shown; do
  [ $SECONDS -lt $deadline ] || fail "a right click on the icon opened no menu"
  sleep 0.05
done
as_app xdotool key Escape
quit

# 3. Tiled by a rule: the tile's size is not saved.
msg 'for_window [class="Zelkora"] floating disable' >/dev/null
start
deadline=$((SECONDS + 5))
until layout | grep -q '^tiled'; do
  [ $SECONDS -lt $deadline ] || fail "not tiled by the rule: $(layout)"
  sleep 0.05
done
quit
cfg="$home/cfg/Zelkora/Zelkora_config.json"
grep -q '"width": 466,' "$cfg" && grep -q '"height": 300,' "$cfg" ||
  fail "saved the tile's size: $(grep -E '"(width|height)"' "$cfg" | tr -d '\n ')"
echo "sway e2e: ok"
