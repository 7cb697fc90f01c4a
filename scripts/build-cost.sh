#!/usr/bin/env bash
# Measures what a clean build costs: configures a fresh build folder with ccache
# off, builds everything with the given number of jobs, and prints the wall time,
# the CPU time of the build and the ten slowest translation units.
#   scripts/build-cost.sh [jobs] [source-folder]
# With BUILD_COST_KEEP=1 the build folder stays (its path is printed), so its
# tests can be run; BUILD_COST_CMAKE_ARGS adds settings to the configure step
# (for instance "-DQUORBEL_UNITY_BUILD=OFF" to weigh the unity build).
set -euo pipefail
jobs=${1:-$(nproc)}
source_dir=$(cd "${2:-$(dirname "$0")/..}" && pwd)
build_dir=$(mktemp -d -t quorbel-build-cost.XXXXXX)
if [[ "${BUILD_COST_KEEP:-}" != 1 ]]; then
  trap 'rm -rf "$build_dir"' EXIT
fi

export CCACHE_DISABLE=1
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER_LAUNCHER= ${BUILD_COST_CMAKE_ARGS:-} >/dev/null

start=$(date +%s.%N)
# The build runs as a child whose CPU time (user + system of every compiler and
# linker it waits for) is read back from bash's `times`.
build_cpu=$( { TIMEFORMAT='%U %S'; time cmake --build "$build_dir" -j "$jobs" >"$build_dir/build.log" 2>&1; } 2>&1 ) || {
  tail -40 "$build_dir/build.log" >&2
  exit 1
}
end=$(date +%s.%N)

read -r user_s sys_s <<<"$build_cpu"
wall=$(echo "$end - $start" | bc)
cpu=$(echo "$user_s + $sys_s" | bc)
units=$(grep -c '\.o$' <(awk 'NR>1 {print $4}' "$build_dir/.ninja_log") || true)

printf 'jobs:          %s\n' "$jobs"
printf 'wall time:     %.0f s (%.1f min)\n' "$wall" "$(echo "$wall / 60" | bc -l)"
printf 'CPU time:      %.0f s (%.1f CPU-min)\n' "$cpu" "$(echo "$cpu / 60" | bc -l)"
printf 'object files:  %s\n' "$units"
echo 'slowest translation units (s):'
# .ninja_log: start ms, end ms, mtime, output, hash.
awk 'NR>1 && $4 ~ /\.o$/ {printf "%8.1f  %s\n", ($2-$1)/1000, $4}' "$build_dir/.ninja_log" \
  | sort -rn | head -10
if [[ "${BUILD_COST_KEEP:-}" == 1 ]]; then
  echo "build folder:  $build_dir"
fi
