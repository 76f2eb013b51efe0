#!/usr/bin/env bash
# Commands handed to the running copy by a second process:
#   1. --pause pauses it (the display holds) and --pause again resumes it; the
#      second process returns within 2 s with status 0 and prints nothing;
#   2. a start without a command raises the window as it is, --show gives it
#      back its frame and normal size;
#   3. a command from a shell without a display (--start 90) still reaches it;
#   4. a copy that does not answer (stopped): status 1, one line, within about 2 s;
#   5. --quit ends it with status 0, its files saved; a second --quit, with
#      none running, does nothing and makes nothing.
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool import
e2e_start_xvfb

home="$E2E_TMP/home"
cfg="$home/Zelkora/Zelkora_config.json"
mkdir -p "$home/Zelkora"
printf '%s' '{"Window": {"width": 380, "height": 150, "x": 300, "y": 200},
  "Settings": {"default_mode": "default_countdown"}}' >"$cfg"
e2e_start_app "$bin" "$home"
first=$app
win=$(e2e_wait_window '^Zelkora - ' 10) || fail "no window"

# A second process on the same folder, with "$@"; sets rc, ms, out and err.
# The words of the array second_env go to env first (-u DISPLAY, ...).
second_env=()
second() {
  local t0 t1
  t0=$(date +%s%N)
  rc=0
  env ${second_env[@]+"${second_env[@]}"} TMPDIR="$home" XDG_CONFIG_HOME="$home" timeout 10 "$bin" "$@" >"$E2E_TMP/second.out" 2>"$E2E_TMP/second.err" ||
    rc=$?
  t1=$(date +%s%N)
  ms=$(((t1 - t0) / 1000000))
  out=$(cat "$E2E_TMP/second.out")
  err=$(cat "$E2E_TMP/second.err")
}
# The command "$@" is carried out: status 0 within 2 s, nothing printed.
command_done() {
  second "$@"
  [ "$rc" = 0 ] && [ -z "$out$err" ] || fail "$*: status $rc, '$out' '$err'"
  [ "$ms" -lt 2000 ] || fail "$*: took $ms ms"
}
geometry() { xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p'; }


# 1. Pause and resume.
[ "$(geometry)" = 380x150 ] || fail "not the configured size: $(geometry)"
e2e_wait_display "$win" moves || fail "the countdown does not count"
command_done --pause
e2e_wait_display "$win" holds || fail "--pause did not pause"
e2e_wait_display "$win" holds || fail "the display did not hold"
command_done --pause
e2e_wait_display "$win" moves || fail "--pause did not resume"

# 2. A plain second start leaves the window as it is; --show does not.
second
[ "$rc" = 0 ] && [ "$(wc -l <"$E2E_TMP/second.out")" = 1 ] || fail "plain second start: status $rc, '$out' '$err'"
[ "$(geometry)" = 380x150 ] || fail "a plain second start changed the window: $(geometry)"
command_done --show
deadline=$((SECONDS + 10))
until [ "$(geometry)" = 466x300 ]; do
  [ $SECONDS -lt $deadline ] || fail "--show did not give the normal size: $(geometry)"
  sleep 0.05
done

# 3. No display in the second process's environment.
second_env=(-u DISPLAY -u WAYLAND_DISPLAY)
command_done --start 90
second_env=()

# 4. A copy that does not answer.
kill -STOP "$first"
second --reset
kill -CONT "$first"
[ "$rc" = 1 ] || fail "a stopped copy: status $rc, '$out' '$err'"
[ -z "$out" ] && [ "$(wc -l <"$E2E_TMP/second.err")" = 1 ] || fail "a stopped copy: '$out' '$err'"
[ "$ms" -ge 1900 ] && [ "$ms" -lt 3000 ] || fail "a stopped copy: $ms ms"

# 5. Quit; then quit with none running.
command_done --quit
e2e_wait_exit "$first" 10 || fail "--quit did not end the running copy"
[ "$E2E_RC" = 0 ] || fail "the running copy ended with status $E2E_RC"
left=$(grep -o '"last_time_remaining": [0-9]*' "$cfg" | grep -o '[0-9]*$') || fail "no counted value: $(cat "$cfg")"
[ "$left" -ge 75 ] && [ "$left" -le 90 ] || fail "a countdown from 90 s left $left s"
[ -e "$home/Zelkora/Zelkora_schedule.json" ] || fail "no schedule file saved"
files=$(ls -A "$home/Zelkora")
sums=$(cd "$home/Zelkora" && sha256sum -- *)
command_done --quit
[ "$(ls -A "$home/Zelkora")" = "$files" ] && [ "$(cd "$home/Zelkora" && sha256sum -- *)" = "$sums" ] ||
  fail "--quit with none running changed the folder: $(ls -A "$home/Zelkora")"
echo "commands to the running copy e2e: ok"
