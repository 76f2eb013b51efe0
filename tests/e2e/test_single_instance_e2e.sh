#!/usr/bin/env bash
# One copy per user and settings folder (under openbox, which minimises):
#   1. a second start finds the running copy, which shows its minimised window
#      again, raised, its size and place unchanged; the second start prints
#      one line and exits 0 within 2 s; no file changes;
#   2. a start on another settings folder runs beside it;
#   3. the lock of a copy that was killed does not keep the next one out;
#   4. of two copies started at once, one runs and the other hands over.
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb openbox xdotool xprop
e2e_start_xvfb
e2e_start_wm openbox || fail "openbox did not start"

home="$E2E_TMP/home"
cfg="$home/Zelkora/Zelkora_config.json"
mkdir -p "$home/Zelkora"
printf '%s' '{"Window": {"width": 380, "height": 150, "x": 300, "y": 200}}' >"$cfg"
printf '[]' >"$home/Zelkora/Zelkora_schedule.json"

# A start that is to hand over: its output, status and time in ms.
second_start() {
  local t0 t1
  t0=$(date +%s%N)
  second_rc=0
  TMPDIR="$home" XDG_CONFIG_HOME="$home" timeout 10 "$bin" >"$E2E_TMP/second.txt" 2>"$E2E_TMP/second.err" ||
    second_rc=$?
  t1=$(date +%s%N)
  second_ms=$(((t1 - t0) / 1000000))
}
sums() { sha256sum "$home/Zelkora/Zelkora_config.json" "$home/Zelkora/Zelkora_schedule.json"; }
window_of() { xdotool search --onlyvisible --pid "$1" --name '^Zelkora - ' 2>/dev/null | head -n 1 || true; }
wait_window_of() {
  local deadline=$((SECONDS + 10)) w
  while [ $SECONDS -lt $deadline ]; do
    w=$(window_of "$1")
    if [ -n "$w" ]; then echo "$w"; return 0; fi
    sleep 0.05
  done
  return 1
}

# --- 1
e2e_start_app "$bin" "$home"
first=$app
win=$(wait_window_of "$first") || fail "no window"
xdotool windowactivate --sync "$win" 2>/dev/null || true
before=$(xdotool getwindowgeometry "$win" | tail -n +2)
xdotool windowminimize --sync "$win"
# The window manager may name the state a moment after it unmapped the window.
deadline=$((SECONDS + 5))
until xprop -id "$win" _NET_WM_STATE | grep -q HIDDEN; do
  [ $SECONDS -lt $deadline ] || fail "not minimised: $(xprop -id "$win" _NET_WM_STATE WM_STATE | tr '\n' ' ') $(xwininfo -id "$win" | grep 'Map State')"
  sleep 0.05
done
files=$(sums)

second_start
[ "$second_rc" = 0 ] || fail "second start: status $second_rc: $(cat "$E2E_TMP/second.txt" "$E2E_TMP/second.err")"
[ "$second_ms" -lt 2000 ] || fail "second start took $second_ms ms"
[ "$(wc -l <"$E2E_TMP/second.txt")" = 1 ] || fail "second start said: $(cat "$E2E_TMP/second.txt")"
deadline=$((SECONDS + 5))
while xprop -id "$win" _NET_WM_STATE | grep -q HIDDEN; do
  [ $SECONDS -lt $deadline ] || fail "the first window stayed minimised"
  sleep 0.05
done
[ "$(xdotool getwindowgeometry "$win" | tail -n +2)" = "$before" ] || fail "moved or resized: $(xdotool getwindowgeometry "$win")"
top=$(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | tail -n 1)
[ "$((top))" = "$((win))" ] || fail "not raised: $top is on top, not $win"
[ "$(sums)" = "$files" ] || fail "files changed"
kill -0 "$first" || fail "the first copy is gone"

# --- 2
e2e_start_app "$bin" "$E2E_TMP/other"
home="$E2E_TMP/home"
wait_window_of "$app" >/dev/null || fail "a copy on another folder did not run"
kill -TERM "$app"
e2e_wait_exit "$app" 10 || fail "the other copy did not end"

# --- 3
kill -KILL "$first"
e2e_wait_exit "$first" 10 || true
[ -e "$home/Zelkora/Zelkora.lock" ] || fail "no lock left behind to test with"
e2e_start_app "$bin" "$home"
third=$app
wait_window_of "$third" >/dev/null || fail "a stale lock kept the next copy out: $(cat "$home/out.txt")"
second_start
[ "$second_rc" = 0 ] || fail "no hand-over to the copy after the stale lock (status $second_rc)"
kill -TERM "$third"
e2e_wait_exit "$third" 10 || fail "did not end"

# --- 4
TMPDIR="$home" XDG_CONFIG_HOME="$home" "$bin" >"$E2E_TMP/a.txt" 2>&1 &
a=$!
TMPDIR="$home" XDG_CONFIG_HOME="$home" "$bin" >"$E2E_TMP/b.txt" 2>&1 &
b=$!
E2E_PIDS+=($a $b)
deadline=$((SECONDS + 10))
while kill -0 "$a" 2>/dev/null && kill -0 "$b" 2>/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "both copies of a simultaneous start run"
  sleep 0.05
done
if kill -0 "$a" 2>/dev/null; then running=$a gone=$b; else running=$b gone=$a; fi
e2e_wait_exit "$gone" 1 || true
[ "$E2E_RC" = 0 ] || fail "the copy that handed over ended with $E2E_RC"
wait_window_of "$running" >/dev/null || fail "the copy that runs has no window"
kill -TERM "$running"
e2e_wait_exit "$running" 10 || fail "did not end"
echo "single instance e2e: ok"
