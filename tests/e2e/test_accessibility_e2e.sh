#!/usr/bin/env bash
# Under the accessibility bus (AT-SPI), read as a screen reader reads it:
#   - a context-menu entry chosen through its accessibility action runs and
#     closes the menu, so the next Ctrl+Q reaches the program;
#   - the pause button is named by what a press will do: "Pause Timer" while
#     the timer runs, "Resume Timer" once it is paused (pressed through its
#     own accessibility action), and the change is announced.
# Usage: test_accessibility_e2e.sh path/to/zelkora
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
probe="$(dirname "$(readlink -f "$0")")/atspi_probe.py"
e2e_require Xvfb openbox xprop xdotool dbus-daemon
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "SKIP: at-spi2-core missing"; exit 77; }
/usr/bin/python3 -c 'import dbus, dbus.mainloop.glib; from gi.repository import GLib' 2>/dev/null ||
  { echo "SKIP: python3-dbus or python3-gi missing"; exit 77; }
e2e_start_xvfb

e2e_start_openbox || fail "openbox did not start"

# A session bus of our own; it starts the accessibility bus on request.
e2e_start_session_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The accessibility bus and its registry end with the session bus.

probe() { /usr/bin/python3 "$probe" Zelkora "$@"; }
PUSH_BUTTON=43
MENU_ITEM=35

# Up before the program starts, which then finds it at once.
/usr/bin/python3 "$probe" up || fail "the accessibility bus did not start"

e2e_start_app "$bin"
win=$(e2e_wait_window '^Zelkora' 20) || fail "no window"

# Starts a listener (probe arguments) in the background; sets listener and
# waits until it says the program sends it events. Its output goes to $1.
listen() {
  local out=$1
  shift
  probe "$@" >"$out" 2>&1 &
  listener=$!
  E2E_PIDS+=($listener)
  for _ in $(seq 400); do
    grep -q '^ready$' "$out" && return 0
    kill -0 $listener 2>/dev/null || fail "listener ended: $(cat "$out")"
    sleep 0.05
  done
  fail "the program sent no events: $(cat "$out")"
}

# --- The context menu; "透明度" chosen through its action as soon as it shows.
listen "$E2E_TMP/chooser.txt" press-in-menu $MENU_ITEM '透明度.*'
xdotool mousemove --window "$win" 100 40 click 3
wait $listener || fail "透明度 was not chosen: $(cat "$E2E_TMP/chooser.txt")"
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^右键菜单$' >/dev/null 2>&1 || break
  sleep 0.05
done
! xdotool search --onlyvisible --name '^右键菜单$' >/dev/null 2>&1 || fail "the menu stayed open"

# --- The pause button (the program starts as a running stopwatch), pressed
# through its action: its name changes, and a screen reader is told.
name=$(probe name $PUSH_BUTTON 'Pause.*Timer' 'Resume.*Timer') || fail "no pause button on the accessibility bus"
[ "$name" = "Pause Timer" ] || fail "running, the pause button is named '$name'"
listen "$E2E_TMP/renamed.txt" await-name $PUSH_BUTTON 'Pause Timer'
probe press $PUSH_BUTTON 'Pause Timer' || fail "could not press the pause button"
wait $listener || fail "no name-change event: $(cat "$E2E_TMP/renamed.txt")"
[ "$(tail -n 1 "$E2E_TMP/renamed.txt")" = "Resume Timer" ] || fail "announced: $(cat "$E2E_TMP/renamed.txt")"
name=$(probe name $PUSH_BUTTON 'Pause.*Timer' 'Resume.*Timer')
[ "$name" = "Resume Timer" ] || fail "paused, the pause button is named '$name'"

# --- The keyboard is the program's again: Ctrl+Q ends it.
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
xdotool key ctrl+q
e2e_wait_exit "$app" 10 || fail "Ctrl+Q did not reach the program after the menu"
[ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC"
# The opacity changed: 1.0 is followed by 0.15.
grep -q '"opacity": 0.15' "$home/Zelkora/Zelkora_config.json" ||
  fail "透明度 did not run: $(cat "$home/Zelkora/Zelkora_config.json")"
echo "accessibility e2e: ok"
