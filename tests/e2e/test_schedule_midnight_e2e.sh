#!/usr/bin/env bash
# A night's plan runs through midnight: the wall clock is faked (libfaketime)
# to stand just before midnight, the monotonic clock is real. A 23:59:50-55,
# B 23:59:55-00:00:02 (across midnight), C 00:00:02-05, D 00:00:07-10 after a
# 2 s hole. "立即开始(s)" (Ctrl+S) counts A, B, C, the gap entry and D in
# this order, into overtime after D; the file written at exit keeps the order.
# Usage: test_schedule_midnight_e2e.sh path/to/zelkora
set -euo pipefail
bin=$(readlink -f "$1")
source "$(dirname "$0")/lib.sh"
e2e_require Xvfb xdotool python3
e2e_require_faketime
e2e_start_xvfb
export PULSE_SERVER=unix:/nonexistent  # no sound server: the run must not care

home="$E2E_TMP/tmp"
mkdir -p "$home/Zelkora"
schedule="$home/Zelkora/Zelkora_schedule.json"
python3 - "$schedule" <<'EOF'
import json, sys
rows = [("A", "23:59:50", "23:59:55", "00'05\""), ("B", "23:59:55", "00:00:02", "00'07\""),
        ("C", "00:00:02", "00:00:05", "00'03\""), ("D", "00:00:07", "00:00:10", "00'03\"")]
entries = [{"start_time": s, "end_time": e, "duration": d, "title": t, "status": "等待计时"}
           for t, s, e, d in rows]
with open(sys.argv[1], "w", encoding="utf-8") as f:
    json.dump(entries, f, ensure_ascii=False, indent=4)
EOF

# The program's wall clock.
e2e_fake_clock "@2026-12-16 23:50:00"
e2e_start_app "$bin" "$home"
win=$(e2e_wait_window '^Zelkora' 10) || fail "no main window"

e2e_open_schedule_window "$win" || fail "no schedule window"
echo "@2026-12-16 23:59:44" >"$clock"
started=$SECONDS
xdotool key ctrl+s

# 26 s of plan from 23:59:44 to 00:00:10, a second of slack per hand-over.
e2e_wait_run_end 60 "the run did not reach its end"
took=$((SECONDS - started))
# Ended at A's zero (about 12 s), the run would have skipped B, C and D.
[ "$took" -ge 24 ] || fail "the run ended after $took s, before the plan's end"

e2e_check_run_lines
if grep -q 'Clock moved' "$home/out.txt"; then fail "the run took midnight for a clock change"; fi

e2e_quit_by_keys "$win"

python3 - "$schedule" <<'EOF' || fail "schedule file: $(cat "$schedule")"
import json, sys
entries = json.load(open(sys.argv[1], encoding="utf-8"))
plan = [(e["title"], e["start_time"], e["end_time"], e["duration"]) for e in entries]
assert plan == [("A", "23:59:50", "23:59:55", "00'05\""), ("B", "23:59:55", "00:00:02", "00'07\""),
                ("C", "00:00:02", "00:00:05", "00'03\""), ("等待间隙", "00:00:05", "00:00:07", "00'02\""),
                ("D", "00:00:07", "00:00:10", "00'03\"")], plan
assert all(e["status"] == "时间已过" for e in entries), [e["status"] for e in entries]
EOF
echo "schedule midnight e2e: ok"
