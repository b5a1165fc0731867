#!/usr/bin/env bash
# Usage: gtest-whole.sh BUILD_DIR
# Runs every GoogleTest binary of the build whole, in one process each, its tests in a
# shuffled order. ctest runs one test a process, which hides a test that passes only
# because no earlier test left process-wide state behind. The seed of each run is printed,
# so a failure repeats with --gtest_shuffle --gtest_random_seed=N.
set -uo pipefail
build=$(realpath "${1:-build}")
list=$build/gtest-binaries.txt
[[ -f $list ]] || { echo "gtest-whole: $list is missing (configure the build first)" >&2; exit 2; }
seed=${GTEST_SEED:-$(( $(date +%s) % 99999 + 1 ))}
jobs=${JOBS:-$(nproc)}
logs=$(mktemp -d "${TMPDIR:-/tmp}/targetsix-gtest-whole.XXXXXX")
trap 'rm -rf "$logs"' EXIT
export SDL_VIDEODRIVER=dummy
# The tests run from the build folder, as ctest runs them.
cd "$build" || exit 2
run_one() {
    local bin=$1 log=$logs/$(basename "$1").log
    if timeout 900 "$bin" --gtest_shuffle --gtest_random_seed="$seed" > "$log" 2>&1; then
        echo "ok    $(basename "$bin")"
    else
        echo "FAIL  $(basename "$bin") (seed $seed)"
        grep -E '^\[  FAILED  \]|Failure|error' "$log" | head -n 20
        return 1
    fi
}
export -f run_one
export seed logs
echo "every GoogleTest binary whole and shuffled, seed $seed"
xargs -a "$list" -P "$jobs" -I{} bash -c 'run_one "$1"' _ {}
