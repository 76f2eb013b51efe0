#!/usr/bin/env bash
# The program ends on the desktop's terms with both files saved:
#   1. SIGTERM, SIGINT and SIGHUP each run the exit sequence: status 0, both
#      files written (XDG_CONFIG_HOME naming a folder that does not exist yet:
#      it is made, and the settings go there, not into the working folder);
#   2. a settings folder deleted while the program runs is made again (0700)
#      at exit;
#   3. command-line arguments are not honoured, the toolkit's own included
#      (-platform offscreen would leave no window on this display).
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool
e2e_start_xvfb

# Starts the program with its settings in $1/Zelkora and arguments $2...;
# sets app and win.
start_app() {
  local tmpdir=$1
  shift
  (cd "$E2E_TMP/cwd" && TMPDIR="$tmpdir" XDG_CONFIG_HOME="$tmpdir" exec "$bin" "$@") >>"$E2E_TMP/out.txt" 2>&1 &
  app=$!
  E2E_PIDS+=($app)
  win=$(e2e_wait_window '^Zelkora - ' 10) || fail "no window ($*): $(cat "$E2E_TMP/out.txt")"
}

# Both files in $1 as the exit sequence writes them.
check_saved() {
  grep -q '^    "Timer": {$' "$1/Zelkora_config.json" || fail "configuration not saved in $1"
  grep -q '"last_time_remaining": [0-9]' "$1/Zelkora_config.json" || fail "no counted value in $1"
  [ "$(cat "$1/Zelkora_schedule.json")" = "[]" ] || fail "schedule not saved in $1"
  [ "$(stat -c %a "$1")" = 700 ] || fail "$1 is not private"
}

mkdir -p "$E2E_TMP/cwd"
n=0
for sig in TERM INT HUP TERM TERM; do
  n=$((n + 1))
  tmpdir="$E2E_TMP/run$n/not/yet"
  start_app "$tmpdir"
  kill -"$sig" "$app"
  e2e_wait_exit "$app" 10 || fail "SIG$sig did not end the program"
  [ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC after SIG$sig"
  check_saved "$tmpdir/Zelkora"
done
[ -z "$(ls -A "$E2E_TMP/cwd")" ] || fail "settings written into the working folder"

home="$E2E_TMP/gone"
start_app "$home"
rm -rf "$home/Zelkora"
kill -TERM "$app"
e2e_wait_exit "$app" 10 || fail "did not end with its folder gone"
[ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC with its folder gone"
check_saved "$home/Zelkora"
grep -q 'Error during shutdown' "$E2E_TMP/out.txt" && fail "$(cat "$E2E_TMP/out.txt")"

home="$E2E_TMP/args"
echo 'QWidget { background: red; }' >"$E2E_TMP/red.qss"
start_app "$home" -platform offscreen -reverse -stylesheet "$E2E_TMP/red.qss"
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
xdotool key ctrl+q
e2e_wait_exit "$app" 10 || fail "did not exit on Ctrl+Q"
[ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC"
check_saved "$home/Zelkora"
echo "exit e2e: ok"
