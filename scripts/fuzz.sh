#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (TARGETSIX_FUZZ=ON) for a while, one after
# another, and prints what each did: executions, run time, new inputs, findings.
# Usage: scripts/fuzz.sh [BUILD_DIR] [SECONDS_PER_TARGET]
# Inputs found go to BUILD_DIR/fuzz/<name>/corpus and findings (crash-*, leak-*,
# timeout-*, oom-*) beside it; the committed seeds in tests/fuzz/corpus are only read.
# A target stops at its first finding; the others still run. Fails if any target found one.
set -uo pipefail
build="${1:-build-fuzz}"
seconds="${2:-600}"
seeds="$(cd "$(dirname "$0")/.." && pwd)/tests/fuzz/corpus"
shopt -s nullglob
targets=("$build"/bin/fuzz/fuzz_*)
if [[ ${#targets[@]} -eq 0 ]]; then
    echo "fuzz.sh: no fuzz targets in $build/bin/fuzz (configure with -DTARGETSIX_FUZZ=ON and build)" >&2
    exit 2
fi
findings() { local n=0 f; for f in "$1"/crash-* "$1"/leak-* "$1"/timeout-* "$1"/oom-*; do n=$((n + 1)); done; echo "$n"; }
failed=0
report=()
for bin in "${targets[@]}"; do
    name="${bin##*/fuzz_}"
    work="$build/fuzz/$name"
    mkdir -p "$work/corpus"
    log="$work/run.log"
    before=$(findings "$work")
    inputsBefore=$(find "$work/corpus" -type f | wc -l)
    echo "== $name: up to $seconds s (log: $log)"
    start=$SECONDS
    "$bin" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 -artifact_prefix="$work/" \
        "$work/corpus" "$seeds/$name" >"$log" 2>&1
    rc=$?
    took=$((SECONDS - start))
    execs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log" | tail -1)
    found=$(( $(findings "$work") - before ))
    added=$(( $(find "$work/corpus" -type f | wc -l) - inputsBefore ))
    line=$(printf '%-18s %12s executions in %4d s, %5d new inputs, %d findings' \
        "$name" "${execs:-?}" "$took" "$added" "$found")
    if [[ $rc -ne 0 || $found -ne 0 ]]; then
        failed=1
        line+=" (exit $rc; see $log)"
        grep -m3 -E 'property broken|ERROR: |SUMMARY: ' "$log" | sed 's/^/    /'
    fi
    echo "$line"
    report+=("$line")
done
echo "== summary"
printf '%s\n' "${report[@]}"
exit $failed
