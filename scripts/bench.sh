#!/usr/bin/env bash
# Runs every benchmark of a build folder.
set -euo pipefail
build_dir=${1:-build}
shopt -s nullglob
for bench in "$build_dir"/bench/*_bench; do
  echo "== $(basename "$bench")"
  "$bench" --benchmark_counters_tabular=true
done
if [[ -x "$build_dir/bench/app_turns" ]]; then
  echo "== app_turns"
  QT_QPA_PLATFORM=offscreen "$build_dir/bench/app_turns"
fi
