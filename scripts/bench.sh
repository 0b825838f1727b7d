#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them all; the figures go into bench/RESULTS.md.
#   scripts/bench.sh [extra Google Benchmark flags]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j"$(nproc)" --target px3_benchmarks

for bench in build/bench/bench_*; do
    [ -x "$bench" ] || continue
    echo "==== $(basename "$bench")"
    "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
done
