# Sourced by the benchmark and screenshot scripts: a scratch folder ($work), a
# private Xvfb on a free display (DISPLAY exported), and cleanup on exit of
# every process added to $pids, last started first.
# shellcheck shell=bash

work=$(mktemp -d)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
read -r num <"$work/display"
export DISPLAY=":$num"
