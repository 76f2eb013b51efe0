#!/usr/bin/env bash
# The request channel under load, against a running copy (offscreen, its own
# settings folder): 1,000 commands one after another and 200 at once through
# the program itself; then, through the socket, garbage, a 10 MB line, a
# silent connection and 250 idle ones, while a request every 50 ms measures
# how long the running copy takes to answer (its event loop is the display's).
#   bench/instance_channel.sh [sequential=1000] [concurrent=200]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin="${ZELKORA_BIN:-$root/build/bin/zelkora}"  # another build to compare with
sequential=${1:-1000}
concurrent=${2:-200}
work=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work"
unset DISPLAY WAYLAND_DISPLAY
"$bin" >"$work/out.txt" 2>&1 &
app=$!
socket="$work/Zelkora/Zelkora.socket"
until [ -S "$socket" ]; do sleep 0.02; done

ok=0 t0=$(date +%s%N)
for ((i = 0; i < sequential; i++)); do "$bin" --reset >/dev/null 2>&1 && ok=$((ok + 1)); done
ms=$((($(date +%s%N) - t0) / 1000000))
echo "sequential: $ok of $sequential answered, $((ms * 1000 / sequential)) us each"

t0=$(date +%s%N)
for ((i = 0; i < concurrent; i++)); do ("$bin" --reset >/dev/null 2>&1 && echo ok >>"$work/concurrent") & done
wait $(jobs -p | grep -v "^$app\$") 2>/dev/null || true
ms=$((($(date +%s%N) - t0) / 1000000))
echo "concurrent: $(wc -l <"$work/concurrent") of $concurrent answered in $ms ms"

/usr/bin/python3 - "$socket" <<'PY'
import os, socket, statistics, sys, threading, time
path = sys.argv[1]

def exchange(data, timeout=10):
    s = socket.socket(socket.AF_UNIX)
    s.settimeout(timeout)
    s.connect(path)
    try:
        s.sendall(data)
    except OSError:
        pass
    reply = b""
    try:
        while not reply.endswith(b"\n"):
            chunk = s.recv(4096)
            if not chunk:
                break
            reply += chunk
    except OSError as e:
        reply += f"({e})".encode()
    s.close()
    return reply

latencies = []
stop = False
def probe():
    while not stop:
        t = time.monotonic()
        r = exchange(b"ping\n")
        latencies.append((time.monotonic() - t) * 1000)
        assert r.startswith(b"error unknown command"), r
        time.sleep(0.05)
prober = threading.Thread(target=probe)
prober.start()
idle = []
for i in range(250):
    s = socket.socket(socket.AF_UNIX)
    s.connect(path)
    idle.append(s)
results = {
    "garbage": exchange(os.urandom(2000).replace(b"\n", b"x") + b"\n"),
    "10 MB line": exchange(b"x" * (10 << 20)),
}
t = time.monotonic()
results["silent"] = exchange(b"")
silent_s = time.monotonic() - t
answered_idle = 0
for s in idle:
    s.settimeout(10)
    try:
        if s.recv(100).startswith(b"error no request"):
            answered_idle += 1
    except OSError:
        pass
    s.close()
stop = True
prober.join()
for what, reply in results.items():
    print(f"{what}: {reply[:60]!r}")
print(f"silent connection answered after {silent_s:.1f} s; 250 idle connections: {answered_idle} answered 'no request'")
lat = sorted(latencies)
print(f"meanwhile {len(lat)} requests: p50 {statistics.median(lat):.1f} ms, p99 {lat[int(len(lat) * 0.99) - 1]:.1f} ms, max {lat[-1]:.1f} ms")
PY
echo "resident set of the running copy: $(awk '/VmRSS/ {print $2, $3}' "/proc/$app/status")"
