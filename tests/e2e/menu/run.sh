#!/bin/sh
# Usage: run.sh GAME SCRIPTDIR OUTDIR VERSION
# Two starts of the game on one fresh data folder, offscreen: first-start.script, then
# next-start.script, with the build's version written into them. Links go to a stand-in
# xdg-open first on PATH, which appends each to OUTDIR/opened.txt; after the runs the
# three links of the drop-down menu must be there, in order, and the first start's log
# must hold the line the debug log writes when it is switched on.
set -eu
game=$1
scripts=$(cd "$2" && pwd)
out=$3
version=$4
rm -rf "$out"
mkdir -p "$out/data" "$out/bin"
cat > "$out/bin/xdg-open" <<'OPENER'
#!/bin/sh
printf '%s\n' "$1" >> "$TARGETSIX_TEST_OPENED"
OPENER
chmod +x "$out/bin/xdg-open"
export TARGETSIX_TEST_OPENED="$out/opened.txt"
export PATH="$out/bin:$PATH"
cd "$out"
for name in first-start next-start; do
    sed "s/@VERSION@/$version/g" "$scripts/$name.script" > "$out/$name.script"
    SDL_VIDEODRIVER=dummy "$game" --backend offscreen --lang en --data-dir "$out/data" --script "$out/$name.script"
    if [ "$name" = first-start ]; then
        grep -q "debug log on" "$out/data/targetsix.log" || { echo "the debug log did not come on"; exit 1; }
    fi
done

# The opener runs on its own, never awaited: give it a moment to write.
expected=$(printf '%s\n' \
    "https://play.google.com/store/apps/details?id=com.targetsix.game" \
    "mailto:support@targetsix.example?subject=Game%20bugs&body=" \
    "https://play.google.com/store/apps/developer?id=Tarvo+Games")
tries=0
while [ "$(wc -l < "$out/opened.txt" 2>/dev/null || echo 0)" -lt 3 ] && [ $tries -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
# The mail link's body is the signed text; its start is enough here.
found=$(sed 's/&body=.*/\&body=/' "$out/opened.txt" 2>/dev/null || true)
if [ "$found" != "$expected" ]; then
    echo "links opened:"
    cat "$out/opened.txt" 2>/dev/null || echo "(none)"
    echo "expected:"
    echo "$expected"
    exit 1
fi
