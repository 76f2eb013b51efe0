#!/usr/bin/env bash
# A schedule run goes through the day by itself: the first entry is joined in
# progress ("按计划开始(g)", Ctrl+G in the schedule window), the hole behind it
# becomes a gap entry "等待间隙" counted by the run, the next two entries follow,
# and after the last one the display counts up in overtime. The schedule file
# written at exit holds the entries as the run left them.
# Usage: test_schedule_run_e2e.sh path/to/zelkora
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool python3
e2e_start_xvfb
export PULSE_SERVER=unix:/nonexistent  # no sound server: the run must not care

home="$E2E_TMP/tmp"
mkdir -p "$home/Zelkora"
schedule="$home/Zelkora/Zelkora_schedule.json"
# First entry: began a minute ago, ends 10 s from now; a 3 s hole; two entries
# of 3 s back to back.
python3 - "$schedule" <<'EOF'
import datetime, json, sys
now = datetime.datetime.now().replace(microsecond=0)
t = lambda s: (now + datetime.timedelta(seconds=s)).strftime("%H:%M:%S")
entries = [
    {"start_time": t(-60), "end_time": t(10), "duration": "1'10\"", "title": "A", "status": "等待计时"},
    {"start_time": t(13), "end_time": t(16), "duration": "0'3\"", "title": "B", "status": "等待计时"},
    {"start_time": t(16), "end_time": t(19), "duration": "0'3\"", "title": "C", "status": "等待计时"},
]
with open(sys.argv[1], "w", encoding="utf-8") as f:
    json.dump(entries, f, ensure_ascii=False, indent=4)
EOF
[ "$(date +%H)" != 23 ] || [ "$(date +%M)" -lt 59 ] || { echo "SKIP: too close to midnight"; exit 77; }

e2e_start_app "$bin" "$home"
win=$(e2e_wait_window '^Zelkora' 10) || fail "no main window"

e2e_open_schedule_window "$win" || fail "no schedule window"
xdotool key ctrl+g

# Wait for the whole day: 10 s + 3 s + 3 s + 3 s, a second or two of slack per hand-over.
e2e_wait_run_end 35 "the run did not reach its end"
sleep 2.5  # overtime counts on

out=$(cat "$home/out.txt")
echo "$out" | grep -Eq '^\[DEBUG\] Starting scheduled timer for entry 0, remaining time: [0-9]+ seconds$' ||
    fail "no start line: $out"
e2e_check_run_lines

e2e_quit_by_keys "$win"

# Overtime counted up from 00:01: a few seconds, not the stopwatch's half minute.
counted=$(grep -o '"last_time_remaining": [0-9]*' "$home/Zelkora/Zelkora_config.json" | grep -o '[0-9]*$')
[ "$counted" -ge 2 ] && [ "$counted" -le 6 ] || fail "overtime shows $counted"

python3 - "$schedule" <<'EOF' || fail "schedule file: $(cat "$schedule")"
import json, re, sys
entries = json.load(open(sys.argv[1], encoding="utf-8"))
titles = [e["title"] for e in entries]
assert titles == ["A", "等待间隙", "B", "C"], titles
a, gap, b, c = entries
# "scheduled" wrote A's remaining time, the run the gap's wait, both unpadded.
assert re.fullmatch(r"0'[0-9]\"|0'10\"", a["duration"]), a
assert gap["color"] == "lightgray" and re.fullmatch(r"0'[1-4]\"", gap["duration"]), gap
sec = lambda t: sum(int(x) * m for x, m in zip(t.split(":"), (3600, 60, 1)))
# The gap entry lasts as long as its span.
minutes, seconds = gap["duration"].rstrip('"').split("'")
assert int(minutes) * 60 + int(seconds) == sec(gap["end_time"]) - sec(gap["start_time"]), gap
# The gap entry starts when A's countdown reached zero (no extra second, so up
# to a second before A's end) and ends where B begins.
assert 0 <= sec(a["end_time"]) - sec(gap["start_time"]) <= 1, entries
assert gap["end_time"] == b["start_time"], entries
assert b["end_time"] == c["start_time"], entries
assert all(e["status"] == "时间已过" for e in entries), [e["status"] for e in entries]
assert list(gap) == ["start_time", "end_time", "duration", "title", "status", "color"], list(gap)
EOF
echo "schedule run e2e: ok"
