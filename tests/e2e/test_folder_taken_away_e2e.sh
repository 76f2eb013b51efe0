#!/usr/bin/env bash
# The settings folder deleted while the program runs (the program on the
# offscreen platform): the running copy makes the folder, its lock and its
# socket again and writes both files, and says so in one line; a command then
# reaches it (no second copy starts), and --quit ends it, the only copy.
set -euo pipefail
bin=$(readlink -f "$1")
fixtures=$(cd "$(dirname "$0")/../fixtures" && pwd)
source "$(dirname "$0")/lib.sh"
e2e_require python3
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

home="$E2E_TMP/home"
dir="$home/Zelkora"
mkdir -p -m 700 "$dir"
cp "$fixtures/schedule/two_entries.json" "$dir/Zelkora_schedule.json"
XDG_CONFIG_HOME="$home" "$bin" >"$E2E_TMP/out.txt" 2>&1 &
app=$!
E2E_PIDS+=($app)
deadline=$((SECONDS + 15))
until [ -S "$dir/Zelkora.socket" ]; do
  [ $SECONDS -lt $deadline ] || fail "the copy does not take requests"
  sleep 0.05
done
copies() { grep -lsxzF "XDG_CONFIG_HOME=$home" /proc/[0-9]*/environ | wc -l; }

rm -rf "$dir"  # file by file: the copy must not fill it again meanwhile
deadline=$((SECONDS + 10))
until [ -S "$dir/Zelkora.socket" ] && [ -s "$dir/Zelkora_config.json" ] && [ -s "$dir/Zelkora_schedule.json" ]; do
  [ $SECONDS -lt $deadline ] || fail "not made again: $(ls -A "$dir" 2>&1)"
  sleep 0.05
done
cmp -s "$fixtures/schedule/two_entries.json" "$dir/Zelkora_schedule.json" || fail "the schedule came back otherwise"
[ "$(stat -c %a "$dir")" = 700 ] || fail "the folder came back as $(stat -c %a "$dir")"
rc=0
XDG_CONFIG_HOME="$home" timeout 10 "$bin" --pause >"$E2E_TMP/c.txt" 2>&1 || rc=$?
[ "$rc" = 0 ] || fail "--pause: status $rc: $(cat "$E2E_TMP/c.txt")"
[ "$(copies)" = 1 ] || fail "$(copies) copies run"
rc=0
XDG_CONFIG_HOME="$home" timeout 10 "$bin" --quit >"$E2E_TMP/c.txt" 2>&1 || rc=$?
[ "$rc" = 0 ] || fail "--quit: status $rc: $(cat "$E2E_TMP/c.txt")"
e2e_wait_exit "$app" 10 || fail "--quit did not end it"
[ "$(copies)" = 0 ] || fail "a copy still runs"
grep -q 'Maybe permissions\|QLockFile' "$E2E_TMP/out.txt" && fail "the toolkit's words: $(cat "$E2E_TMP/out.txt")"
[ "$(grep -c "the settings folder $dir was deleted; made again" "$E2E_TMP/out.txt")" = 1 ] ||
  fail "not said once in our words: $(cat "$E2E_TMP/out.txt")"
echo "folder taken away e2e: ok"
