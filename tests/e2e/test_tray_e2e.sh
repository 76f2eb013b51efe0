#!/usr/bin/env bash
# The tray icon under a real tray (trayer):
#   1. the icon appears; "显示" brings the window back framed at
#      466 x 300, "设置 Ctrl+D" opens the settings window, "退出 Ctrl+Q" ends
#      the program with status 0 and both files written;
#   2. without a tray, and with the icon file gone, one diagnostic line and a
#      program that otherwise runs.
# The menu is driven with the keyboard: Down from the top, Up from the bottom.
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb trayer openbox xdotool xprop
e2e_start_xvfb
e2e_start_wm openbox || fail "openbox did not start"
e2e_start_trayer || fail "trayer did not start"
panel=$E2E_PANEL

# Starts the program $1 with its own settings folder in $2 and waits for its window; sets
# home, app and win.
start_app() {
  e2e_start_app "$1" "$2"
  win=$(e2e_wait_window '^Zelkora - ' 10) || fail "no window"
}

# True when the tray icon's menu is on the screen: a window of the program's
# own, besides the icon itself, without a title and not a tooltip. The main
# window and the settings window have titles; the icon's tooltip has none in
# WM_NAME, and shows up whenever a click leaves the pointer resting on the icon.
menu_shown() {
  local w props
  for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    [ "$(printf '0x%x' "$w")" != "$icon" ] || continue
    props=$(xprop -id "$w" WM_NAME _NET_WM_WINDOW_TYPE 2>/dev/null) || continue
    grep -q '_NET_WM_WINDOW_TYPE_TOOLTIP' <<<"$props" && continue
    grep -q '^WM_NAME.*"' <<<"$props" || return 0
  done
  return 1
}

# Opens the tray icon's menu and picks an item by keys ("Down Return"). The
# menu is found as the untitled window, not by counting windows (a closing menu or
# a tooltip of the window may still be counted); a click that the tray has not
# passed on yet is made again.
tray_pick() {
  local try deadline
  icon=$(xwininfo -tree -id "$panel" | sed -n 's/^ *\(0x[0-9a-f]*\) "Zelkora": (.*/\1/p' | head -n 1)
  [ -n "$icon" ] || fail "no tray icon to click"
  for try in 1 2 3; do
    xdotool mousemove --window "$icon" 8 8 click 3
    deadline=$((SECONDS + 2))
    until menu_shown; do
      [ $SECONDS -lt $deadline ] || continue 2
      sleep 0.05
    done
    sleep 0.1  # the menu takes the keyboard once it is shown
    xdotool key "$@"
    deadline=$((SECONDS + 3))
    while menu_shown; do
      [ $SECONDS -lt $deadline ] || fail "the tray menu took no keys"
      sleep 0.05
    done
    return 0
  done
  fail "the tray menu did not open"
}

# 1. The three items, then exit from the tray.
home="$E2E_TMP/a"
start_app "$bin" "$home"
e2e_wait_tray_icon "$panel" Zelkora 10 || fail "no tray icon: $(xwininfo -tree -id "$panel")"
grep -q 'Error creating tray icon' "$home/out.txt" && fail "tray reported an error: $(cat "$home/out.txt")"

tray_pick Down Return  # 显示
deadline=$((SECONDS + 5))
until xdotool getwindowgeometry "$win" | grep -q 'Geometry: 466x300'; do
  [ $SECONDS -lt $deadline ] || fail "显示 did not bring the normal size: $(xdotool getwindowgeometry "$win")"
  sleep 0.05
done
decorations=$(xprop -id "$win" _MOTIF_WM_HINTS | sed 's/.*= //' | cut -d, -f3 | tr -d ' ')
[ "$decorations" != 0x0 ] || fail "显示 left the window frameless"

tray_pick Down Down Return  # 设置 Ctrl+D
e2e_wait_window '^默认参数设置$' 5 >/dev/null || fail "设置 did not open the settings window"
tray_pick Down Down Return  # again: still one window
sleep 0.3
[ "$(xdotool search --onlyvisible --name '^默认参数设置$' | wc -l)" = 1 ] || fail "a second settings window"

tray_pick Up Return  # 退出 Ctrl+Q
e2e_wait_exit "$app" 10 || fail "退出 did not end the program"
[ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC"
grep -q '"last_time_remaining"' "$home/Zelkora/Zelkora_config.json" || fail "configuration not saved"
[ "$(cat "$home/Zelkora/Zelkora_schedule.json")" = "[]" ] || fail "schedule not saved"

# 2a. The icon file is gone: the line, no icon, the program runs on.
copy="$E2E_TMP/copy"
mkdir -p "$copy/resources"
cp "$bin" "$copy/"
cp "$(dirname "$bin")/resources/"*.wav "$copy/resources/"
home="$E2E_TMP/b"
start_app "$copy/zelkora" "$home"
sleep 0.5
grep -q "^Error creating tray icon: .*Zelkora.ico" "$home/out.txt" || fail "no diagnostic line: $(cat "$home/out.txt")"
xwininfo -tree -id "$panel" | grep -q '"Zelkora": (' && fail "an icon without its image"
xdotool windowactivate --sync "$win"
xdotool key ctrl+q
e2e_wait_exit "$app" 10 || fail "did not exit without its icon"
[ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC without its icon"

# 2b. No tray at all.
kill "$E2E_TRAYER"
wait "$E2E_TRAYER" 2>/dev/null || true
home="$E2E_TMP/c"
start_app "$bin" "$home"
sleep 0.5
grep -qx "Error creating tray icon: no system tray is available" "$home/out.txt" ||
  fail "no diagnostic line without a tray: $(cat "$home/out.txt")"
sleep 1.2  # a couple of ticks
kill -0 "$app" || fail "ended without a tray"
xdotool windowactivate --sync "$win"
xdotool key ctrl+q
e2e_wait_exit "$app" 10 || fail "did not exit without a tray"
[ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC without a tray"
echo "tray e2e: ok"
