#!/usr/bin/env bash
# A tray that comes after the program, as a panel started after autostarted
# programs does: the program says once that there is no tray, shows its icon
# as soon as a tray (trayer) starts 4 s later, and again after the tray
# restarts; then it still ends with status 0.
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb trayer openbox xdotool xprop xwininfo
e2e_start_xvfb
e2e_start_wm openbox || fail "openbox did not start"

started=$SECONDS
e2e_start_app "$bin"
win=$(e2e_wait_window '^Zelkora - ' 10) || fail "no window"
for _ in $(seq 200); do
  grep -q 'Error creating tray icon' "$home/out.txt" && break
  sleep 0.05
done
grep -qx "Error creating tray icon: no system tray is available" "$home/out.txt" ||
  fail "no line about the missing tray: $(cat "$home/out.txt")"

# The panel comes 4 s after the program.
while [ $((SECONDS - started)) -lt 4 ]; do sleep 0.1; done
e2e_start_trayer || fail "trayer did not start"
e2e_wait_tray_icon "$E2E_PANEL" Zelkora 10 || fail "no icon in the tray that came late"

# The panel restarts.
kill "$E2E_TRAYER"
wait "$E2E_TRAYER" 2>/dev/null || true
e2e_start_trayer || fail "trayer did not start again"
e2e_wait_tray_icon "$E2E_PANEL" Zelkora 10 || fail "no icon in the restarted tray"
[ "$(grep -c 'Error creating tray icon' "$home/out.txt")" = 1 ] || fail "more lines: $(cat "$home/out.txt")"

xdotool windowactivate --sync "$win"
xdotool key ctrl+q
e2e_wait_exit "$app" 10 || fail "did not exit"
[ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC"
echo "late tray e2e: ok"
