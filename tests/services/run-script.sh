#!/bin/sh
# Runs the game offscreen on an automation script with a fresh data folder, writing the
# script's screenshots into OUTDIR, and checks that each screenshot was written.
# usage: run-script.sh GAME SCRIPT OUTDIR SCREENSHOT...
set -eu
game=$1 script=$2 out=$3
shift 3
data=$(mktemp -d "${TMPDIR:-/tmp}/targetsix-e2e-XXXXXX")
trap 'rm -rf "$data"' EXIT
mkdir -p "$out"
cd "$out"
rm -f "$@"
SDL_VIDEODRIVER=dummy "$game" --backend offscreen --script "$script" --data-dir "$data"
for shot in "$@"; do
    [ -s "$shot" ] || { echo "no screenshot $shot" >&2; exit 1; }
done
