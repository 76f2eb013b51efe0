#!/usr/bin/env bash
# Settings an earlier version kept in the temporary folder ($TMPDIR/Zelkora)
# come along into the configuration folder ($XDG_CONFIG_HOME/Zelkora):
#   1. a start with only the old folder takes both files over, byte for byte,
#      into a new private folder, says so, and leaves the old ones in place;
#      its exit saves into the new folder only;
#   2. a later start keeps what the new folder holds.
set -euo pipefail
bin=$(readlink -f "$1")
fixtures=$(cd "$(dirname "$0")/../fixtures" && pwd)
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool
e2e_start_xvfb

old="$E2E_TMP/tmp/Zelkora"
new="$E2E_TMP/config/Zelkora"
mkdir -p "$old"
chmod 700 "$old"
cp "$fixtures/config/saved.json" "$old/Zelkora_config.json"
cp "$fixtures/schedule/two_entries.json" "$old/Zelkora_schedule.json"
old_sums=$(cd "$old" && sha256sum Zelkora_config.json Zelkora_schedule.json)

start() {
  TMPDIR="$E2E_TMP/tmp" XDG_CONFIG_HOME="$E2E_TMP/config" "$bin" >"$E2E_TMP/out.txt" 2>&1 &
  app=$!
  E2E_PIDS+=($app)
  e2e_wait_window '^Zelkora - ' 10 >/dev/null || fail "no window"
}

start
[ "$(cd "$new" && sha256sum Zelkora_config.json Zelkora_schedule.json)" = "$old_sums" ] ||
  fail "not taken over byte for byte: $(ls -la "$new")"
[ "$(stat -c %a "$new")" = 700 ] || fail "$new is not private"
for f in Zelkora_config.json Zelkora_schedule.json; do
  grep -qxF "Zelkora: $new/$f taken over from $old/$f" "$E2E_TMP/out.txt" || fail "not said: $f"
done
kill -TERM "$app"
e2e_wait_exit "$app" 10 || fail "did not end"
[ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC"
[ "$(cd "$old" && sha256sum Zelkora_config.json Zelkora_schedule.json)" = "$old_sums" ] || fail "old files changed"
grep -q '"last_time_remaining"' "$new/Zelkora_config.json" || fail "exit did not save into $new"

# The new folder's own files win from now on.
printf '[]' >"$new/Zelkora_schedule.json"
start
[ "$(cat "$new/Zelkora_schedule.json")" = "[]" ] || fail "taken over again"
grep -q 'taken over' "$E2E_TMP/out.txt" && fail "taken over again: $(cat "$E2E_TMP/out.txt")"
kill -TERM "$app"
e2e_wait_exit "$app" 10 || fail "did not end"
echo "take-over e2e: ok"
