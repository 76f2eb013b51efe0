#!/usr/bin/env bash
# Under a real window manager (openbox), every box opens above the timer
# window, which is kept above all others, and belongs to a window on the screen:
#   - the schedule-run boxes of Ctrl+S in the timer window, with the schedule
#     window never opened and after it was closed with Escape;
#   - one box from each window: "清空成功" from the schedule window, the About
#     box (F1) from the timer window, an entry editor, the settings window and
#     the sync window; and the settings window itself.
# Usage: test_dialog_stacking_e2e.sh path/to/zelkora
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb openbox xprop xwininfo xdotool python3
e2e_start_xvfb

e2e_start_openbox || fail "openbox did not start"

# One entry that ended an hour ago: "立即开始" finds nothing left to count. The
# program's wall clock is set to noon (libfaketime), so the entry lies within
# one day whatever the hour the test runs at.
e2e_require_faketime
E2E_APP_ENV=(LD_PRELOAD="$faketime_lib" FAKETIME="@2026-12-16 12:00:00" DONT_FAKE_MONOTONIC=1)
home="$E2E_TMP/tmp"
mkdir -p "$home/Zelkora"
cat >"$home/Zelkora/Zelkora_schedule.json" <<'EOF'
[{"start_time": "10:00:00", "end_time": "11:00:00", "duration": "60'00\"", "title": "A", "status": "等待计时"}]
EOF

e2e_start_app "$bin" "$home"
main=$(e2e_wait_window '^Zelkora' 10) || fail "no window"
xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the timer window is not kept above"

hex() { printf '0x%x' "$1"; }

# Windows from the bottom of the stack to the top, one a line.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ' ' | tr ',' '\n'; }

# Fails unless window $2 ($1 names it) is shown above the timer window and,
# when it is a box, belongs to a window that is on the screen.
check_above() {
  local what=$1 id=$2 order owner
  order=$(stacking)
  local at_main at_box
  at_main=$(grep -nx "$(hex "$main")" <<<"$order" | cut -d: -f1)
  at_box=$(grep -nx "$(hex "$id")" <<<"$order" | cut -d: -f1)
  [ -n "$at_box" ] || fail "$what: not in the stacking list: $(echo $order)"
  [ "$at_box" -gt "$at_main" ] || fail "$what: under the timer window (stacking: $(echo $order))"
  owner=$(xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p')
  if [ -n "$owner" ]; then
    xwininfo -id "$owner" | grep -q 'Map State: IsViewable' || fail "$what: belongs to a hidden window $owner"
  fi
}

# Waits for a box titled $2, checks it, and answers it with Return.
box() {
  local what=$1 id
  id=$(e2e_wait_window "^$2\$" 10) || fail "$what: no box '$2'"
  check_above "$what" "$id"
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
  xdotool key Return
  for _ in $(seq 100); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable' || return 0
    sleep 0.05
  done
  fail "$what: the box did not close"
}

# Keys into window $1 with the focus there.
keys_in() {
  local id=$1
  shift
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
  xdotool key "$@"
}

# --- Ctrl+S, the schedule window never opened: "所有截止时间均已过。"
keys_in "$main" ctrl+s
box "run box, schedule window never opened" '信息'

# --- the schedule window: "清空成功", then closed with Escape.
keys_in "$main" ctrl+e
sched=$(e2e_wait_window '^排定计时计划$' 10) || fail "no schedule window"
keys_in "$sched" ctrl+x
box "clearing in the schedule window" '清空成功'
keys_in "$sched" Escape
for _ in $(seq 100); do
  xwininfo -id "$sched" | grep -q IsViewable || break
  sleep 0.05
done

# --- Ctrl+S, the schedule window closed: "没有设置任何截止时间..." (it shows
# the schedule window afterwards).
keys_in "$main" ctrl+s
box "run box, schedule window closed" '信息'
e2e_wait_window '^排定计时计划$' 10 >/dev/null || fail "the schedule window did not come back"
keys_in "$sched" Escape

# --- F1 in the timer window.
keys_in "$main" F1
box "About from the timer window" '关于Zelkora'

# --- F1 in an entry editor.
keys_in "$main" ctrl+n
editor=$(e2e_wait_window '^添加计划时间$' 10) || fail "no entry editor"
keys_in "$editor" F1
box "About from an entry editor" '关于Zelkora'
keys_in "$editor" alt+F4

# --- the settings window, and F1 in it.
keys_in "$main" ctrl+d
settings=$(e2e_wait_window '^默认参数设置$' 10) || fail "no settings window"
check_above "the settings window" "$settings"
keys_in "$settings" F1
box "About from the settings window" '关于Zelkora'
keys_in "$settings" alt+F4

# --- F1 in the sync window, a plain window of its own.
keys_in "$main" ctrl+b
sync=$(e2e_wait_window '^同步计时$' 10) || fail "no sync window"
keys_in "$sync" F1
box "About from the sync window" '关于Zelkora'

keys_in "$main" ctrl+q
e2e_wait_exit "$app" 10 || fail "did not exit on Ctrl+Q"
[ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC"
echo "dialog stacking e2e: ok"
