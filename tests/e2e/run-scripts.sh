#!/bin/sh
# Usage: run-scripts.sh GAME OUTDIR [--stand-in SWITCH]... SCRIPT...
# Runs the scripts one after another, offscreen, as successive launches of the game on
# one data folder (OUTDIR/data, made fresh), so a later script sees what an earlier one
# stored. Screenshots land in OUTDIR. Stops at the first failing script.
set -eu
game=$1
out=$2
shift 2
extra=""
while [ "${1:-}" = "--stand-in" ]; do
    extra="$extra --stand-in $2"
    shift 2
done
rm -rf "$out"
mkdir -p "$out/data"
cd "$out"
for script in "$@"; do
    echo "== $script"
    if ! SDL_VIDEODRIVER=dummy "$game" --backend offscreen --data-dir "$out/data" $extra --script "$script"; then
        echo "failed: $script"
        exit 1
    fi
done
