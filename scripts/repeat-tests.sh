#!/usr/bin/env bash
# Runs each test whose name matches a regex N times (ctest's
# --repeat until-fail) while a build of the tree in a scratch folder loads the
# machine, and prints every test that failed with its failure lines.
#   scripts/repeat-tests.sh N [regex]
# REPEAT_BUILD_DIR: the built tests (build); REPEAT_JOBS: tests run at once
# (nproc); REPEAT_LOAD_JOBS: jobs of the loading build (nproc), 0 for none.
set -uo pipefail
if [[ $# -lt 1 || ! "$1" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 N [regex]" >&2
  exit 2
fi
runs=$1
regex=${2:-.}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${REPEAT_BUILD_DIR:-$source_dir/build}" && pwd)
jobs=${REPEAT_JOBS:-$(nproc)}
load_jobs=${REPEAT_LOAD_JOBS:-$(nproc)}
work_dir=$(mktemp -d -t quorbel-repeat.XXXXXX)
load_pid=

stop_load() {
  if [[ -n "$load_pid" ]]; then
    kill -- -"$load_pid" 2>/dev/null
    wait "$load_pid" 2>/dev/null
    load_pid=
  fi
}
trap 'stop_load; rm -rf "$work_dir"' EXIT
trap 'exit 130' INT TERM

if ((load_jobs > 0)); then
  # The load: the application library compiled over and over without the
  # compiler cache, in a process group of its own so it stops with the script.
  load_dir="$work_dir/load-build"
  CCACHE_DISABLE=1 cmake -S "$source_dir" -B "$load_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER_LAUNCHER= -DQUORBEL_BUILD_TESTS=OFF -DQUORBEL_BUILD_BENCH=OFF >/dev/null || exit 1
  CCACHE_DISABLE=1 setsid bash -c "while true; do cmake --build '$load_dir' --target App -j $load_jobs >/dev/null 2>&1; \
    cmake --build '$load_dir' --target clean >/dev/null 2>&1; done" &
  load_pid=$!
  sleep 20  # let the load build get going before the first test starts
fi

echo "== $runs runs of each test matching '$regex', $jobs at once, load build -j $load_jobs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s)
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" -R "$regex" -j "$jobs" --timeout 300 \
  --repeat until-fail:"$runs" --output-on-failure >"$work_dir/ctest.log" 2>&1
status=$?
end=$(date +%s)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
stop_load

log="$build_dir/Testing/Temporary/repeat-tests.log"
mkdir -p "$(dirname "$log")"
cp "$work_dir/ctest.log" "$log"
# One line per run: "Test #12: Name ....   Passed" (the last run of a test
# leads with its place in the list); a failed run is followed by its output.
summary=$(sed -nE 's/^ *([0-9]+\/[0-9]+ )?Test +#[0-9]+: ([^ ]+) \.*(.*)$/\2 \3/p' "$work_dir/ctest.log" \
  | awk '{ runs[$1]++; if ($2 !~ /^Passed/) failed[$1]++ }
         END { for (name in runs) printf "%s %d %d\n", name, runs[name], failed[name] }' | sort)
tests=$(grep -c . <<<"$summary")
total_runs=$(awk '{ n += $2 } END { print n + 0 }' <<<"$summary")
echo "== $tests tests, $total_runs runs (up to $runs each), in $((end - start)) s; load average at the end $load_after"
failed=$(awk '$3 > 0 { print $1 }' <<<"$summary")
if [[ -z "$failed" ]]; then
  echo "no failure"
else
  echo "== failed (a test stops at its first failing run):"
  while read -r name; do
    echo "-- $name: failed in run $(awk -v n="$name" '$1 == n { print $2 }' <<<"$summary")"
    # The failing run's output: gtest's failure lines and what a crash printed.
    awk -v name="$name" '
      $0 ~ "Test +#[0-9]+: " name " " && $0 !~ /Passed/ { inside = 1; next }
      inside && /^ *(Start +[0-9]+:|([0-9]+\/[0-9]+ )?Test +#)/ { inside = 0 }
      inside && /^[0-9]+% tests passed/ { inside = 0 }
      inside && (/Failure|error|Error|Expected|Which is|Value of|Actual|ERROR|runtime|timed out|Aborted|Segmentation|SIGSEGV/) { print "   " $0 }
    ' "$work_dir/ctest.log" | head -20
  done <<<"$failed"
fi
echo "full log: $log"
exit "$status"
