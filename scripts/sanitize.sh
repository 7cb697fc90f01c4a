#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer in
# its own folder, runs every test under ctest and prints what the sanitizers
# found. Too slow for CI; run it before work on lifetimes or parsers ends.
#   scripts/sanitize.sh [jobs] [ctest-regex]
# SANITIZE_BUILD_DIR picks the folder (build-asan); SANITIZE_SKIP_BUILD=1 reuses
# what is built there.
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${SANITIZE_BUILD_DIR:-$source_dir/build-asan}
jobs=${1:-$(nproc)}
regex=${2:-}
flags="-fsanitize=address,undefined -fno-omit-frame-pointer"

if [[ "${SANITIZE_SKIP_BUILD:-}" != 1 ]]; then
  # Unoptimised with line tables only: the build is what costs here, and the
  # sanitizers' reports still name file and line.
  cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1" -DQUORBEL_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags" >/dev/null || exit 1
  cmake --build "$build_dir" -j "$jobs" || exit 1
fi

log_dir="$build_dir/sanitizer-logs"
rm -rf "$log_dir"
mkdir -p "$log_dir"
# Each finding goes to its own file as well as to the test's output. Leak checks
# stay off: Qt, fontconfig and the keyring keep process-lifetime allocations.
export ASAN_OPTIONS="detect_leaks=0:log_path=$log_dir/asan:strict_string_checks=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$log_dir/ubsan"
export QT_QPA_PLATFORM=offscreen

ctest_args=(--test-dir "$build_dir" -j "$jobs" --timeout 900 --output-on-failure)
[[ -n "$regex" ]] && ctest_args+=(-R "$regex")
ctest "${ctest_args[@]}" | tee "$log_dir/ctest.log"
status=${PIPESTATUS[0]}

echo
echo "== sanitizer findings"
shopt -s nullglob
reports=("$log_dir"/asan.* "$log_dir"/ubsan.*)
if ((${#reports[@]} == 0)); then
  echo "none"
else
  for report in "${reports[@]}"; do
    echo "-- $report"
    grep -E 'ERROR: AddressSanitizer|runtime error:|SUMMARY:' "$report" | head -5
  done
fi
echo "== failed tests"
grep -E '^\s+[0-9]+ - ' "$log_dir/ctest.log" || echo "none"
if ((status != 0 || ${#reports[@]} > 0)); then
  exit 1
fi
