#!/usr/bin/env bash
# Digits that would vanish into their background get an outline: with the
# amber style (background #FFD54F), the stopwatch counts up in gold (#FFD700,
# 1.01:1) and green (#39FF14, 1.04:1); on the screen the digits keep those
# colours and are edged in black, second after second.
# Usage: test_digit_outline_e2e.sh path/to/zelkora
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool import python3
e2e_start_xvfb

home="$E2E_TMP/tmp"
mkdir -p "$home/Zelkora"
# Starts as a stopwatch (the default start-up mode).
echo '{"Window": {"background_color": "#FFD54F", "front_color": "#BF360C"}}' >"$home/Zelkora/Zelkora_config.json"
e2e_start_app "$bin" "$home"
e2e_wait_window '^Zelkora' 10 >/dev/null || fail "no window"

# Pixels of the time display (the window's upper part, inside its margin):
# the digits' own colours, the black of an outline, and the rest.
count() {
  import -window root -crop 370x90+775+470 -depth 8 rgb:- 2>/dev/null | python3 -c '
import sys
data = sys.stdin.buffer.read()
near = lambda p, c: sum(abs(a - b) for a, b in zip(p, c)) < 60
gold = green = black = 0
for i in range(0, len(data) - 2, 3):
    p = data[i:i + 3]
    gold += near(p, (0xFF, 0xD7, 0x00))
    green += near(p, (0x39, 0xFF, 0x14))
    black += near(p, (0, 0, 0))
print(gold, green, black)'
}

# Both colours of the count, one after the other, each edged in black.
seen_gold="" seen_green=""
deadline=$((SECONDS + 15))
while [ -z "$seen_gold" ] || [ -z "$seen_green" ]; do
  [ $SECONDS -lt $deadline ] || fail "not both colours seen edged (gold: ${seen_gold:-none}, green: ${seen_green:-none})"
  read -r gold green black < <(count)
  if [ "$gold" -gt 300 ] && [ "$black" -gt 300 ]; then seen_gold="$gold $black"; fi
  if [ "$green" -gt 300 ] && [ "$black" -gt 300 ]; then seen_green="$green $black"; fi
  if [ "$gold" -gt 300 ] || [ "$green" -gt 300 ]; then
    [ "$black" -gt 300 ] || fail "digits without an outline (gold $gold, green $green, black $black)"
  fi
  sleep 0.2
done
echo "digit outline e2e: ok (gold and black: $seen_gold; green and black: $seen_green)"
