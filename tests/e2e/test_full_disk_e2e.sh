#!/usr/bin/env bash
# A full disk takes nothing away (the settings folder on a 512 KB tmpfs that
# fills up while the program runs; needs the right to mount):
#   1. SIGTERM: both files stay as they were, byte for byte; each failure is
#      one line with the system's reason, the file named once;
#   2. Ctrl+Q: the configuration's line is out at once, the schedule's
#      "保存错误" box waits for an answer; SIGTERM then closes the box and the
#      program ends with status 0, the files again as they were;
#   3. a disk full before the start: the copy that starts still holds the
#      lock and takes requests; a command reaches it and a second start
#      hands over: one copy runs.
set -euo pipefail
bin=$(readlink -f "$1")
fixtures=$(cd "$(dirname "$0")/../fixtures" && pwd)
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool mount umount dd
disk=$(mktemp -d)
if ! mount -t tmpfs -o size=512k,mode=0755 tmpfs "$disk" 2>/dev/null; then
  rmdir "$disk"
  echo "SKIP: cannot mount a tmpfs here"
  exit 77
fi
trap 'e2e_cleanup; umount "$disk"; rmdir "$disk"' EXIT
e2e_start_xvfb

dir="$disk/Zelkora"
cfg="$dir/Zelkora_config.json"
schedule="$dir/Zelkora_schedule.json"
mkdir -p "$dir"
cp "$fixtures/config/saved.json" "$cfg"
cp "$fixtures/schedule/two_entries.json" "$schedule"

# Starts the program on the disk, waits for its window, fills the disk; sets
# win and sums (the files as they are on the full disk).
start_and_fill() {
  rm -f "$disk/fill"
  TMPDIR="$disk" XDG_CONFIG_HOME="$disk" "$bin" >"$E2E_TMP/out.txt" 2>&1 &
  app=$!
  E2E_PIDS+=($app)
  win=$(e2e_wait_window '^Zelkora - ' 10) || fail "no window"
  dd if=/dev/zero of="$disk/fill" bs=4k >/dev/null 2>&1 || true
  sums=$(sha256sum "$cfg" "$schedule")
  [ -s "$cfg" ] && [ -s "$schedule" ] || fail "a file is empty before the test: $(ls -la "$dir")"
}
# The failure line of file $1, exactly.
said_full() {
  grep -qxF "Error during shutdown: $1: No space left on device" "$E2E_TMP/out.txt"
}
check_unchanged() {
  [ "$(sha256sum "$cfg" "$schedule")" = "$sums" ] || fail "files changed: $(ls -la "$dir")"
  ls -A "$dir" | grep -q 'tmp' && fail "a temporary file was left: $(ls -A "$dir")"
  return 0
}

# --- 1
start_and_fill
kill -TERM "$app"
e2e_wait_exit "$app" 10 || fail "SIGTERM did not end it"
[ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC"
check_unchanged
said_full "$cfg" || fail "no line for the configuration"
said_full "$schedule" || fail "no line for the schedule"

# --- 2
start_and_fill
xdotool windowfocus --sync "$win"
xdotool key ctrl+q
e2e_wait_window '^保存错误$' 10 >/dev/null || fail "no box for the schedule"
said_full "$cfg" || fail "the configuration's line waits behind the box"
kill -TERM "$app"
e2e_wait_exit "$app" 5 || fail "SIGTERM did not end it while its box was open"
[ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC"
check_unchanged
said_full "$schedule" || fail "no line for the schedule"

# --- 3
rm -f "$disk/fill" "$dir/Zelkora.lock"
dd if=/dev/zero of="$disk/fill" bs=4k >/dev/null 2>&1 || true
TMPDIR="$disk" XDG_CONFIG_HOME="$disk" "$bin" >"$E2E_TMP/out.txt" 2>&1 &
app=$!
E2E_PIDS+=($app)
e2e_wait_window '^Zelkora - ' 10 >/dev/null || fail "no window on a full disk"
deadline=$((SECONDS + 10))
until [ -S "$dir/Zelkora.socket" ]; do
  [ $SECONDS -lt $deadline ] || fail "no socket on a full disk: $(cat "$E2E_TMP/out.txt")"
  sleep 0.05
done
for words in --pause ""; do
  rc=0
  # shellcheck disable=SC2086
  TMPDIR="$disk" XDG_CONFIG_HOME="$disk" timeout 10 "$bin" $words >"$E2E_TMP/c.txt" 2>&1 || rc=$?
  [ "$rc" = 0 ] || fail "'$words' on a full disk: status $rc: $(cat "$E2E_TMP/c.txt")"
done
grep -q 'already running' "$E2E_TMP/c.txt" || fail "the second start did not hand over: $(cat "$E2E_TMP/c.txt")"
[ "$(grep -lsxzF "XDG_CONFIG_HOME=$disk" /proc/[0-9]*/environ | wc -l)" = 1 ] || fail "more than one copy runs"
kill -TERM "$app"
e2e_wait_exit "$app" 10 || fail "SIGTERM did not end it"
echo "full disk e2e: ok"
