#!/usr/bin/env bash
# Another user of the machine gets none of our commands, and nothing another
# process sends is printed raw (root: to be another user for a while, in a
# /tmp of the test's own; the program on the offscreen platform):
#   1. settings whose path is too long for a socket beside them: the socket
#      is in /tmp/zelkora-<uid>, mode 0700, whatever XDG_RUNTIME_DIR says; a
#      command from a shell with another XDG_RUNTIME_DIR, or none, reaches
#      the running copy (while another user listens where an earlier version
#      put that socket, and hears nothing);
#   2. another user made /tmp/zelkora-<uid> first: the running copy says so
#      in one line; a command, and a plain start, say whose the folder is in
#      one line and exit 1; no second copy runs; the other user hears nothing;
#   3. a socket that answers with control characters: they are printed
#      escaped, never sent to the terminal.
set -euo pipefail
bin=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
if [ "${2:-}" != --inside ]; then
  [ "$(id -u)" = 0 ] || { echo "SKIP: needs root, to be another user"; exit 77; }
  command -v unshare >/dev/null && command -v setpriv >/dev/null || { echo "SKIP: unshare or setpriv missing"; exit 77; }
  # A /tmp of our own: the folder squatted here is every test's otherwise.
  exec unshare --mount --propagation private -- bash -c 'mount -t tmpfs -o mode=1777 tmpfs /tmp && exec bash "$0" "$1" --inside' "$0" "$bin"
fi
source "$here/lib.sh"
e2e_require python3 sha256sum
chmod 755 "$E2E_TMP"
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR
nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)

# Settings 130 bytes deep: no socket path beside them fits.
home="$E2E_TMP/h$(printf 'x%.0s' {1..100})"
dir="$home/Zelkora"
mkdir -p "$dir"
printf '%s' '{"Settings": {"default_mode": "default_countdown"}}' >"$dir/Zelkora_config.json"
uid=$(id -u)

# Listens as nobody on $1 and writes what comes to $2; answers with control
# characters.
squat() {
  "${nobody[@]}" /usr/bin/python3 - "$1" "$2" <<'EOF' &
import os, socket, sys
path, log = sys.argv[1], sys.argv[2]
s = socket.socket(socket.AF_UNIX)
s.bind(path)
os.chmod(path, 0o777)
s.listen(16)
open(log + ".ready", "w").close()
while True:
    c, _ = s.accept()
    data = c.recv(4096)
    with open(log, "ab") as f:
        f.write(data)
    c.sendall(b"ok \x1b]0;taken\x07\n")
    c.close()
EOF
  E2E_PIDS+=($!)
  local deadline=$((SECONDS + 10))
  until [ -e "$2.ready" ]; do
    [ $SECONDS -lt $deadline ] || fail "the other user's listener did not start"
    sleep 0.05
  done
}
heard="$E2E_TMP/heard"
mkdir -m 777 "$heard"

# A command in the environment "${env_words[@]}"; sets rc, out and err.
env_words=()
command_() {
  rc=0
  env ${env_words[@]+"${env_words[@]}"} XDG_CONFIG_HOME="$home" timeout 10 "$bin" "$@" >"$E2E_TMP/c.out" 2>"$E2E_TMP/c.err" || rc=$?
  out=$(cat "$E2E_TMP/c.out")
  err=$(cat "$E2E_TMP/c.err")
}
# Waits until the running copy listens (a command now would start another
# copy), then asks it once.
wait_answering() {
  local deadline=$((SECONDS + 15))
  until find "/tmp/zelkora-$uid" "$E2E_TMP/run-a" -type s 2>/dev/null | grep -q .; do
    [ $SECONDS -lt $deadline ] || fail "the running copy does not listen: $(cat "$E2E_TMP/out.txt")"
    sleep 0.05
  done
  command_ --reset
  [ "$rc" = 0 ] || fail "the running copy does not answer: $rc '$out' '$err'"
}
start_copy() {
  mkdir -p -m 700 "$E2E_TMP/run-a"
  XDG_RUNTIME_DIR="$E2E_TMP/run-a" XDG_CONFIG_HOME="$home" "$bin" >"$E2E_TMP/out.txt" 2>&1 &
  app=$!
  E2E_PIDS+=($app)
}
# Copies of the program on these settings (other tests run the same program).
copies() { grep -lsxzF "XDG_CONFIG_HOME=$home" /proc/[0-9]*/environ | wc -l; }

# --- 1
# Where an earlier version put the socket for these settings.
old_hash=$(printf '%s\n%s' "$uid" "$dir" | sha256sum | cut -c1-24)
squat "/tmp/zelkora-$uid-$old_hash.socket" "$heard/old"
start_copy
wait_answering
[ "$(stat -c '%a %u' "/tmp/zelkora-$uid")" = "700 $uid" ] || fail "the socket's folder: $(stat -c '%a %u' "/tmp/zelkora-$uid")"
mkdir -p -m 700 "$E2E_TMP/run-b"
for env_words in "XDG_RUNTIME_DIR=$E2E_TMP/run-b" "-u XDG_RUNTIME_DIR"; do
  # shellcheck disable=SC2206
  env_words=($env_words)
  command_ --pause
  [ "$rc" = 0 ] && [ -z "$out$err" ] || fail "${env_words[*]}: status $rc, '$out' '$err'"
done
env_words=()
[ ! -s "$heard/old" ] || fail "the other user heard: $(cat -v "$heard/old")"
command_ --quit
e2e_wait_exit "$app" 10 || fail "--quit did not end it"

# --- 2
hash=$(printf '%s' "$dir" | sha256sum | cut -c1-24)
rm -rf "/tmp/zelkora-$uid"
"${nobody[@]}" mkdir -m 777 "/tmp/zelkora-$uid"
squat "/tmp/zelkora-$uid/$hash.socket" "$heard/new"
start_copy
deadline=$((SECONDS + 10))
until grep -q 'cannot take requests' "$E2E_TMP/out.txt"; do
  [ $SECONDS -lt $deadline ] || fail "the running copy did not say it takes no requests"
  sleep 0.05
done
grep -q "/tmp/zelkora-$uid belongs to another user (nobody, uid 65534)" "$E2E_TMP/out.txt" ||
  fail "not said whose: $(cat "$E2E_TMP/out.txt")"
for words in --pause ""; do
  # shellcheck disable=SC2086
  command_ $words
  [ "$rc" = 1 ] || fail "'$words' with a foreign socket folder: status $rc, '$out' '$err'"
  said="$out$err"
  [ "$(printf '%s\n' "$said" | wc -l)" = 1 ] || fail "'$words': more than one line: '$said'"
  case "$said" in
    *"/tmp/zelkora-$uid belongs to another user (nobody, uid 65534)"*) ;;
    *) fail "'$words' does not say whose the folder is: '$said'" ;;
  esac
done
[ "$(copies)" = 1 ] || fail "$(copies) copies run"
[ ! -s "$heard/new" ] || fail "the other user heard: $(cat -v "$heard/new")"
kill -TERM "$app"
e2e_wait_exit "$app" 10 || fail "did not end"

# --- 3
short="$E2E_TMP/s"
mkdir -p -m 700 "$short/Zelkora"
/usr/bin/python3 - "$short/Zelkora" <<'EOF' &
import fcntl, os, socket, sys
folder = sys.argv[1]
lock = open(os.path.join(folder, "Zelkora.lock"), "w")
fcntl.flock(lock, fcntl.LOCK_EX)
lock.write(f"{os.getpid()}\nzelkora\n{socket.gethostname()}\n")
lock.flush()
s = socket.socket(socket.AF_UNIX)
s.bind(os.path.join(folder, "Zelkora.socket"))
s.listen(4)
open(os.path.join(folder, "ready"), "w").close()
while True:
    c, _ = s.accept()
    c.recv(4096)
    c.sendall("error \x1b]0;taken\x07\x1b[2J\x9b1m\n".encode())
    c.close()
EOF
E2E_PIDS+=($!)
deadline=$((SECONDS + 10))
until [ -e "$short/Zelkora/ready" ]; do
  [ $SECONDS -lt $deadline ] || fail "the answering socket did not start"
  sleep 0.05
done
rc=0
XDG_CONFIG_HOME="$short" timeout 10 "$bin" --pause >"$E2E_TMP/c.out" 2>"$E2E_TMP/c.err" || rc=$?
[ "$rc" = 1 ] || fail "a refused command: status $rc"
grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$E2E_TMP/c.err" "$E2E_TMP/c.out" && fail "control characters printed: $(cat -v "$E2E_TMP/c.err")"
grep -qF 'refused the command (\x1b]0;taken\x07\x1b[2J\x9b1m)' "$E2E_TMP/c.err" || fail "not shown escaped: $(cat -v "$E2E_TMP/c.err")"
echo "other users e2e: ok"
