#!/usr/bin/env bash
# Runs libFuzzer on one fuzz target for a given time: scripts/fuzz.sh TARGET SECONDS [libFuzzer options]
# Targets: project_file json script_html png data_url pdf_export. Builds them with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer (preset fuzz, folder build-fuzz/), starts from the
# committed seeds in fuzz/corpus/TARGET/ and keeps what it finds in build-fuzz/corpus/TARGET/.
# A crash is saved under build-fuzz/crashes/TARGET/; once the reader is fixed, copy the input into
# fuzz/corpus/TARGET/ so that the replay in CI keeps it fixed.
# The preset leaves out UBSan's function check: clang 14 cannot compile coroutines with it.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(project_file json script_html png data_url pdf_export)
if [ $# -lt 2 ] || [[ ! " ${targets[*]} " == *" $1 "* ]] || ! [[ $2 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer options]" >&2
  echo "targets: ${targets[*]}" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2

# clang and its libFuzzer runtime are needed only here, not by the build or the tests.
scripts/install-deps.sh clang libclang-rt-14-dev

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "fuzz_$target"

work=build-fuzz/corpus/$target
crashes=build-fuzz/crashes/$target
mkdir -p "$work" "$crashes"
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
exec "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
  -artifact_prefix="$crashes/" -print_final_stats=1 "$@" "$work" "fuzz/corpus/$target"
