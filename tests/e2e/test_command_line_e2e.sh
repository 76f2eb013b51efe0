#!/usr/bin/env bash
# The command line:
#   1. --help, --version, a command line that cannot be read, and --quit with
#      no copy running answer at once, without a display, and start nothing
#      (no settings folder appears);
#   2. --start DURATION starts the program with that countdown, and the
#      toolkit's own options still change nothing;
#   3. a start with no display and no copy running says so in one line,
#      exits with 1 and leaves no lock held.
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool
version=$(sed -n 's/^project(Zelkora VERSION \([0-9.]*\) .*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"

# Runs the program with "$@" and no display; sets rc, out and err.
run() {
  local home="$E2E_TMP/quiet"
  mkdir -p "$home"
  rc=0
  env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$home" XDG_CONFIG_HOME="$home" "$bin" "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || rc=$?
  out=$(cat "$E2E_TMP/out")
  err=$(cat "$E2E_TMP/err")
  [ ! -e "$home/Zelkora" ] || fail "$*: started the program (made its settings folder)"
}

# 1. Answers that start nothing.
run --version
[ "$rc" = 0 ] && [ "$out" = "zelkora $version" ] && [ -z "$err" ] || fail "--version: $rc '$out' '$err'"
run --help
[ "$rc" = 0 ] && [ -z "$err" ] || fail "--help: $rc '$err'"
for option in --pause --reset '--start DURATION' --stopwatch --show --quit --help --version; do
  grep -qe "$option" <<<"$out" || fail "--help does not name $option: $out"
done
for args in --bogus --start '--start soon' '--pause --reset' '--start 100h' '--help --pause' \
  '--reset --help' '--version --start 5m' '--help --version'; do
  # shellcheck disable=SC2086 # one word each
  run $args
  [ "$rc" = 2 ] || fail "$args: exit status $rc"
  [ -z "$out" ] || fail "$args: printed '$out'"
  [ "$(wc -l <"$E2E_TMP/err")" = 1 ] && grep -q '^zelkora: ' "$E2E_TMP/err" || fail "$args: error output '$err'"
done
run --quit
[ "$rc" = 0 ] && [ -z "$out$err" ] || fail "--quit with none running: $rc '$out' '$err'"

# 2. A start with a countdown, the toolkit's options passed over (-platform
# offscreen would put the window nowhere).
e2e_start_xvfb
home="$E2E_TMP/run"
mkdir -p "$home"
TMPDIR="$home" XDG_CONFIG_HOME="$home" "$bin" -platform offscreen -reverse --start 10:00 >"$home/out.txt" 2>&1 &
app=$!
E2E_PIDS+=($app)
win=$(e2e_wait_window '^Zelkora' 10) || fail "no window on the display"
xdotool windowfocus --sync "$win"
xdotool key ctrl+q
e2e_wait_exit "$app" 10 || fail "did not exit on Ctrl+Q"
[ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC"
left=$(grep -o '"last_time_remaining": [0-9]*' "$home/Zelkora/Zelkora_config.json" | grep -o '[0-9]*$') ||
  fail "no counted value: $(cat "$home/Zelkora/Zelkora_config.json")"
[ "$left" -ge 580 ] && [ "$left" -le 599 ] || fail "a countdown from 10:00 left $left s"

# 3. No display: none named, or one that nobody serves.
for display in '' ':2147483'; do
  home="$E2E_TMP/headless${display#:}"
  mkdir -p "$home"
  rc=0
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE DISPLAY="$display" TMPDIR="$home" \
    XDG_CONFIG_HOME="$home" "$bin" --start 5m >"$home/out.txt" 2>"$home/err.txt" || rc=$?
  [ "$rc" = 1 ] || fail "no display '$display': exit status $rc: $(cat "$home/err.txt")"
  [ "$(wc -l <"$home/err.txt")" = 1 ] && grep -q '^zelkora: no display' "$home/err.txt" ||
    fail "no display '$display': error output '$(cat "$home/err.txt")'"
  flock -n "$home/Zelkora/Zelkora.lock" true || fail "no display '$display': the lock is still held"
done
echo "command line e2e: ok"
