#!/usr/bin/env bash
# What a start does with the lock it finds (the program on the offscreen
# platform, no display needed):
#   1. an empty Zelkora.lock (a kill between making and writing it, a power
#      cut) keeps nobody out: the start runs; so does one without read
#      rights, as a user (nobody, when root) who cannot open it;
#   2. one that names a copy on another machine (a shared home): a start and
#      a command each say in one line which host, and how to go on, and exit
#      1; nothing runs;
#   3. a copy that holds the lock and does not take requests yet (starting):
#      a command says so in one line and exits 1 within about 2 s, a plain
#      start says so and exits 0, and neither says "does not answer";
#   4. temporary files that a save killed half-way left beside the settings
#      are gone after a start; other files stay.
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require python3 flock
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

home="$E2E_TMP/home"
dir="$home/Zelkora"
mkdir -p -m 700 "$dir"

# "$@" on these settings; sets rc, out, err and ms.
run() {
  local t0
  t0=$(date +%s%N)
  rc=0
  XDG_CONFIG_HOME="$home" timeout 10 "$@" >"$E2E_TMP/r.out" 2>"$E2E_TMP/r.err" || rc=$?
  ms=$((($(date +%s%N) - t0) / 1000000))
  out=$(cat "$E2E_TMP/r.out")
  err=$(cat "$E2E_TMP/r.err")
}
# Starts a copy; waits until it takes requests.
start_copy() {
  XDG_CONFIG_HOME="$home" "$@" >"$E2E_TMP/out.txt" 2>&1 &
  app=$!
  E2E_PIDS+=($app)
  local deadline=$((SECONDS + 15))
  until [ -S "$dir/Zelkora.socket" ]; do
    kill -0 "$app" 2>/dev/null || fail "the copy ended: $(cat "$E2E_TMP/out.txt")"
    [ $SECONDS -lt $deadline ] || fail "the copy does not take requests: $(cat "$E2E_TMP/out.txt")"
    sleep 0.05
  done
}
quit_copy() {
  run "$@" --quit
  [ "$rc" = 0 ] || fail "--quit: $rc '$out' '$err'"
  e2e_wait_exit "$app" 10 || fail "--quit did not end it"
}

# --- 1 and 4
: >"$dir/Zelkora.lock"
for f in Zelkora_config.json.tmp-1a2b3c4d Zelkora_schedule.json.tmp-ff notes.tmp-1 Zelkora_config.json.tmp-notours; do
  printf 'half' >"$dir/$f"
done
start_copy "$bin"
[ ! -e "$dir/Zelkora_config.json.tmp-1a2b3c4d" ] && [ ! -e "$dir/Zelkora_schedule.json.tmp-ff" ] ||
  fail "leftovers stay: $(ls -A "$dir")"
[ -e "$dir/notes.tmp-1" ] && [ -e "$dir/Zelkora_config.json.tmp-notours" ] || fail "other files went: $(ls -A "$dir")"
run "$bin" --pause
[ "$rc" = 0 ] || fail "the copy after an empty lock does not answer: $rc '$out' '$err'"
quit_copy "$bin"

chmod 755 "$E2E_TMP"
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null &&
  setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$E2E_TMP"; then
  # As a user who cannot read the lock file left in the folder.
  : >"$dir/Zelkora.lock"
  chown -R 65534:65534 "$home"
  chmod 000 "$dir/Zelkora.lock"
  as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home")
  start_copy "${as_nobody[@]}" "$bin"
  run "${as_nobody[@]}" "$bin" --pause
  [ "$rc" = 0 ] || fail "the copy after an unreadable lock does not answer: $rc '$out' '$err'"
  quit_copy "${as_nobody[@]}" "$bin"
  chown -R 0:0 "$home"
fi

# --- 2
lock="$dir/Zelkora.lock"
printf '4242\nzelkora\nfar-away\nffffffffffffffffffffffffffffffff\n' >"$lock"
for words in "" --pause; do
  # shellcheck disable=SC2086
  run "$bin" $words
  said="$out$err"
  [ "$rc" = 1 ] || fail "'$words' with another machine's lock: status $rc '$said'"
  [ "$(printf '%s\n' "$said" | wc -l)" = 1 ] || fail "'$words': not one line: '$said'"
  case "$said" in
    *"host far-away (PID 4242)"*"delete $lock"*) ;;
    *) fail "'$words' does not say which host and how to go on: '$said'" ;;
  esac
done
[ ! -S "$dir/Zelkora.socket" ] || fail "a copy runs"

# --- 3
rm -f "$lock" "$dir/Zelkora.socket"
/usr/bin/python3 - "$dir" <<'EOF' &
import fcntl, os, socket, sys, time
folder = sys.argv[1]
lock = open(os.path.join(folder, "Zelkora.lock"), "w")
fcntl.flock(lock, fcntl.LOCK_EX)
lock.write(f"{os.getpid()}\nzelkora\n{socket.gethostname()}\n")
lock.flush()
open(os.path.join(folder, "ready"), "w").close()
time.sleep(60)
EOF
starting=$!
E2E_PIDS+=($starting)
deadline=$((SECONDS + 10))
until [ -e "$dir/ready" ]; do
  [ $SECONDS -lt $deadline ] || fail "the starting copy did not start"
  sleep 0.05
done
run "$bin" --pause
[ "$rc" = 1 ] || fail "--pause to a starting copy: status $rc '$out' '$err'"
[ -z "$out" ] && [ "$(wc -l <"$E2E_TMP/r.err")" = 1 ] || fail "--pause to a starting copy: '$out' '$err'"
case "$err" in *"still starting (PID $starting)"*) ;; *) fail "--pause: not said that it starts: '$err'" ;; esac
[ "$ms" -ge 1900 ] && [ "$ms" -lt 4000 ] || fail "--pause to a starting copy took $ms ms"
run "$bin"
[ "$rc" = 0 ] || fail "a plain start beside a starting copy: status $rc '$out' '$err'"
case "$out" in *"starting already (PID $starting)"*) ;; *) fail "a plain start: '$out' '$err'" ;; esac
echo "lock e2e: ok"
