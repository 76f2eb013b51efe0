# Sound helpers for the end-to-end tests: a private PulseAudio with a null
# sink whose monitor is recorded, and the analysis of what was heard.
# Needs $work (a scratch folder) and the array pids (processes to stop), and
# the functions fail and wait_for of the test.
# shellcheck shell=bash

# Starts the sound server and the recording (in the foreground of children of
# ours, not -D, so that they are ours to stop and reap).
sound_start() {
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target="file:$work/pulse.log" \
        --load=module-native-protocol-unix --load="module-null-sink sink_name=zk" >/dev/null 2>&1 &
    pids+=($!)
    wait_for 10 pactl info || fail "pulseaudio does not answer"
    pactl set-default-sink zk

    # Raw 16-bit stereo at 44.1 kHz: 176400 bytes a second, readable while it grows.
    rate=176400
    parec -d zk.monitor --format=s16le --rate=44100 --channels=2 --latency-msec=20 >"$work/rec.raw" &
    pids+=($!)
    wait_for 5 test -s "$work/rec.raw" || fail "nothing recorded from the null sink"
}

now_bytes() { stat -c %s "$work/rec.raw"; }
secs() { awk -v b="$1" -v r=$rate 'BEGIN { printf "%.3f", b / r }'; }

# Prints "onset span tail" in seconds for the recording from byte $1 on (or
# for a WAV file given as $1): where sound starts, how long it lasts to its
# last loud sample, and the silence after it. Prints nothing before any sound.
analyse() {
    local from=$1 fmt=(-t raw -r 44100 -e signed -b 16 -c 2)
    if [ -f "$from" ]; then
        sox "$from" "${fmt[@]}" "$work/slice.raw"
    else
        tail -c +$((from + 1)) "$work/rec.raw" | head -c $(( ($(now_bytes) - from) / 4 * 4 )) >"$work/slice.raw"
    fi
    local total after span
    total=$(stat -c %s "$work/slice.raw")
    sox "${fmt[@]}" "$work/slice.raw" "${fmt[@]}" "$work/after.raw" silence 1 0.005 1% 2>/dev/null
    after=$(stat -c %s "$work/after.raw")
    [ "$after" -gt 0 ] || return 0
    sox "${fmt[@]}" "$work/after.raw" "${fmt[@]}" "$work/span.raw" reverse silence 1 0.005 1% 2>/dev/null
    span=$(stat -c %s "$work/span.raw")
    echo "$(secs $((total - after))) $(secs "$span") $(secs $((after - span)))"
}

# Waits up to $2 seconds until the recording from byte $1 holds a sound
# followed by $3 seconds of silence; prints "onset span tail".
wait_for_sound() {
    local from=$1 limit=$2 quiet=$3 end=$((SECONDS + $2)) result
    while [ $SECONDS -lt $end ]; do
        result=$(analyse "$from")
        if [ -n "$result" ] && awk -v t="${result##* }" -v q="$quiet" 'BEGIN { exit !(t >= q) }'; then
            echo "$result"
            return 0
        fi
        sleep 0.1
    done
    return 1
}


# A left click stops a playing sound: a 4 s time-up sound (made at $1) plays at
# zero and a click on the window ($win) silences it within 0.3 s. The program
# is started by calling the test's start_zelkora with the words after $2 and
# then the settings, which name the sound as $2 (the path as the program sees
# it); the test's stop_zelkora ends it.
check_click_stops_long_sound() {
    local long=$1 seen_as=$2 end launch clicked onset span click_at stopped_at
    shift 2
    sox -n -r 44100 -b 16 -c 2 "$long" synth 4 sine 660 vol 0.4
    launch=$(now_bytes)
    start_zelkora "$@" "{\"Timer\": {\"default_time\": 1, \"default_alert_time\": 300},
 \"Sound\": {\"time_up_sound\": \"$seen_as\"}, \"Settings\": {\"default_mode\": \"default_countdown\"}}"
    end=$((SECONDS + 20))
    until [ -n "$(analyse "$launch")" ]; do
        [ $SECONDS -lt $end ] || fail "the long sound never started"
        sleep 0.05
    done
    sleep 0.5  # let it play a little
    xdotool mousemove --window "$win" 60 30 click 1
    clicked=$(($(now_bytes) - launch))
    read -r onset span _ < <(wait_for_sound "$launch" 10 0.4) || fail "the sound did not stop"
    stop_zelkora
    click_at=$(secs "$clicked")
    stopped_at=$(awk -v o="$onset" -v s="$span" 'BEGIN { printf "%.3f", o + s }')
    echo "long sound: onset $onset s, clicked at $click_at s, silent from $stopped_at s (of a 4 s sound)"
    awk -v s="$span" 'BEGIN { exit !(s < 3.0) }' || fail "the click did not stop the sound (heard $span s)"
    awk -v t="$stopped_at" -v c="$click_at" 'BEGIN { exit !(t <= c + 0.3) }' ||
        fail "sound went on until $stopped_at s after a click at $click_at s"
}
