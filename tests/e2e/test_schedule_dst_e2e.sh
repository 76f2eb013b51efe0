#!/usr/bin/env bash
# A schedule run across the switch to summer time: TZ=Europe/Berlin, the wall
# clock faked (libfaketime) to stand just before 02:00 CET on the day of the
# switch, the monotonic clock real. A 01:59:00-03:00:06, B 03:00:06-03:00:10.
# "立即开始(s)" (Ctrl+S) at 01:59:52 counts A to the end it has by the times of
# day (an hour and 14 s); 8 s later the local time leaps from 02:00 to 03:00,
# and the run, taking that for a clock change, counts A to 03:00:06 by the
# clock, then B, then overtime: some 20 s in all, not an hour more.
# Usage: test_schedule_dst_e2e.sh path/to/zelkora
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool python3
e2e_require_faketime
[ -e /usr/share/zoneinfo/Europe/Berlin ] || { echo "SKIP: no time zone data"; exit 77; }
e2e_start_xvfb
export PULSE_SERVER=unix:/nonexistent  # no sound server: the run must not care

home="$E2E_TMP/tmp"
mkdir -p "$home/Zelkora"
schedule="$home/Zelkora/Zelkora_schedule.json"
python3 - "$schedule" <<'PY'
import json, sys
rows = [("A", "01:59:00", "03:00:06", "61'06\""), ("B", "03:00:06", "03:00:10", "00'04\"")]
entries = [{"start_time": s, "end_time": e, "duration": d, "title": t, "status": "等待计时"}
           for t, s, e, d in rows]
with open(sys.argv[1], "w", encoding="utf-8") as f:
    json.dump(entries, f, ensure_ascii=False, indent=4)
PY

# The program's wall clock, in its own zone.
e2e_fake_clock "@2027-03-28 01:50:00" TZ=Europe/Berlin
e2e_start_app "$bin" "$home"
win=$(e2e_wait_window '^Zelkora' 10) || fail "no main window"

e2e_open_schedule_window "$win" || fail "no schedule window"
echo "@2027-03-28 01:59:52" >"$clock"
started=$SECONDS
xdotool key ctrl+s

# 8 s to the switch, then 6 s of A and 4 s of B by the clock, a second of
# slack per hand-over. Not switching, A alone would take an hour.
e2e_wait_run_end 60 "the run did not end within a minute: the switch went unnoticed"
took=$((SECONDS - started))
[ "$took" -ge 14 ] || fail "the run ended after $took s, before the plan's end"

grep -q '^\[DEBUG\] Clock moved by 3600 seconds, countdown set again: ' "$home/out.txt" ||
  fail "the switch was not taken for a clock change"
e2e_check_run_lines

e2e_quit_by_keys "$win"

python3 - "$schedule" <<'PY' || fail "schedule file: $(cat "$schedule")"
import json, sys
entries = json.load(open(sys.argv[1], encoding="utf-8"))
plan = [(e["title"], e["start_time"], e["end_time"], e["duration"]) for e in entries]
assert plan == [("A", "01:59:00", "03:00:06", "61'06\""), ("B", "03:00:06", "03:00:10", "00'04\"")], plan
assert all(e["status"] == "时间已过" for e in entries), [e["status"] for e in entries]
PY
echo "schedule dst e2e: ok"
