#!/usr/bin/env bash
# Settings files that are no files, or far too big (the program on the
# offscreen platform):
#   1. a FIFO as Zelkora_config.json, and one as Zelkora_schedule.json: the
#      start does not wait on them; one line each; the defaults are used; both
#      are still FIFOs after the exit, nothing written through them;
#   2. a schedule file beyond any real plan (sparse, 40 MB): the start takes
#      no longer than usual and no more memory; at the exit the file is kept
#      as .bak with one line, and an empty schedule is written.
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require mkfifo truncate
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

home="$E2E_TMP/home"
dir="$home/Zelkora"
mkdir -p -m 700 "$dir"

start_copy() {
  XDG_CONFIG_HOME="$home" "$bin" >"$E2E_TMP/out.txt" 2>&1 &
  app=$!
  E2E_PIDS+=($app)
  local deadline=$((SECONDS + 10))
  until [ -S "$dir/Zelkora.socket" ]; do
    [ $SECONDS -lt $deadline ] || fail "the start hangs: $(cat "$E2E_TMP/out.txt")"
    sleep 0.05
  done
}
end_copy() {
  kill -TERM "$app"
  e2e_wait_exit "$app" 10 || fail "SIGTERM did not end it"
  [ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC"
}

# --- 1
mkfifo "$dir/Zelkora_config.json" "$dir/Zelkora_schedule.json"
start_copy
for f in Zelkora_config.json Zelkora_schedule.json; do
  [ "$(grep -c "$dir/$f is a FIFO, not a file; left in place" "$E2E_TMP/out.txt")" = 1 ] ||
    fail "not said once for $f: $(cat "$E2E_TMP/out.txt")"
done
end_copy
[ -p "$dir/Zelkora_config.json" ] && [ -p "$dir/Zelkora_schedule.json" ] || fail "replaced: $(ls -la "$dir")"
grep -q 'cannot save\|Error during shutdown' "$E2E_TMP/out.txt" && fail "a failure said: $(cat "$E2E_TMP/out.txt")"
rm -f "$dir/Zelkora_config.json" "$dir/Zelkora_schedule.json"

# --- 2
truncate -s 40M "$dir/Zelkora_schedule.json"
start_copy
rss=$(awk '/VmHWM/ {print $2}' "/proc/$app/status")
[ "$rss" -lt 150000 ] || fail "peak memory $rss kB"
end_copy
[ "$(stat -c %s "$dir/Zelkora_schedule.json.bak")" = $((40 * 1024 * 1024)) ] || fail "not kept as .bak: $(ls -la "$dir")"
[ "$(cat "$dir/Zelkora_schedule.json")" = "[]" ] || fail "no empty schedule written"
[ "$(grep -c "unreadable schedule file kept as $dir/Zelkora_schedule.json.bak" "$E2E_TMP/out.txt")" = 1 ] ||
  fail "not said: $(cat "$E2E_TMP/out.txt")"
echo "settings files e2e: ok"
