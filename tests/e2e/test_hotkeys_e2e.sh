#!/usr/bin/env bash
# Global hotkeys on X11, under openbox, with another program's window focused:
#   1. a key another program holds already is one line naming it;
#   2. the pause hotkey pauses the countdown (the display holds) and resumes it,
#      while the other window keeps the focus;
#   3. the show hotkey still works, and the "Hotkeys" section is written back.
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
helper="$(dirname "$(readlink -f "$0")")/x_helper.py"
e2e_require Xvfb openbox xdotool xmessage import python3
e2e_start_xvfb
e2e_start_wm openbox || fail "openbox did not start"

# Another program holds Ctrl+Alt+R before Zelkora starts.
python3 "$helper" hold r ctrl alt >"$E2E_TMP/holder.txt" 2>&1 &
E2E_PIDS+=($!)
deadline=$((SECONDS + 10))
until grep -q ready "$E2E_TMP/holder.txt"; do
  [ $SECONDS -lt $deadline ] || fail "the key holder did not start: $(cat "$E2E_TMP/holder.txt")"
  sleep 0.05
done

home="$E2E_TMP/tmp"
mkdir -p "$home/Zelkora"
cat >"$home/Zelkora/Zelkora_config.json" <<'JSON'
{"Settings": {"default_mode": "default_countdown"},
 "Hotkeys": {"pause": "Ctrl+Alt+P", "reset": "Ctrl+Alt+R", "show": "Ctrl+Alt+S"}}
JSON
e2e_start_app "$bin" "$home"
win=$(e2e_wait_window '^Zelkora - ' 10) || fail "no window"

# 1. One line for the held key, none for the others.
line='Zelkora: hotkey reset "Ctrl+Alt+R": another program holds this key already'
deadline=$((SECONDS + 10))
until grep -qxF "$line" "$home/out.txt"; do
  [ $SECONDS -lt $deadline ] || fail "no line for the held key"
  sleep 0.05
done
[ "$(grep -c hotkey "$home/out.txt")" = 1 ] || fail "more than one hotkey line"

# Another program's window takes the focus.
xmessage -geometry +10+10 "another program" >/dev/null 2>&1 &
E2E_PIDS+=($!)
other=$(e2e_wait_window '^xmessage$' 10) || fail "no xmessage window"
xdotool windowactivate --sync "$other"
[ "$(xdotool getactivewindow)" = "$other" ] || fail "the other window does not have the focus"


# 2. Pause and resume from the other window.
e2e_wait_display "$win" moves || fail "the countdown does not count"
xdotool key ctrl+alt+p
e2e_wait_display "$win" holds || fail "the pause hotkey did not pause"
e2e_wait_display "$win" holds || fail "the display did not hold"
[ "$(xdotool getactivewindow)" = "$other" ] || fail "the hotkey took the focus"
xdotool key ctrl+alt+p
e2e_wait_display "$win" moves || fail "the pause hotkey did not resume"

# 3. Show: the window comes back framed in the normal size.
xdotool key ctrl+alt+s
deadline=$((SECONDS + 10))
until xdotool getwindowgeometry "$win" | grep -q 'Geometry: 466x300'; do
  [ $SECONDS -lt $deadline ] || fail "the show hotkey did nothing: $(xdotool getwindowgeometry "$win")"
  sleep 0.05
done
xdotool windowactivate --sync "$win"
xdotool key ctrl+q
e2e_wait_exit "$app" 10 || fail "did not exit on Ctrl+Q"
[ "$E2E_RC" = 0 ] || fail "exit status $E2E_RC"
cfg="$home/Zelkora/Zelkora_config.json"
section='    "Hotkeys": {
        "pause": "Ctrl+Alt+P",
        "reset": "Ctrl+Alt+R",
        "show": "Ctrl+Alt+S"
    }
}'
[ "$(tail -n 6 "$cfg")" = "$section" ] || fail "the section was not written back: $(cat "$cfg")"
echo "hotkeys e2e: ok"
