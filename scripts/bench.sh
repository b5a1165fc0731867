#!/usr/bin/env bash
# Runs every benchmark that has been built and prints its figures.
set -euo pipefail
bin="${1:-build}/bin"
"$bin/targetsix-solve" --bench
for b in "$bin"/bench-*; do
    [[ -x "$b" ]] || continue
    echo "== $(basename "$b")"
    "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done
if [[ -x "$bin/notify-bench" ]]; then
    echo "== notify-bench"
    "$bin/notify-bench"
fi
if [[ -x "$bin/local-redis-bench" ]]; then
    echo "== local-redis-bench"
    "$bin/local-redis-bench"
fi
if [[ -x "$bin/services-bench" ]]; then
    echo "== services-bench"
    "$bin/services-bench"
fi
if [[ -x "$bin/front-bench" ]]; then
    echo "== front-bench"
    "$bin/front-bench"
fi
if [[ -x "$bin/targetsix-levels" ]]; then
    echo "== targetsix-levels"
    "$(dirname "$0")/bench-levels.sh" "${1:-build}"
fi
