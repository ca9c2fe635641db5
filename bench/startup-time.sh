#!/usr/bin/env bash
# Start-up of the program beside a minimal Qt Widgets window that shows one line of text
# (bench/MinimalWindow.cpp), each from process start to the first paint that shows text, in a virtual
# display of its own. Two figures:
# - wall time: the two programs take turns, so both see the same load; the median of the runs;
# - instructions on the main thread from process start to the first frame, counted by callgrind
#   (valgrind): a count that does not depend on the machine's load, with the wall-time ratio beside it.
# Prints each run, then each figure with its goal, anchor and ratio; with --json FILE also writes them
# for bench/run-benchmarks.sh.
#   bench/startup-time.sh [BUILD_FOLDER] [RUNS] [--json FILE]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh valgrind >/dev/null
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
# Neither program needs a session bus here; with none named, libdbus would first try to launch one.
# A socket that does not exist makes both programs' connection fail at once.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$home/no-session-bus
for _ in $(seq 150); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

DISPLAY=$display HOME=$home python3 - "$program" "$anchor" "$runs" "$json" "$home" <<'PY'
import glob, json, os, statistics, subprocess, sys, time

program, anchor, runs, out, scratch = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
env = dict(os.environ, REELQUILL_REPORT_FIRST_PAINT="1", QT_QPA_PLATFORM="xcb")
env.pop("WAYLAND_DISPLAY", None)

def run_until_first_paint(command):
    """Starts the command, waits for its first-paint line; the seconds that took, or None."""
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL)
    painted = None
    for line in process.stderr:
        if b"first paint" in line:
            painted = time.monotonic()
            break
    process.terminate()
    process.wait()
    return None if painted is None else painted - start

def first_paint_ms(path, attempts=3):
    for _ in range(attempts):
        seconds = run_until_first_paint([path])
        if seconds is not None:
            return seconds * 1000
    sys.exit(f"{path} ended without painting its window")

# Callgrind writes the counts of each thread when the first frame goes to the screen (the first
# flush of a backing store), the main thread's being thread 1.
def main_thread_instructions(path, name):
    base = os.path.join(scratch, f"callgrind-{name}")
    command = ["valgrind", "--tool=callgrind", "--separate-threads=yes", "--dump-before=QBackingStore::flush*",
               f"--callgrind-out-file={base}.%p", path]
    if run_until_first_paint(command) is None:
        sys.exit(f"{path} ended without painting its window under callgrind")
    dumps = sorted(glob.glob(f"{base}.*.1-01")) or sorted(glob.glob(f"{base}.*-01"))
    if not dumps:
        sys.exit(f"callgrind wrote no count for {path}")
    with open(dumps[0]) as f:
        for line in f:
            if line.startswith(("summary:", "totals:")):
                return int(line.split()[1])
    sys.exit(f"no instruction count in {dumps[0]}")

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
wall_ratio = figure / base
print(f"start to first paint, median of {runs}: figure {figure:.1f} ms, goal {goal:.1f} ms, "
      f"anchor (minimal window with text) {base:.1f} ms, ratio {wall_ratio:.2f}")

instructions = main_thread_instructions(program, "program")
anchor_instructions = main_thread_instructions(anchor, "anchor")
instructions_goal = 1.25 * anchor_instructions
print(f"main-thread instructions to the first frame: figure {instructions / 1e6:.1f} M, "
      f"goal {instructions_goal / 1e6:.1f} M, anchor (minimal window with text) {anchor_instructions / 1e6:.1f} M, "
      f"ratio {instructions / anchor_instructions:.2f} (wall-time ratio {wall_ratio:.2f})")
if out:
    with open(out, "w") as f:
        json.dump({"benchmarks": [
            {"name": "StartUp_WindowShown_FirstTime", "run_type": "iteration",
             "label": "ms", "figure": figure, "goal": goal, "anchor": base},
            {"name": "StartUp_MainThreadInstructions_FirstTime", "run_type": "iteration",
             "label": "instructions", "figure": instructions, "goal": instructions_goal,
             "anchor": anchor_instructions},
        ]}, f)
PY
