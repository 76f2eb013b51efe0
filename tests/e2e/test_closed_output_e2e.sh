#!/usr/bin/env bash
# Standard output on a pipe whose reader has quit, and no tray: the lines the
# program prints at start (here an unreadable configuration file and the
# missing tray) fail quietly, and the program runs and exits as usual.
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool python3
e2e_start_xvfb

home="$E2E_TMP/home"
mkdir -p "$home/Zelkora"
printf '{' >"$home/Zelkora/Zelkora_config.json"  # said on standard output at start
# Runs the program with its standard output on a pipe whose reader end is
# closed before it starts; python3 keeps the program's status (128 + the
# signal that ended it). $1: its standard error, $2: a file for its pid, the
# rest: its arguments.
run_with_closed_output() {
  TMPDIR="$home" XDG_CONFIG_HOME="$home" python3 -c '
import os, subprocess, sys
r, w = os.pipe()
os.close(r)
p = subprocess.Popen([sys.argv[1]] + sys.argv[4:], stdout=w, stderr=open(sys.argv[2], "w"))
os.close(w)
open(sys.argv[3], "w").write(str(p.pid))
rc = p.wait()
sys.exit(rc if rc >= 0 else 128 - rc)
' "$bin" "$@"
}
run_with_closed_output "$E2E_TMP/err.txt" "$E2E_TMP/pid" &
runner=$!
E2E_PIDS+=($runner)
win=$(e2e_wait_window '^Zelkora - ' 10) || { e2e_wait_exit "$runner" 5; fail "no window (status $E2E_RC)"; }
[ -e "$home/Zelkora/Zelkora_config.json.bak" ] || fail "the unreadable file was not met"
# A second start hands over to this one and says so on a dead pipe; so do
# --help and --version, which print and end before anything is started.
for args in "" --help --version; do
  rc=0
  run_with_closed_output "$E2E_TMP/err2.txt" "$E2E_TMP/pid2" $args || rc=$?
  [ "$rc" = 0 ] || fail "start with '$args': status $rc: $(cat "$E2E_TMP/err2.txt")"
done
kill -TERM "$(cat "$E2E_TMP/pid")"
e2e_wait_exit "$runner" 10 || fail "did not end"
[ "$E2E_RC" = 0 ] || fail "status $E2E_RC: $(cat "$E2E_TMP/err.txt")"
echo "closed output e2e: ok"
