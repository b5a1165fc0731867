#!/usr/bin/env bash
# Times the level tool: the reach analysis of the game's rules and the making of all four
# lists, on one thread and on every core. Prints the median wall time of five runs each.
set -euo pipefail
tool="${1:-build}/bin/targetsix-levels"
runs=5
cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() {
    sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

timed() {
    local label=$1
    shift
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s.%N)
        "$@" > /dev/null 2>&1
        end=$(date +%s.%N)
        awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
    done | median | xargs printf "%-28s median %.3f s of $runs runs\n" "$label"
}

timed "reach -j 1" "$tool" reach -j 1
timed "reach -j $cores" "$tool" reach -j "$cores"
timed "generate 4 x 2100, -j 1" "$tool" generate --out "$work" -j 1
timed "generate 4 x 2100, -j $cores" "$tool" generate --out "$work" -j "$cores"
timed "stats of the lists, -j $cores" "$tool" stats "$work" -j "$cores"
