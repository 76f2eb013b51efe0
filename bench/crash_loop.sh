#!/usr/bin/env bash
# A crash loop: the program under Xvfb, its window moved every 0.1-1.2 s (each
# move a change of the configuration), killed (SIGKILL) at a random moment,
# started again, N times. After each kill: both files whole (they parse), the
# last change older than 2.5 s on disk; after each start: the lock of the
# killed copy taken over, and the time from the start until its socket answers.
#   bench/crash_loop.sh [kills=160]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin="${ZELKORA_BIN:-$root/build/bin/zelkora}"  # another build to compare with
kills=${1:-160}
source "$root/scripts/private-xvfb.sh"
export XDG_CONFIG_HOME="$work/config"
dir="$XDG_CONFIG_HOME/Zelkora"
mkdir -p "$dir"
cp "$root/tests/fixtures/schedule/two_entries.json" "$dir/Zelkora_schedule.json"

/usr/bin/python3 - "$bin" "$dir" "$kills" <<'PY'
import json, os, random, signal, socket, statistics, subprocess, sys, time
binary, folder, kills = sys.argv[1], sys.argv[2], int(sys.argv[3])
sock = os.path.join(folder, "Zelkora.socket")
random.seed(27)

def answers():
    try:
        s = socket.socket(socket.AF_UNIX)
        s.settimeout(1)
        s.connect(sock)
        s.sendall(b"ping\n")
        ok = s.recv(100).startswith(b"error unknown command")
        s.close()
        return ok
    except OSError:
        return False

def window_of(pid):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "^Zelkora - "],
                       capture_output=True, text=True)
    return r.stdout.split()[0] if r.stdout.split() else None

restart_ms, changes, whole, checked, on_disk, taken_over = [], 0, 0, 0, 0, 0
for k in range(kills):
    t0 = time.monotonic()
    app = subprocess.Popen([binary], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while not answers():
        if app.poll() is not None or time.monotonic() - t0 > 20:
            break
        time.sleep(0.002)
    else:
        restart_ms.append((time.monotonic() - t0) * 1000)
        if k > 0:
            taken_over += 1
    win = None
    while win is None and time.monotonic() - t0 < 20:
        win = window_of(app.pid)
        time.sleep(0.02)
    moves = []
    end = time.monotonic() + random.uniform(2, 7)
    while time.monotonic() < end and win:
        x, y = random.randrange(0, 1500), random.randrange(0, 900)
        subprocess.run(["xdotool", "windowmove", win, str(x), str(y)], capture_output=True)
        moves.append((time.monotonic(), x, y))
        changes += 1
        time.sleep(random.uniform(0.1, 1.2))
    killed_at = time.monotonic()
    app.send_signal(signal.SIGKILL)
    app.wait()
    try:
        config = json.load(open(os.path.join(folder, "Zelkora_config.json")))
        json.load(open(os.path.join(folder, "Zelkora_schedule.json"), encoding="utf-8"))
        whole += 1
    except Exception as e:
        print(f"kill {k}: a file is not whole: {e}")
        continue
    older = [i for i, m in enumerate(moves) if m[0] <= killed_at - 2.5]
    if older:
        checked += 1
        saved = (config["Window"].get("x"), config["Window"].get("y"))
        if saved in [(x, y) for _, x, y in moves[older[-1]:]]:
            on_disk += 1
        else:
            print(f"kill {k}: on disk {saved}, the last change older than 2.5 s was {moves[older[-1]][1:]}")
    leftovers = [f for f in os.listdir(folder) if ".tmp-" in f]
    if leftovers:
        print(f"kill {k}: left {leftovers}")

print(f"kills: {kills}, changes: {changes}")
print(f"files whole after a kill: {whole} of {kills}")
print(f"last change older than 2.5 s on disk: {on_disk} of {checked} kills that had one")
print(f"stale lock taken over: {taken_over} of {kills - 1} restarts")
print(f"restart to answering socket: p50 {statistics.median(restart_ms):.0f} ms, max {max(restart_ms):.0f} ms")
PY
