#!/usr/bin/env bash
# What a screen reader says, read from Orca's own record: Orca runs headless
# on the accessibility bus with no speech server, and writes every line it
# would speak to its debug file ("SPEECH OUTPUT: '...'") before it hands the
# line to the speech server. Checked here, with the keyboard alone:
#   - the bar is reached by Tab and its buttons are read by name;
#   - a change of state is spoken whatever has the focus, once per change:
#     pause and resume by Ctrl+P, a quick countdown sent by a second start of
#     the program, and the time-up at zero; the ticks in between say nothing;
#   - the Menu key opens the context menu on its first entry;
#   - closing the schedule window with Escape puts the focus back in the
#     timer window, and the reader says so.
# Qt 6.4's accessibility bridge sends a name change without the new name,
# which Orca drops ("bad content sent to speak()"), and it speaks a name or
# description change only of the focused object anyway: the program says
# each change through a notification object, which Orca speaks as it shows.
# Usage: test_screen_reader_e2e.sh path/to/zelkora
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
probe="$(dirname "$(readlink -f "$0")")/atspi_probe.py"
e2e_require Xvfb openbox xprop xdotool dbus-daemon script flock
command -v orca >/dev/null || { echo "SKIP: orca missing"; exit 77; }
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "SKIP: at-spi2-core missing"; exit 77; }
/usr/bin/python3 -c 'import dbus' 2>/dev/null || { echo "SKIP: python3-dbus missing"; exit 77; }
# Orca runs once per user: a start finds any other Orca of this user and gives
# up (with --replace, it kills them). Two of these tests take turns, and none
# starts beside a reader of the user's own.
orca_pid=""
stop_orca() {
  [ -n "$orca_pid" ] || return 0
  kill "$orca_pid" 2>/dev/null || return 0
  for _ in $(seq 100); do
    kill -0 "$orca_pid" 2>/dev/null || return 0
    sleep 0.05
  done
  kill -9 "$orca_pid" 2>/dev/null || true
}
trap 'stop_orca; e2e_cleanup' EXIT
exec 9>"${TMPDIR:-/tmp}/zelkora-screen-reader-e2e.lock"
flock -w 240 9 || fail "another run of this test did not end"
if pgrep -u "$(id -u)" -x orca >/dev/null; then echo "SKIP: an Orca of this user is running"; exit 77; fi
orca_program=$(command -v orca)
e2e_start_xvfb
e2e_start_openbox || fail "openbox did not start"

# A session bus of our own; it starts the accessibility bus on request.
e2e_start_session_bus
/usr/bin/python3 "$probe" up || fail "the accessibility bus did not start"

# Orca with preferences of its own and no speech server: the speech client
# finds none in the private runtime folder and may not start one. Orca writes
# its debug file through a buffer of a few kilobytes, which a terminal would
# not hold back: it writes to `script`'s terminal, which copies each line to
# the log at once.
log="$E2E_TMP/orca.log"
mkdir -p "$E2E_TMP/orca-prefs" "$E2E_TMP/orca-run"
chmod 700 "$E2E_TMP/orca-run"
XDG_RUNTIME_DIR="$E2E_TMP/orca-run" SPEECHD_CMD=/bin/false \
  script --quiet --flush --command \
  "/usr/bin/python3 '$orca_program' --user-prefs '$E2E_TMP/orca-prefs' --debug-file /dev/stdout" "$log" </dev/null >/dev/null 2>&1 &
orca_script=$!
E2E_PIDS+=($orca_script)

# The lines Orca spoke, one a line, with their time and voice cut off.
spoken() { grep -a "SPEECH OUTPUT: '" "$log" 2>/dev/null | tr -d '\r' | sed "s/^.*SPEECH OUTPUT: '//; s/'[^']*$//" || true; }
# Waits (up to $2 seconds, default 20) until Orca has spoken a line matching
# the extended pattern $1 after line $mark of what it spoke.
await_spoken() {
  local deadline=$((SECONDS + ${2:-20}))
  until spoken | tail -n +$((mark + 1)) | grep -Eq -- "$1"; do
    [ $SECONDS -lt $deadline ] || fail "Orca did not say /$1/; it said: $(spoken | tail -n +$((mark + 1)) | tr '\n' '|')"
    sleep 0.1
  done
}
# How many lines after line $mark match $1.
count_spoken() { spoken | tail -n +$((mark + 1)) | grep -Ec -- "$1" || true; }
set_mark() { mark=$(spoken | wc -l); }

mark=0
await_spoken '^Screen reader on' 60
# The only Orca of this user now (the lock is ours): it is ended, and gone,
# before the lock is let go.
orca_pid=$(pgrep -u "$(id -u)" -x orca -n || true)

# A countdown of ten minutes, from the start.
home="$E2E_TMP/tmp"
mkdir -p "$home/Zelkora"
echo '{"Timer": {"default_time": 600}, "Settings": {"default_mode": "default_countdown"}}' \
  >"$home/Zelkora/Zelkora_config.json"
E2E_APP_ENV=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
set_mark
e2e_start_app "$bin" "$home"
win=$(e2e_wait_window '^Zelkora' 20) || fail "no window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
# The window is read as it comes to the front: its title, then the time
# display (the first Tab stop).
await_spoken '^Zelkora - countdown timer' 30
await_spoken '^[0-9][0-9]:[0-9][0-9] label'

# --- Tab goes to the bar; each button is read by its name.
set_mark
xdotool key Tab
await_spoken '^Settings push button'
xdotool key Tab
await_spoken '^Pause Timer push button'

# --- Ctrl+P pauses and resumes: each is said once, while the focus is on
# another object (the pause button's own name changes too, which Orca cannot
# speak from this bridge).
xdotool key Tab
await_spoken '^Reset Timer push button'
set_mark
xdotool key ctrl+p
await_spoken '^notification 已暂停 [0-9]{2}:[0-9]{2}'
set_mark
xdotool key ctrl+p
await_spoken '^notification 继续计时 [0-9]{2}:[0-9]{2}'

# --- A quick countdown of three seconds from a second start of the program,
# then its zero: one utterance each, and nothing from the ticks between.
set_mark
env TMPDIR="$home" XDG_CONFIG_HOME="$home" timeout 10 "$bin" --start 3 >"$E2E_TMP/second.out" 2>&1 ||
  fail "the second start failed: $(cat "$E2E_TMP/second.out")"
await_spoken '^notification 倒计时 00:03'
await_spoken '^notification 时间到' 15
# Overtime counts on; a few more ticks say nothing.
sleep 2.5
[ "$(count_spoken '^notification')" = 2 ] || fail "not one utterance per event: $(spoken | tail -n +$((mark + 1)) | tr '\n' '|')"

# --- The Menu key opens the context menu, its first entry chosen; Escape
# closes it.
set_mark
xdotool key Menu
await_spoken '暂停'
xdotool key Escape

# --- The schedule window, closed with Escape: the timer window is said again.
set_mark
xdotool key ctrl+e
await_spoken '排定计时计划'
set_mark
xdotool key Escape
await_spoken '^Zelkora - countdown timer'

xdotool key ctrl+q
e2e_wait_exit "$app" 10 || fail "Ctrl+Q did not end the program"
echo "screen reader e2e: ok ($(spoken | wc -l) lines spoken)"
