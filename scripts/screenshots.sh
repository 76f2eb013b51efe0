#!/usr/bin/env bash
# Screenshots of the main window under a private Xvfb with openbox: two colour
# styles, the small size, and a button's tooltip.
#   scripts/screenshots.sh [zelkora binary] [output folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/bin/zelkora}
out=${2:-$root/build/screenshots}
mkdir -p "$out"

source "$root/scripts/private-xvfb.sh"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
# A window mapped while openbox is still starting can stay unmapped.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done
# No sound server here: the program runs silently.
export PULSE_SERVER=unix:/nonexistent

# Button centres with these fonts: the bar is centred, one button every 30 px
# from the gear, 22 px above the bottom.
button_x() { echo $(($2 / 2 - 135 + 30 * $1)); }  # N WIDTH; 0 = gear ... 3 = small, 7 = clock

# shot NAME WIDTH HEIGHT X Y BG FG [hover N | click N]
shot() {
    local name=$1 w=$2 h=$3 x=$4 y=$5 bg=$6 fg=$7 action=${8:-} button=${9:-0}
    local tmp="$work/$name"
    mkdir -p "$tmp/Zelkora"
    cat >"$tmp/Zelkora/Zelkora_config.json" <<EOF
{"Window": {"width": $w, "height": $h, "x": $x, "y": $y, "opacity": 1.0,
 "background_color": "$bg", "front_color": "$fg", "alert_fg_color": "black"},
 "Timer": {"default_time": 1200, "default_alert_time": 300},
 "Settings": {"default_mode": "default_countdown"}}
EOF
    xdotool mousemove 0 0  # no button under the pointer at start
    TMPDIR="$tmp" XDG_CONFIG_HOME="$tmp" "$bin" >"$tmp/stdout" 2>&1 &
    local pid=$!
    local win
    win=$(xdotool search --sync --onlyvisible --pid "$pid" --name '^Zelkora' | head -1)
    sleep 0.5  # let the first frames paint
    case $action in
    hover)
        # The tooltip is a pop-up of its own: shoot the screen around the window.
        xdotool mousemove --window "$win" "$(button_x "$button" "$w")" $((h - 22))
        sleep 0.5
        import -window root -crop "$((w + 200))x$((h + 80))+$x+$y" "$out/$name.png"
        ;;
    click)
        xdotool mousemove --window "$win" "$(button_x "$button" "$w")" $((h - 22)) click 1
        sleep 0.5
        xdotool getwindowgeometry "$win" | sed 's/^/    /'
        import -window "$win" "$out/$name.png"
        ;;
    *)
        import -window "$win" "$out/$name.png"
        ;;
    esac
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$out/$name.png"
}

shot style_2c3e50 380 150 200 200 "#2C3E50" white
shot style_ffd54f_clock 466 300 200 200 "#FFD54F" "#BF360C" click 7
shot small_preset 380 150 200 200 "#D35400" white click 3
shot tooltip 380 150 200 200 "#2980B9" white hover 0
