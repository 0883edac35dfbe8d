#!/usr/bin/env bash
# Runs every benchmark program of the build given as the first argument (default: build).
set -euo pipefail
build=${1:-build}
status=0
for program in "$build"/bench_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" --benchmark_counters_tabular=true || status=1
done
exit $status
