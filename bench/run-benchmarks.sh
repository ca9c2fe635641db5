#!/usr/bin/env bash
# Builds and runs every benchmark and prints one table of their figures against their goals.
#   bench/run-benchmarks.sh [--benchmark_filter=REGEX] [other Google Benchmark options]
# A benchmark whose name ends in _FirstTime runs alone in a fresh process of its own; the others run
# together. The start-up figures (bench/startup-time.sh) are two more rows, StartUp_WindowShown_FirstTime
# and StartUp_MainThreadInstructions_FirstTime.
# Set STARTUP_RUNS to change its number of runs (default 25).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

bench=build/bench/reelquill_bench
filter=""
passed=()
for arg in "$@"; do
  case $arg in
    --benchmark_filter=*) filter=${arg#--benchmark_filter=} ;;
    --benchmark_out=*|--benchmark_out_format=*) ;; # the script collects the output itself
    *) passed+=("$arg") ;;
  esac
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

listed=$("$bench" --benchmark_list_tests ${filter:+"--benchmark_filter=$filter"} | sort -u)
first_time=()
together=()
while IFS= read -r name; do
  [ -n "$name" ] || continue
  base=${name%%/*}
  if [[ $base == *_FirstTime ]]; then
    first_time+=("$name")
  else
    together+=("$name")
  fi
done <<< "$listed"

# A pattern that matches exactly the given names (benchmark names hold no regex characters besides these).
exact() {
  local joined="" name
  for name in "$@"; do
    name=$(printf '%s' "$name" | sed 's/[][().*+?^$|\\{}]/\\&/g')
    joined+="${joined:+|}$name"
  done
  printf '^(%s)$' "$joined"
}

# Start-up runs first, on a machine that is not still handing back the memory and writing out the
# files of the large-project benchmarks; both of its programs are timed in the same runs either way.
if [ -z "$filter" ] || printf 'StartUp_WindowShown_FirstTime\nStartUp_MainThreadInstructions_FirstTime\n' | grep -Eq -- "$filter"; then
  bench/startup-time.sh build "${STARTUP_RUNS:-25}" --json "$out/startup.json"
fi
if [ ${#together[@]} -gt 0 ]; then
  "$bench" "--benchmark_filter=$(exact "${together[@]}")" --benchmark_out="$out/together.json" \
    --benchmark_out_format=json ${passed[@]+"${passed[@]}"}
fi
i=0
for name in ${first_time[@]+"${first_time[@]}"}; do
  i=$((i + 1))
  "$bench" "--benchmark_filter=$(exact "$name")" --benchmark_out="$out/first-$i.json" \
    --benchmark_out_format=json ${passed[@]+"${passed[@]}"}
done

python3 - "$out" <<'PY'
import glob, json, math, os, sys

rows = []
entries = []
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.json"))):
    with open(path) as f:
        entries += json.load(f).get("benchmarks", [])
# With --benchmark_repetitions a benchmark's row is the median of its repetitions.
with_median = {b.get("run_name") for b in entries if b.get("aggregate_name") == "median"}
for b in entries:
    if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
        continue
    if b.get("run_type") != "aggregate" and b.get("run_name") in with_median:
        continue
    name = b["name"].replace("/iterations:", " iterations:").split(" ")[0].replace("/manual_time", "")
    unit = b.get("label", "")
    prefixes = sorted({k[: -len("figure")] for k in b if k == "figure" or k.endswith(".figure")})
    for prefix in prefixes:
        figure = b[prefix + "figure"]
        goal = b.get(prefix + "goal")
        anchor = b.get(prefix + "anchor")
        ratio = figure / anchor if anchor else None
        met = None if goal is None else figure <= goal
        rows.append((name + (" " + prefix[:-1] if prefix else ""), figure, goal, anchor, ratio, met, unit))

def num(v):
    if v is None:
        return "-"
    if isinstance(v, float) and (math.isnan(v) or math.isinf(v)):
        return str(v)
    return f"{v:.0f}" if abs(v) >= 1e4 else f"{v:.4g}"

# A figure measured at several sizes (a name ending in /N before its prefix) beside the same figure
# at the smallest size.
def sized(name):
    base, _, rest = name.partition(" ")
    head, sep, size = base.rpartition("/")
    return (head + " " + rest, int(size)) if sep and size.isdigit() else (None, None)
smallest = {}
for n, f, *_ in rows:
    key, size = sized(n)
    if key is not None and (key not in smallest or size < smallest[key][0]):
        smallest[key] = (size, f)
def vs_smallest(n, f):
    key, size = sized(n)
    if key is None or key not in smallest or not smallest[key][1]:
        return "-"
    return f"{f / smallest[key][1]:.2f}"

header = ("figure name", "figure", "goal", "anchor", "ratio", "met", "unit", "vs smallest")
table = [header] + [(n, num(f), num(g), num(a), "-" if r is None else f"{r:.2f}", "-" if m is None else ("yes" if m else "NO"), u, vs_smallest(n, f))
                    for n, f, g, a, r, m, u in rows]
widths = [max(len(row[i]) for row in table) for i in range(len(header))]
print()
for k, row in enumerate(table):
    print("  ".join(cell.ljust(widths[i]) if i == 0 else cell.rjust(widths[i]) for i, cell in enumerate(row)))
    if k == 0:
        print("  ".join("-" * w for w in widths))
missed = sum(1 for r in rows if r[5] is False)
print(f"\n{len(rows)} figures, {missed} not met")
PY
