#!/usr/bin/env bash
# What the first window does not need is not loaded with it: once the window
# is up, the sound library is not in the process (it comes with the first
# sound, see test_sound_e2e.sh).
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool
e2e_start_xvfb

e2e_start_app "$bin"
e2e_wait_window '^Zelkora' 10 >/dev/null || fail "no window"
sleep 0.5  # the first frames and whatever the event loop runs right after them

loaded=$(grep -oE '/[^ ]*lib(canberra|vorbis|ogg|tdb|ltdl)[^ /]*$' "/proc/$app/maps" | sort -u || true)
[ -z "$loaded" ] || fail "loaded at start-up: $loaded"
echo "lazy start-up: ok"
