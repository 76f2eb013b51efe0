#!/usr/bin/env bash
# Under a real window manager (openbox, or the one named):
#   - Ctrl+T shows the clock and the button bar stays where it was;
#   - a right click opens the context menu at the pointer, and an entry chosen
#     in it runs ("迷你窗口");
#   - after every size preset and every title-bar toggle, many times over, the
#     window is still above the others and its outer corner is where it belongs;
#     in the first round the screen also shows the window there (and no longer
#     where it was before);
#   - in full screen the title-bar toggle leaves full screen alone, and the
#     small preset after it goes to the top of the screen;
#   - a drag moves the window by the way the pointer went;
#   - the title bar shown on a window in the bottom-right corner keeps the frame
#     on the screen;
#   - Alt+3 starts a 180 s countdown (seen in the value saved at Ctrl+Q);
#   - the window manager gives it a taskbar entry, framed or not, though its
#     types ask a tiling window manager to float it;
#   - the place saved at Ctrl+Q is where the window was on the screen, and the
#     next start puts it back there, also after a quit in full screen.
# Usage: test_menu_frame_e2e.sh path/to/zelkora [rounds] [window manager [its arguments]]
set -euo pipefail
bin=$(readlink -f "$1")
rounds=${2:-8}
wm=${3:-openbox}
wm_args=("${@:4}")
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb "$wm" xprop xwininfo xdotool import od
e2e_start_xvfb

export HOME="$E2E_TMP/home"
mkdir -p "$HOME"
e2e_start_wm "$wm" "${wm_args[@]}" || fail "$wm did not start: $(tail -n 5 "$E2E_TMP/wm.log")"

e2e_start_app "$bin"
win=$(e2e_wait_window '^Zelkora' 10) || fail "no window"

# The window's outer rectangle as "x y w h framed": the frame's corner (the
# client's when frameless), the client's size, and whether it has a frame.
outer() {
  local info x y w h ext left top
  # xwininfo, not xdotool: xdotool adds the frame's offset to a framed window's corner.
  info=$(xwininfo -id "$win")
  x=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
  w=$(echo "$info" | sed -n 's/^ *Width: *//p')
  h=$(echo "$info" | sed -n 's/^ *Height: *//p')
  ext=$(extents)
  left=${ext%%,*}
  top=$(echo "$ext" | cut -d, -f3)
  echo "$((x - left)) $((y - top)) ${w}x${h} $([ "$top" -gt 0 ] && echo framed || echo frameless)"
}

# The frame's "left,right,top,bottom". mutter leaves the extents of the last
# frame on a window it shows without one, and does not reparent it.
extents() {
  local ext
  ext=$(xprop -id "$win" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
  if [ -z "$ext" ] || xwininfo -tree -id "$win" | grep -q 'Parent window id: .*(the root window)'; then
    ext=0,0,0,0
  fi
  echo "$ext"
}
above() { xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
# The window manager keeps it a normal window with a taskbar entry (in its
# client list, not skipped), though its types also ask a tiling one to float it.
in_taskbar() {
  local what=$1 id
  id=$(printf '0x%x' "$win")
  xprop -id "$win" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_NORMAL, _NET_WM_WINDOW_TYPE_UTILITY' ||
    fail "$what: types $(xprop -id "$win" _NET_WM_WINDOW_TYPE)"
  xprop -root _NET_CLIENT_LIST | grep -qw "$id" || fail "$what: not in the window manager's client list"
  if xprop -id "$win" _NET_WM_STATE | grep -q -e _NET_WM_STATE_SKIP_TASKBAR -e _NET_WM_STATE_SKIP_PAGER; then
    fail "$what: left out of the taskbar ($(xprop -id "$win" _NET_WM_STATE))"
  fi
}
full_screen() { xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }

# The window's own rectangle ("x y w h") and its frame's ("x y w h").
client() { xwininfo -id "$win" | sed -n 's/.*Absolute upper-left [XY]: *//p; s/^ *\(Width\|Height\): *//p' | tr '\n' ' '; }
frame() {
  local x y w h l r t b
  read -r x y w h <<<"$(client)"
  IFS=, read -r l r t b <<<"$(extents)"
  echo "$((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))"
}

# The screen shows the window where X has it: the corners of its 5 px margin
# have its background colour, and the middle of where it was before (when its
# frame does not cover that now) no longer has. Checked while $pixels is 1.
pixels=1
shot="$E2E_TMP/shot.rgb"
background="211,84,0"  # the fresh style's "#D35400"
before=""
on_screen() {
  local what=$1 x y w h fx fy fw fh bx by bw bh cx cy corner seen wrong
  [ "$pixels" = 1 ] || return 0
  xdotool mousemove 1919 540  # no tooltip over the window, no panel woken
  for _ in $(seq 8); do
    read -r x y w h <<<"$(client)"
    read -r fx fy fw fh <<<"$(frame)"
    e2e_screenshot "$shot"
    wrong=""
    for corner in "$((x + 2)) $((y + 2))" "$((x + w - 3)) $((y + 2))" "$((x + 2)) $((y + h - 3))" \
      "$((x + w - 3)) $((y + h - 3))"; do
      # shellcheck disable=SC2086
      seen=$(e2e_pixel "$shot" $corner)
      [ "$seen" = "$background" ] || wrong="$wrong $corner:$seen"
    done
    if [ -n "$before" ]; then
      read -r bx by bw bh <<<"$before"
      cx=$((bx + bw / 2)) cy=$((by + bh / 2))
      if [ $cx -lt $fx ] || [ $cx -ge $((fx + fw)) ] || [ $cy -lt $fy ] || [ $cy -ge $((fy + fh)) ]; then
        [ "$(e2e_pixel "$shot" $cx $cy)" != "$background" ] || wrong="$wrong old-place $cx $cy"
      fi
    fi
    if [ -z "$wrong" ]; then
      before="$x $y $w $h"
      return 0
    fi
    sleep 0.5
  done
  fail "$what: X has the window at $x $y ${w}x$h, the screen shows otherwise:$wrong"
}

# Waits (up to 3 s) until the window is where $2 says and above the others,
# and the screen shows it there.
expect() {
  local what=$1 want=$2 got=""
  for _ in $(seq 60); do
    got=$(outer)
    if [ "$got" = "$want" ] && above; then
      on_screen "$what"
      return 0
    fi
    sleep 0.05
  done
  above || fail "$what: lost the above state ($(xprop -id "$win" _NET_WM_STATE))"
  fail "$what: at '$got', expected '$want'"
}

# Waits (up to 3 s) for full screen, shown. (xfwm4 keeps a full-screen window
# in a layer of its own, without the above state, until full screen ends.)
expect_full_screen() {
  local what=$1
  for _ in $(seq 60); do
    if full_screen && [ "$(client)" = "0 0 1920 1080 " ]; then
      on_screen "$what"
      return 0
    fi
    sleep 0.05
  done
  fail "$what: not full screen: $(client) $(xprop -id "$win" _NET_WM_STATE)"
}

keys() {
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  xdotool key "$@"
}
# Double click on the time display (left part of the window, away from the edges).
titlebar() {
  xdotool mousemove --window "$win" 30 14 click --repeat 2 --delay 60 1
}

# A crop of the screen, raw pixels.
crop() { import -window root -crop "$1" rgb:- 2>/dev/null | md5sum; }

expect "start" "770 465 380x150 frameless"
in_taskbar "start"

# --- Ctrl+T: the clock appears in the middle, the bar at the bottom stays.
xdotool mousemove 10 10
bar_before=$(crop 370x20+775+588)
middle_before=$(crop 370x30+775+530)
colours=$(import -window root -crop 370x20+775+588 rgb:- 2>/dev/null | od -An -tx1 -w3 -v | sort -u | wc -l)
[ "$colours" -gt 8 ] || fail "no button bar to begin with ($colours colours)"
keys ctrl+t
for _ in $(seq 60); do
  [ "$(crop 370x30+775+530)" != "$middle_before" ] && break
  sleep 0.05
done
[ "$(crop 370x30+775+530)" != "$middle_before" ] || fail "Ctrl+T showed no clock"
[ "$(crop 370x20+775+588)" = "$bar_before" ] || fail "Ctrl+T moved or hid the button bar"

# --- right click: the menu opens at the pointer; choose "迷你窗口" by keyboard.
xdotool mousemove --window "$win" 100 40 click 3
menu=$(e2e_wait_window '^右键菜单$' 5) || fail "no context menu"
eval "$(xdotool getmouselocation --shell)"
menu_at=$(xdotool getwindowgeometry --shell "$menu" | grep -E '^(X|Y)=' | tr '\n' ' ')
[ "$menu_at" = "X=$X Y=$Y " ] || fail "menu at $menu_at, pointer at $X,$Y"
# Entry 14 is the thirteenth that takes the keyboard (separators are skipped).
xdotool key --delay 20 Down Down Down Down Down Down Down Down Down Down Down Down Down Return
expect "menu 迷你窗口" "1440 0 100x33 frameless"

# --- presets and title-bar toggles, again and again.
for round in $(seq "$rounds"); do
  keys ctrl+9
  expect "round $round 标准窗口" "727 390 466x300 framed"
  [ "$round" != 1 ] || in_taskbar "标准窗口"
  titlebar   # flag still false after the preset: keeps the frame, default size
  expect "round $round title bar kept" "727 390 380x150 framed"
  titlebar
  expect "round $round title bar off" "727 390 380x150 frameless"
  titlebar
  expect "round $round title bar on" "727 390 380x150 framed"
  titlebar
  expect "round $round title bar off again" "727 390 380x150 frameless"
  keys ctrl+0
  expect "round $round 迷你窗口" "1440 0 100x33 frameless"
  titlebar   # from the small window: the frame stays on the screen
  expect "round $round title bar on small" "1440 0 380x150 framed"
  keys ctrl+8
  expect "round $round 中等窗口 from framed" "1440 0 200x60 frameless"
  titlebar
  expect "round $round title bar off from medium" "1440 0 200x60 frameless"
  keys ctrl+0
  expect "round $round 迷你窗口 again" "1440 0 100x33 frameless"
  pixels=0
done

# --- full screen: the title-bar toggle changes nothing; "迷你窗口" after it.
pixels=1
keys ctrl+f
expect_full_screen "全屏模式"
titlebar
sleep 1  # what the double click could change, it has changed by now
expect_full_screen "title bar in full screen"
keys ctrl+0
expect "迷你窗口 after full screen" "1440 0 100x33 frameless"

# --- a drag moves the window the pointer's way, from where the press became a
# drag (the window system moves it; it does not jump to centre on the pointer).
xdotool mousemove --window "$win" 50 16 mousedown 1
for step in "-15 0" "-100 60" "-100 60"; do
  sleep 0.3
  # shellcheck disable=SC2086
  xdotool mousemove_relative -- $step
done
sleep 0.3
xdotool mouseup 1
expect "dragged" "1240 120 100x33 frameless"
keys ctrl+0
expect "迷你窗口 after the drag" "1440 0 100x33 frameless"

# --- the title bar of a window in the bottom-right corner stays on the screen.
titlebar
expect "title bar on" "1440 0 380x150 framed"
titlebar
expect "title bar off" "1440 0 380x150 frameless"
# The available area's right and bottom edges (panels, like fluxbox's toolbar, excluded).
IFS=, read -r ax ay aw ah <<<"$(xprop -root _NET_WORKAREA | sed -n 's/.*= //p' | tr -d ' ' | cut -d, -f1-4)"
right=$((${ax:-0} + ${aw:-1920})) bottom=$((${ay:-0} + ${ah:-1080}))
xdotool windowmove "$win" $((right - 380)) $((bottom - 150))
expect "in the corner" "$((right - 380)) $((bottom - 150)) 380x150 frameless"
titlebar
for _ in $(seq 60); do
  read -r fx fy fw fh <<<"$(frame)"
  [ "$(outer | cut -d' ' -f3-)" = "380x150 framed" ] && [ $((fx + fw)) = $right ] && [ $((fy + fh)) = $bottom ] &&
    break
  sleep 0.05
done
[ $((fx + fw)) = $right ] && [ $((fy + fh)) = $bottom ] ||
  fail "title bar in the corner: frame at $fx $fy ${fw}x$fh ($(outer)), its corner not at $right,$bottom"
above || fail "title bar in the corner: lost the above state"
on_screen "title bar in the corner"

# --- the place that is saved is where the window is on the screen, whatever
# frame extents the window manager leaves on a window without a frame (mutter
# keeps the title bar's); the next start puts it back there.
keys ctrl+9
expect "标准窗口 before quitting" "727 390 466x300 framed"
keys ctrl+8
expect "中等窗口 before quitting" "1440 0 200x60 frameless"

# Alt+3, then Ctrl+Q: the saved countdown is just under 180 s.
keys alt+3 ctrl+q
e2e_wait_exit "$app" 10 || fail "did not exit on Ctrl+Q"
[ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC"
cfg="$home/Zelkora/Zelkora_config.json"
left=$(grep -o '"last_time_remaining": [0-9]*' "$cfg" | grep -o '[0-9]*$') || fail "no counted value"
[ "$left" -ge 177 ] && [ "$left" -le 180 ] || fail "Alt+3 left $left s"

# The saved rectangle as "x y wxh".
saved() {
  local key value
  for key in x y width height; do
    value=$(grep -o "\"$key\": -\?[0-9]*" "$cfg" | grep -o -- '-\?[0-9]*$') || fail "no $key saved"
    printf '%s ' "$value"
  done
}
read -r sx sy sw sh <<<"$(saved)"
[ "$sx $sy ${sw}x$sh" = "1440 0 200x60" ] || fail "saved at $sx $sy ${sw}x$sh, the window was at 1440 0 200x60"

restart() {
  e2e_start_app "$bin" "$home"
  win=$(e2e_wait_window '^Zelkora' 10) || fail "no window after the restart"
}
restart
expect "started again where it was left" "1440 0 200x60 frameless"

# --- full screen at quit: the place and size it had before are saved, and the
# next start opens a normal window there.
keys ctrl+f
expect_full_screen "全屏模式 before quitting"
keys ctrl+q
e2e_wait_exit "$app" 10 || fail "did not exit on Ctrl+Q in full screen"
read -r sx sy sw sh <<<"$(saved)"
[ "$sx $sy ${sw}x$sh" = "1440 0 200x60" ] || fail "full screen saved as $sx $sy ${sw}x$sh, not 1440 0 200x60"
restart
expect "started again after full screen" "1440 0 200x60 frameless"
full_screen && fail "started in full screen"
keys ctrl+q
e2e_wait_exit "$app" 10 || fail "did not exit at the end"
echo "menu and frame e2e: ok ($rounds rounds)"
