#!/usr/bin/env bash
# Builds and runs every benchmark and prints the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build/bench/reelquill_bench "$@"
