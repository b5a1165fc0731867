#!/bin/sh
# Usage: same-puzzle.sh GAME OUTDIR SCRIPT
# Installations of their own (each a fresh data folder, another seed of the shared
# generator, another language) open the daily on one date, at different hours: each must
# show the same target and numbers. One more on the next date must show another puzzle,
# so that a check that compares nothing cannot pass.
set -eu
tab=$(printf '\t')
game=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=$2
script=$3
rm -rf "$out"
mkdir -p "$out"

# The target and the six tiles of a dump (tab-separated), one per line.
puzzle() {
    grep -E "^Canvas/CanvasGame/(PanelTarget/TextTarget|PanelUserNumbers/Number[0-5]/Text)$tab" "$1" |
        sed -E "s/^([^$tab]+)$tab.*Text \"([^\"]*)\".*\$/\\1 \\2/"
}

run() { # name seed language date
    dir="$out/$1"
    mkdir -p "$dir/data"
    { echo "now $4"; echo "pref-string IDIOMA $3"; cat "$script"; } > "$dir/run.script"
    (cd "$dir" && SDL_VIDEODRIVER=dummy "$game" --backend offscreen --seed "$2" --lang "$3" \
        --data-dir "$dir/data" --script "$dir/run.script")
    puzzle "$dir/puzzle.txt" > "$dir/puzzle"
    if [ "$(wc -l < "$dir/puzzle")" -ne 7 ]; then
        echo "$1: the dump holds no target and six tiles:"
        cat "$dir/puzzle"
        exit 1
    fi
}

run first 1 en 2027-03-04T08:00:00
run second 90210 ru 2027-03-04T23:59:00
run third 7 hu 2027-03-04T00:00:01
run nextday 1 en 2027-03-05T08:00:00
for other in second third; do
    if ! cmp -s "$out/first/puzzle" "$out/$other/puzzle"; then
        echo "installation '$other' shows another puzzle on the same date:"
        diff "$out/first/puzzle" "$out/$other/puzzle" || true
        exit 1
    fi
done
if cmp -s "$out/first/puzzle" "$out/nextday/puzzle"; then
    echo "the next date shows the same puzzle"
    exit 1
fi
echo "same puzzle on 2027-03-04 in every installation:"
cat "$out/first/puzzle"
