#!/usr/bin/env bash
# Under KDE's compositor on Wayland (kwin_wayland, virtual), the program on
# its Xwayland:
#   1. the window stays above others and is placed where it asks, in every
#      size preset and in full screen;
#   2. the place saved at `--quit` after frame changes, and after full screen,
#      is where the window was, and the next start puts it back there.
# Skipped where kwin_wayland is not installed (CI installs no such desktop).
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require kwin_wayland dbus-run-session xdotool xprop xwininfo
run="$E2E_TMP/run" home="$E2E_TMP/home"
mkdir -m 700 "$run"
mkdir -p "$home/cfg" "$E2E_TMP/bin"
export XDG_RUNTIME_DIR="$run" HOME="$home"
# The installed binary carries a file capability, which a sandbox may refuse
# to run; a copy (by the same name: it looks for its own platform plugin by
# it) has none.
cp "$(command -v kwin_wayland)" "$E2E_TMP/bin/kwin_wayland"
KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 dbus-run-session -- sh -c 'echo $$ >"$XDG_RUNTIME_DIR/kwin.pid"
  echo "$DBUS_SESSION_BUS_ADDRESS" >"$XDG_RUNTIME_DIR/bus.txt"
  exec "$0" --virtual --xwayland --width 1920 --height 1080 --no-lockscreen --socket wayland-kde' \
  "$E2E_TMP/bin/kwin_wayland" >"$E2E_TMP/kwin.log" 2>&1 &
deadline=$((SECONDS + 60))
until [ -s "$run/kwin.pid" ]; do
  [ $SECONDS -lt $deadline ] || fail "kwin_wayland did not start"
  sleep 0.1
done
E2E_PIDS+=("$(cat "$run/kwin.pid")")  # the session bus ends with it
# Its Xwayland's display, from the Xwayland it started.
until display=$(ps -o args= --ppid "$(cat "$run/kwin.pid")" | sed -n 's/^[^ ]*Xwayland \(:[0-9]*\) .*/\1/p' | head -n 1) &&
  [ -n "$display" ] && DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  [ $SECONDS -lt $deadline ] || fail "no Xwayland display: $(tail -n 5 "$E2E_TMP/kwin.log")"
  sleep 0.2
done
export DBUS_SESSION_BUS_ADDRESS=$(cat "$run/bus.txt")
export DISPLAY=$display WAYLAND_DISPLAY=wayland-kde XDG_SESSION_TYPE=wayland

cfg="$home/cfg/Zelkora/Zelkora_config.json"
start() {
  TMPDIR="$home" XDG_CONFIG_HOME="$home/cfg" "$bin" >"$home/out.txt" 2>&1 &
  app=$!
  E2E_PIDS+=($app)
  win=$(e2e_wait_window '^Zelkora - ' 20) || fail "no window"
}
quit() {
  TMPDIR="$home" XDG_CONFIG_HOME="$home/cfg" "$bin" --quit || fail "--quit failed"
  e2e_wait_exit "$app" 10 || fail "did not end on --quit"
}
place() { xwininfo -id "$win" | sed -n 's/.*Absolute upper-left [XY]: *//p; s/^ *\(Width\|Height\): *//p' | tr '\n' ' '; }
above() { xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
# Presses the keys (again, while the window may not take keys right after a
# frame change) until the window's own rectangle, "x y w h ", is $2.
press_until() {
  local what=$1 want=$2 deadline=$((SECONDS + 15))
  shift 2
  until [ "$(place)" = "$want" ]; do
    [ $SECONDS -lt $deadline ] || fail "$what: at '$(place)', expected '$want'"
    xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
    xdotool key "$@"
    for _ in $(seq 20); do [ "$(place)" = "$want" ] && break; sleep 0.05; done
  done
  above || fail "$what: not kept above ($(xprop -id "$win" _NET_WM_STATE))"
}
saved() { grep -E '"(x|y|width|height)"' "$cfg" | tr -d ' \n'; }

start
press_until "start" "770 465 380 150 "
press_until "标准窗口" "727 427 466 300 " ctrl+9
press_until "迷你窗口" "1440 0 100 33 " ctrl+0
press_until "全屏模式" "0 0 1920 1080 " ctrl+f
press_until "中等窗口" "1440 0 200 60 " ctrl+8
quit
[ "$(saved)" = '"width":200,"height":60,"x":1440,"y":0,' ] || fail "saved $(saved)"
start
press_until "started again" "1440 0 200 60 "
press_until "全屏模式 before quitting" "0 0 1920 1080 " ctrl+f
quit
[ "$(saved)" = '"width":200,"height":60,"x":1440,"y":0,' ] || fail "full screen saved as $(saved)"
echo "kwin_wayland e2e: ok"
