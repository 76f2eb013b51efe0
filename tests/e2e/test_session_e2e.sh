#!/usr/bin/env bash
# The desktop session asks through XSMP (a session manager of the test's own):
#   1. a checkpoint (SaveYourself without shutdown) saves both files, and the
#      program runs on;
#   2. the first step of the session's end (SaveYourself with shutdown) saves
#      too, and the program still runs: the session may yet be cancelled;
#   3. Die, the end of the session, runs the exit sequence: status 0, both
#      files saved.
set -euo pipefail
bin=$(readlink -f "$1")
manager="$(dirname "$bin")/zelkora_test_session_manager"
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool
[ -x "$manager" ] || { echo "SKIP: $manager was not built (libSM/libICE missing)"; exit 77; }
e2e_start_xvfb

mkfifo "$E2E_TMP/commands"
"$manager" <"$E2E_TMP/commands" >"$E2E_TMP/manager.txt" 2>&1 &
E2E_PIDS+=($!)
exec 7>"$E2E_TMP/commands"

# Waits (up to 10 s) for the manager's $1th line to be $2.
manager_said() {
  local deadline=$((SECONDS + 10))
  until [ "$(sed -n "${1}p" "$E2E_TMP/manager.txt")" = "$2" ]; do
    [ $SECONDS -lt $deadline ] || fail "session manager: no '$2' (said: $(cat "$E2E_TMP/manager.txt"))"
    sleep 0.05
  done
}
deadline=$((SECONDS + 10))
until grep -q '^SESSION_MANAGER=' "$E2E_TMP/manager.txt"; do
  [ $SECONDS -lt $deadline ] || fail "no session manager: $(cat "$E2E_TMP/manager.txt")"
  sleep 0.05
done
export "$(head -n 1 "$E2E_TMP/manager.txt")"
export ICEAUTHORITY="$E2E_TMP/no-iceauthority"

e2e_start_app "$bin"
e2e_wait_window '^Zelkora - ' 10 >/dev/null || fail "no window"
manager_said 2 registered
dir="$home/Zelkora"

# --- 1
rm -f "$dir/Zelkora_config.json" "$dir/Zelkora_schedule.json"
echo checkpoint >&7
manager_said 3 "save-done 1"
grep -q '"last_time_remaining"' "$dir/Zelkora_config.json" || fail "configuration not saved at the checkpoint"
[ "$(cat "$dir/Zelkora_schedule.json")" = "[]" ] || fail "schedule not saved at the checkpoint"
kill -0 "$app" || fail "ended by a checkpoint"

# --- 2
rm -f "$dir/Zelkora_config.json" "$dir/Zelkora_schedule.json"
echo shutdown >&7
manager_said 4 "save-done 1"
[ -s "$dir/Zelkora_config.json" ] && [ -e "$dir/Zelkora_schedule.json" ] || fail "not saved when the session ends"
kill -0 "$app" || fail "ended before the session did"

# --- 3
rm -f "$dir/Zelkora_config.json" "$dir/Zelkora_schedule.json"
echo die >&7
e2e_wait_exit "$app" 10 || fail "did not end with the session"
[ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC"
grep -q '"last_time_remaining"' "$dir/Zelkora_config.json" || fail "configuration not saved at the end"
[ "$(cat "$dir/Zelkora_schedule.json")" = "[]" ] || fail "schedule not saved at the end"
exec 7>&-
echo "session e2e: ok"
