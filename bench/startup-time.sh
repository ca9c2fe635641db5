#!/usr/bin/env bash
# Time from process start to the main window's first paint, in a virtual display of its own, beside the
# same time for a minimal Qt Widgets window (bench/MinimalWindow.cpp) measured in the same run: the two
# programs take turns, so both see the same load. Prints each run, the medians and the figure, goal,
# anchor and ratio; with --json FILE also writes them for bench/run-benchmarks.sh.
#   bench/startup-time.sh [BUILD_FOLDER] [RUNS] [--json FILE]
set -euo pipefail
cd "$(dirname "$0")/.."
json=""
positional=()
while [ $# -gt 0 ]; do
  case $1 in
    --json) json=$2; shift 2 ;;
    *) positional+=("$1"); shift ;;
  esac
done
build=${positional[0]:-build}
runs=${positional[1]:-25}
program=$build/host/reelquill
anchor=$build/bench/rq_minimal_window
for p in "$program" "$anchor"; do
  [ -x "$p" ] || { echo "no $p; build it first" >&2; exit 1; }
done

display=""
for n in $(seq 300 400); do
  [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] || { display=:$n; break; }
done
[ -n "$display" ] || { echo "no free display number" >&2; exit 1; }
# -noreset: by default the virtual server starts itself over whenever its last client leaves (it reloads
# its GL driver and keymaps), so every run would first wait for that, as no desktop's server ever makes
# a program wait. The first client, xdpyinfo below, warms it once.
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
home=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$home"' EXIT
for _ in $(seq 150); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

DISPLAY=$display HOME=$home python3 - "$program" "$anchor" "$runs" "$json" <<'PY'
import json, os, statistics, subprocess, sys, time

program, anchor, runs, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
env = dict(os.environ, REELQUILL_REPORT_FIRST_PAINT="1", QT_QPA_PLATFORM="xcb")
env.pop("WAYLAND_DISPLAY", None)

def first_paint_ms(path, attempts=3):
    for _ in range(attempts - 1):
        ms = one_run(path)
        if ms is not None:
            return ms
    ms = one_run(path)
    if ms is None:
        sys.exit(f"{path} ended without painting its window")
    return ms

def one_run(path):
    start = time.monotonic()
    process = subprocess.Popen([path], env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL)
    painted = None
    for line in process.stderr:
        if b"first paint" in line:
            painted = time.monotonic()
            break
    process.terminate()
    process.wait()
    return None if painted is None else (painted - start) * 1000

times = {program: [], anchor: []}
for run in range(runs + 1):
    for path in (anchor, program) if run % 2 else (program, anchor):
        ms = first_paint_ms(path)
        if run > 0:  # the first run only warms the caches
            times[path].append(ms)
    if run > 0:
        print(f"run {run}: program {times[program][-1]:.1f} ms, minimal window {times[anchor][-1]:.1f} ms")
figure = statistics.median(times[program])
base = statistics.median(times[anchor])
goal = 1.25 * base
print(f"start to first paint, median of {runs}: figure {figure:.1f} ms, goal {goal:.1f} ms, "
      f"anchor (minimal Qt window) {base:.1f} ms, ratio {figure / base:.2f}")
if out:
    with open(out, "w") as f:
        json.dump({"benchmarks": [{"name": "StartUp_WindowShown_FirstTime", "run_type": "iteration",
                                   "label": "ms", "figure": figure, "goal": goal, "anchor": base}]}, f)
PY
