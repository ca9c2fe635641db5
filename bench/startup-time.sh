#!/usr/bin/env bash
# Time from process start to the main window's first paint, in a virtual display of its own.
# Prints each run and the median in milliseconds.
#   bench/startup-time.sh [BUILD_FOLDER] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-15}
program=$build/host/reelquill
[ -x "$program" ] || { echo "no $program; build it first" >&2; exit 1; }

display=""
for n in $(seq 300 400); do
  [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] || { display=:$n; break; }
done
[ -n "$display" ] || { echo "no free display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
home=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$home"' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

DISPLAY=$display HOME=$home python3 - "$program" "$runs" <<'PY'
import os, statistics, subprocess, sys, time

program, runs = sys.argv[1], int(sys.argv[2])
env = dict(os.environ, REELQUILL_REPORT_FIRST_PAINT="1", QT_QPA_PLATFORM="xcb")
env.pop("WAYLAND_DISPLAY", None)
times = []
for run in range(runs + 1):
    start = time.monotonic()
    process = subprocess.Popen([program], env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL)
    painted = None
    for line in process.stderr:
        if b"first paint" in line:
            painted = time.monotonic()
            break
    process.terminate()
    process.wait()
    if painted is None:
        sys.exit("the program ended without painting its window")
    if run > 0:  # the first run only warms the caches
        times.append((painted - start) * 1000)
        print(f"run {run}: {times[-1]:.1f} ms")
print(f"start to first paint, median of {runs}: {statistics.median(times):.1f} ms")
PY
