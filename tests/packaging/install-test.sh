#!/bin/sh
# Usage: install-test.sh BUILD_DIR APP_ID SCRIPT
# Installs the build into a fresh prefix under $TMPDIR (no build or source tree around it),
# checks that every file a desktop game needs is there and valid, and plays the installed
# game through SCRIPT. The prefix is removed at the end; a failure keeps it and says where.
set -eu
build=$1
id=$2
script=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/targetsix-install.XXXXXX")
prefix=$work/prefix
fail() {
    echo "install test: $*" >&2
    echo "install test: the installed tree is kept in $work" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" > "$work/install.log" || fail "cmake --install failed"

programs="targetsix targetsix-solve targetsix-levels targetsix-art"
[ -x "$prefix/bin/targetsix-notify" ] && programs="$programs targetsix-notify"
for p in $programs; do
    [ -x "$prefix/bin/$p" ] || fail "bin/$p is not installed"
done
# Every installed binary has a man page that man renders without a warning.
for f in "$prefix"/bin/*; do
    name=$(basename "$f")
    page=$(ls "$prefix"/share/man/man[16]/"$name".[16] 2>/dev/null | head -n 1)
    [ -n "$page" ] || fail "no man page for $name"
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" > "$work/$name.txt" 2> "$work/$name.err" ||
        fail "man cannot render $page"
    [ ! -s "$work/$name.err" ] || fail "man warns about $page: $(cat "$work/$name.err")"
    grep -q "^NAME" "$work/$name.txt" || fail "$page has no NAME section"
done

share=$prefix/share
[ -f "$share/targetsix/string.txt" ] || fail "the resources are not in share/targetsix"
for mode in 1 2 3 4; do
    [ -f "$share/targetsix/$mode.txt" ] || fail "level list $mode.txt is missing"
done
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
[ -f "$desktop" ] || fail "no $desktop"
[ -f "$metainfo" ] || fail "no $metainfo"
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $desktop"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli refuses $metainfo"
for side in 16 22 24 32 48 64 128 256 512; do
    icon=$share/icons/hicolor/${side}x${side}/apps/$id.png
    [ -f "$icon" ] || fail "no icon $icon"
    size=$(identify -format '%wx%h' "$icon") || fail "cannot read $icon"
    [ "$size" = "${side}x${side}" ] || fail "$icon is $size"
done

# The tools answer as the command line convention says.
for p in $programs; do
    "$prefix/bin/$p" --help > "$work/help.txt" 2> "$work/help.err" || fail "$p --help exits non-zero"
    [ -s "$work/help.txt" ] && [ ! -s "$work/help.err" ] || fail "$p --help does not print on stdout alone"
    "$prefix/bin/$p" --version | grep -q "0\.\|[1-9]\." || fail "$p --version prints no version"
done
"$prefix/bin/targetsix-solve" 306 100 2 3 5 7 8 | grep -qx "best: 306 (exact)" || fail "the installed solver"

# The game, away from any tree it was built in, with nothing pointing at the resources.
mkdir -p "$work/run/data"
cd "$work/run"
env -u TARGETSIX_RESOURCES SDL_VIDEODRIVER=dummy "$prefix/bin/targetsix" --backend offscreen --lang es \
    --data-dir "$work/run/data" --script "$script" || fail "the installed game fails its script"
[ -f "$work/run/installed.png" ] || fail "no screenshot from the installed game"
grep -q "resources in $share/targetsix" "$work/run/data/targetsix.log" || fail "the game did not use $share/targetsix"

rm -rf "$work"
echo "installed, valid and playable"
