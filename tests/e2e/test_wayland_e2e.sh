#!/usr/bin/env bash
# Under a Wayland compositor (weston, headless, with Xwayland):
#   1. run natively on Wayland (the user's QT_QPA_PLATFORM): it starts, says
#      once that keeping the window above and placing it are left to the
#      compositor, ends with status 0, and saves the position it loaded;
#   2. a Wayland session with an X server at hand: it runs on X11 (its window
#      is an X window of Xwayland), says nothing of the kind, ends with 0;
#   3. a Wayland session without an X server: natively on Wayland again.
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require weston Xwayland xdotool

# A private runtime folder and a socket of this run's own.
export XDG_RUNTIME_DIR="$E2E_TMP/run"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
socket="wl-zk-$$-$RANDOM"
weston --backend=headless-backend.so --use-pixman --socket="$socket" --xwayland --log="$E2E_TMP/weston.log" \
  >/dev/null 2>&1 &
E2E_PIDS+=($!)
deadline=$((SECONDS + 30))
until [ -S "$XDG_RUNTIME_DIR/$socket" ] && grep -q 'xserver listening on display' "$E2E_TMP/weston.log" 2>/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "weston did not start: $(tail -n 5 "$E2E_TMP/weston.log" 2>/dev/null)"
  sleep 0.05
done
xwayland=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$E2E_TMP/weston.log" | tail -n 1)

note="Zelkora runs natively on Wayland: keeping its window above the others and placing it are left to the compositor"

# Starts the program with its own TMPDIR $1 holding a configuration with
# position 100, 200, and the environment given after it.
start_in() {
  local home=$1
  shift
  mkdir -p "$home/Zelkora"
  printf '{"Window": {"x": 100, "y": 200}}' >"$home/Zelkora/Zelkora_config.json"
  (
    unset QT_QPA_PLATFORM XDG_SESSION_TYPE WAYLAND_DISPLAY DISPLAY
    export "$@"
    e2e_start_app "$bin" "$home"
    echo "$app" >"$home/pid"
    rc=0
    wait "$app" || rc=$?
    echo "$rc" >"$home/rc"
  ) &
  for _ in $(seq 100); do [ -s "$home/pid" ] && break; sleep 0.05; done
  app=$(cat "$home/pid")
  E2E_PIDS+=($app)
}

# Waits until the program's output has the line $2 (up to 10 s).
wait_line() {
  local deadline=$((SECONDS + 10))
  until grep -qxF "$2" "$1/out.txt" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}

# Ends the program with SIGTERM (the desktop's way): status 0, the loaded
# position saved.
end_with_term() {
  local home=$1 what=$2
  kill -TERM "$app"
  for _ in $(seq 200); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$app" 2>/dev/null && fail "$what: did not end on SIGTERM"
  for _ in $(seq 100); do [ -s "$home/rc" ] && break; sleep 0.05; done
  [ "$(cat "$home/rc")" = 0 ] || fail "$what: exit status $(cat "$home/rc")"
  grep -q '"last_time_remaining"' "$home/Zelkora/Zelkora_config.json" || fail "$what: nothing saved"
  grep -q '"x": 100,' "$home/Zelkora/Zelkora_config.json" && grep -q '"y": 200,' "$home/Zelkora/Zelkora_config.json" ||
    fail "$what: saved another position: $(grep -E '"(x|y)"' "$home/Zelkora/Zelkora_config.json" | tr -d ' \n')"
}

# 1. Natively on Wayland, by the user's choice.
home="$E2E_TMP/native"
start_in "$home" QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland DISPLAY="$xwayland"
wait_line "$home" "$note" || fail "native: no line about the compositor"
[ "$(grep -cxF "$note" "$home/out.txt")" = 1 ] || fail "native: the line more than once"
sleep 1.2  # a tick or so, running
kill -0 "$app" || fail "native: ended by itself"
end_with_term "$home" native

# 2. A Wayland session with Xwayland: on X11, where the window is an X window.
home="$E2E_TMP/session"
start_in "$home" WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland DISPLAY="$xwayland"
DISPLAY="$xwayland" e2e_wait_window '^Zelkora - ' 15 >/dev/null || fail "session: no X window on Xwayland"
grep -qF "$note" "$home/out.txt" && fail "session: said it runs natively"
end_with_term "$home" session

# 3. A Wayland session without an X server: natively.
home="$E2E_TMP/no-x"
start_in "$home" WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland
wait_line "$home" "$note" || fail "no X server: no line about the compositor"
end_with_term "$home" "no X server"
echo "wayland e2e: ok"
