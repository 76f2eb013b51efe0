# Shared helpers for the end-to-end tests: a private Xvfb, a private settings
# folder, and cleanup of everything started, whatever happens.
# shellcheck shell=bash

E2E_PIDS=()
E2E_TMP=$(mktemp -d)
# Nothing a test starts keeps its settings in the real home: a program started
# without e2e_start_app would otherwise share ~/.config/Zelkora, and its lock,
# with every other test that does the same.
export XDG_CONFIG_HOME="$E2E_TMP/config"

e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

# Fails the test with the message, then the end of the program's output.
fail() {
  local out
  echo "FAIL: $*" >&2
  for out in $(find "$E2E_TMP" -name out.txt 2>/dev/null); do
    echo "--- ${out#"$E2E_TMP"/}:" >&2
    tail -n 20 "$out" >&2
  done
  exit 1
}

# Skips the test (status 77, which ctest shows as skipped) when a tool it calls
# is missing; scripts/install-deps.sh installs them all.
e2e_require() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
  done
}

# Sets faketime_lib to libfaketime's library (for LD_PRELOAD), or skips the
# test where it is missing.
e2e_require_faketime() {
  faketime_lib=$(compgen -G '/usr/lib/*/faketime/libfaketime.so.1' | head -n 1 || true)
  [ -n "$faketime_lib" ] || { echo "SKIP: libfaketime missing"; exit 77; }
}

# Starts Xvfb (screen $1, default 1920x1080x24) on a free display and exports
# DISPLAY. -noreset: a server that resets when its last client leaves refuses
# the next program started at once.
e2e_start_xvfb() {
  local fifo="$E2E_TMP/displayfd"
  rm -f "$fifo"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${1:-1920x1080x24}" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  E2E_PIDS+=($!)
  local num
  read -r -t 10 num <"$fifo" || fail "Xvfb did not start"
  export DISPLAY=":$num"
}

# Starts the program $1 with its own folder $home ($2, default $E2E_TMP/tmp;
# made here) as both its TMPDIR and its XDG_CONFIG_HOME, so that its settings
# are in $home/Zelkora, and its output in out.txt there; sets home and app.
# NAME=value words in the array E2E_APP_ENV go into its environment only.
e2e_start_app() {
  home=${2:-$E2E_TMP/tmp}
  mkdir -p "$home"
  env ${E2E_APP_ENV[@]+"${E2E_APP_ENV[@]}"} TMPDIR="$home" XDG_CONFIG_HOME="$home" "$1" >"$home/out.txt" 2>&1 &
  app=$!
  E2E_PIDS+=($app)
}

# Starts a D-Bus session bus of the test's own and exports its address.
e2e_start_session_bus() {
  local fifo="$E2E_TMP/dbus-address"
  mkfifo "$fifo"
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$fifo" >/dev/null 2>&1 &
  E2E_PIDS+=($!)
  read -r -t 10 DBUS_SESSION_BUS_ADDRESS <"$fifo" || fail "no session bus"
  export DBUS_SESSION_BUS_ADDRESS
}

# Waits (up to $2 seconds) for a visible window whose title matches $1; prints its id.
e2e_wait_window() {
  local deadline=$((SECONDS + ${2:-10})) id
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.05
  done
  return 1
}

# Opens the schedule window from the main window $1 by the bar's calendar
# button (the ninth, 30 px apart, centred, 22 px above the bottom of a window
# of the default size) and focuses it; fails (status 1) when none comes.
e2e_open_schedule_window() {
  local sched
  xdotool mousemove --window "$1" $((380 / 2 - 135 + 30 * 8)) $((150 - 22)) click 1
  sched=$(e2e_wait_window '^排定计时计划$' 10) || return 1
  xdotool windowfocus --sync "$sched"
}

# Waits (up to $1 seconds) for the schedule run of the program started by
# e2e_start_app to end (its last line printed); fails with $2 after that, or
# when the program ends first.
e2e_wait_run_end() {
  local deadline=$((SECONDS + $1))
  until grep -q 'All entries completed' "$home/out.txt"; do
    [ $SECONDS -lt $deadline ] || fail "$2: $(cat "$home/out.txt")"
    kill -0 "$app" 2>/dev/null || fail "the program ended: $(cat "$home/out.txt")"
    sleep 0.2
  done
}

# Checks the output of a schedule run that has ended: its end line printed
# once, and no entry found over when the run reached it.
e2e_check_run_lines() {
  local out
  out=$(cat "$home/out.txt")
  [ "$(echo "$out" | grep -c '^\[DEBUG\] All entries completed, entering overtime mode\.$')" = 1 ] ||
    fail "end line not printed once: $out"
  if echo "$out" | grep -q '^\[ERROR\]'; then fail "an entry was over when the run reached it: $out"; fi
}

# Gives the program started next a wall clock of its own (libfaketime), read
# from the file $clock, which the test writes to set it again; starts at $1.
# Further NAME=value words go into the program's environment too.
e2e_fake_clock() {
  e2e_require_faketime
  clock="$E2E_TMP/clock"
  echo "$1" >"$clock"
  shift
  E2E_APP_ENV=("$@" LD_PRELOAD="$faketime_lib" FAKETIME_TIMESTAMP_FILE="$clock" FAKETIME_NO_CACHE=1
    DONT_FAKE_MONOTONIC=1)
}

# Quits the program by Ctrl+Q in its window $1 and checks that it ended with 0.
e2e_quit_by_keys() {
  xdotool windowfocus --sync "$1"
  xdotool key ctrl+q
  e2e_wait_exit "$app" 10 || fail "did not exit on Ctrl+Q"
  [ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC"
}

# Waits (up to $2 seconds) for process $1 to end; sets E2E_RC to its status.
e2e_wait_exit() {
  local deadline=$((SECONDS + ${2:-10}))
  while kill -0 "$1" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
  E2E_RC=0
  wait "$1" || E2E_RC=$?
}

# Starts trayer, a stand-alone system tray, on the current display and waits
# until it holds the tray (its panel is mapped). Sets E2E_TRAYER (its pid) and
# E2E_PANEL (the panel window that holds the icons).
e2e_start_trayer() {
  local try deadline
  # A window manager started just before must own the screen first, or the
  # panel may come up unmanaged or not at all.
  if pgrep -x openbox >/dev/null; then
    deadline=$((SECONDS + 5))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
      [ $SECONDS -lt $deadline ] || break
      sleep 0.05
    done
  fi
  for try in 1 2 3; do
    trayer --edge bottom --align right --widthtype request --heighttype pixel --height 28 \
      --SetDockType true --transparent false --tint 0x333333 >/dev/null 2>&1 &
    E2E_TRAYER=$!
    E2E_PIDS+=($E2E_TRAYER)
    if E2E_PANEL=$(e2e_wait_window '^panel$' 5); then return 0; fi
    kill "$E2E_TRAYER" 2>/dev/null || true
  done
  return 1
}

# Waits (up to $3 seconds) until the tray panel $1 holds a window named $2.
e2e_wait_tray_icon() {
  local deadline=$((SECONDS + ${3:-10}))
  while [ $SECONDS -lt $deadline ]; do
    if xwininfo -tree -id "$1" 2>/dev/null | grep -q "\"$2\": ("; then return 0; fi
    sleep 0.05
  done
  return 1
}

# Starts the window manager $1 (openbox, mutter, metacity, ...; further
# arguments are its own) on the current display and waits (up to 60 s: mutter
# is slow to start on a busy machine) until it manages the screen. Sets E2E_WM
# to its pid.
e2e_start_wm() {
  local deadline
  mkdir -p "$E2E_TMP/wm-run" && chmod 700 "$E2E_TMP/wm-run"
  case $1 in
    openbox) set -- openbox --sm-disable "${@:2}" ;;
    mutter) set -- mutter --x11 --replace "${@:2}" ;;
    metacity) set -- metacity --replace "${@:2}" ;;
  esac
  XDG_RUNTIME_DIR="$E2E_TMP/wm-run" "$@" >"$E2E_TMP/wm.log" 2>&1 &
  E2E_WM=$!
  E2E_PIDS+=($E2E_WM)
  deadline=$((SECONDS + 60))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    [ $SECONDS -lt $deadline ] && kill -0 "$E2E_WM" 2>/dev/null || return 1
    sleep 0.05
  done
  # The window manager names itself before it takes in windows: a window
  # mapped in between (a program started at once) may be left unmapped. It is
  # ready once it has shown a window of its own choosing.
  # (The probe is a help, not a condition: the tests go on without it.)
  local probe
  xmessage -title zelkora-wm-probe ready >/dev/null 2>&1 &
  probe=$!
  e2e_wait_window '^zelkora-wm-probe$' 10 >/dev/null || true
  kill "$probe" 2>/dev/null || true
  wait "$probe" 2>/dev/null || true
}

# The pixel at $2,$3 of the raw 24-bit screenshot $1 (made by e2e_screenshot)
# as "r,g,b".
e2e_pixel() {
  local width
  width=$(cat "$1.width")
  od -An -tu1 -j $((($3 * width + $2) * 3)) -N3 "$1" | awk '{print $1 "," $2 "," $3}'
}

# Takes a screenshot of the whole screen into the raw file $1.
e2e_screenshot() {
  xwininfo -root | sed -n 's/^ *Width: *//p' >"$1.width"
  import -silent -window root -depth 8 "rgb:$1"
}

# Starts openbox on the current display, with HOME in the test's own folder,
# and waits until it manages the screen.
e2e_start_openbox() {
  export HOME="$E2E_TMP/home"
  mkdir -p "$HOME"
  e2e_start_wm openbox
}

# The checksum of the time display of window $1 (the upper two thirds of the
# window), as drawn on the screen.
e2e_display_sum() {
  local WINDOW X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${WIDTH}x$((HEIGHT * 2 / 3))+$X+$Y" rgb:- 2>/dev/null | md5sum
}

# Waits (up to 15 s) until the time display of window $1 holds for 1.3 s
# (longer than a tick), or, with $2 "moves", until it changes within 1.3 s.
e2e_wait_display() {
  local deadline=$((SECONDS + 15)) before after
  before=$(e2e_display_sum "$1")
  while [ $SECONDS -lt $deadline ]; do
    sleep 1.3
    after=$(e2e_display_sum "$1")
    if [ "$2" = holds ] && [ "$before" = "$after" ]; then return 0; fi
    if [ "$2" = moves ] && [ "$before" != "$after" ]; then return 0; fi
    before=$after
  done
  return 1
}
