#!/usr/bin/env bash
# Two monitors side by side on one screen (xrandr --setmonitor), and a screen
# that shrinks, under openbox:
#   1. primary on the right: a window saved there opens there, and "迷你窗口"
#      goes to the top right of that monitor;
#   2. primary on the left, the window on the right one: "迷你窗口" stays on the
#      right monitor; when that monitor goes, the window comes back onto the
#      primary one;
#   3. one monitor that shrinks from 1920x1080 to 1024x768: the small window
#      at its top right comes back onto the screen.
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb openbox xrandr xdotool xwininfo

# The window's "x y wxh" (it is frameless throughout).
geometry() {
  xwininfo -id "$win" | sed -n 's/.*Absolute upper-left [XY]: *//p; s/^ *\(Width\|Height\): *//p' |
    tr '\n' ' ' | awk '{print $1 " " $2 " " $3 "x" $4}'
}

# Waits (up to 5 s) until the window is at $2.
expect() {
  local got=""
  for _ in $(seq 100); do
    got=$(geometry)
    [ "$got" = "$2" ] && return 0
    sleep 0.05
  done
  fail "$1: at '$got', expected '$2' (monitors: $(xrandr --listmonitors | tr '\n' ';'))"
}

# A fresh screen of $1 under openbox, the program started with its window
# saved at $2 $3 (or without a position); sets win.
start() {
  local size=$1 x=${2:-} y=${3:-}
  e2e_cleanup
  E2E_PIDS=()
  E2E_TMP=$(mktemp -d)
  e2e_start_xvfb "$size"
  home="$E2E_TMP/tmp"
  mkdir -p "$home/Zelkora"
  [ -z "$x" ] || printf '{"Window": {"x": %s, "y": %s}}' "$x" "$y" >"$home/Zelkora/Zelkora_config.json"
}

# Sets the monitors ("name WxH+X+Y", the first one primary).
monitors() {
  local first=screen name monitor w h x y
  for monitor in "$@"; do
    read -r name w h x y <<<"$(echo "$monitor" | tr 'x+' '  ')"
    xrandr --setmonitor "$name" "$w/508x$h/286+$x+$y" "$first"
    first=none
  done
  for _ in $(seq 100); do
    [ "$(xrandr --listmonitors | head -n 1)" = "Monitors: $#" ] && return 0
    sleep 0.05
  done
  fail "monitors not set: $(xrandr --listmonitors)"
}

run() {
  e2e_start_wm openbox || fail "openbox did not start"
  e2e_start_app "$bin" "$home"
  win=$(e2e_wait_window '^Zelkora - ' 10) || fail "no window"
}

keys() {
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  xdotool key "$@"
}

# 1. The primary monitor on the right.
start 3840x1080x24 2500 300
monitors "R 1920x1080+1920+0" "L 1920x1080+0+0"
run
expect "saved on the primary right monitor" "2500 300 380x150"
keys ctrl+0
expect "迷你窗口 on the right monitor" "3360 0 100x33"

# 2. The primary on the left; the right monitor goes.
start 3840x1080x24 2500 300
monitors "L 1920x1080+0+0" "R 1920x1080+1920+0"
run
expect "saved on the right monitor" "2500 300 380x150"
keys ctrl+0
expect "迷你窗口 on the right monitor" "3360 0 100x33"
xrandr --delmonitor R
expect "back from the monitor that went" "910 0 100x33"

# 3. One monitor that shrinks.
start 1920x1080x24
run
keys ctrl+0
expect "迷你窗口" "1440 0 100x33"
xrandr --newmode 1024x768 0 1024 0 0 0 768 0 0 0
xrandr --addmode screen 1024x768
xrandr --output screen --mode 1024x768 --fb 1024x768
expect "back on the smaller screen" "462 0 100x33"

xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
xdotool key ctrl+q
e2e_wait_exit "$app" 10 || fail "did not exit"
[ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC"
echo "monitors e2e: ok"
