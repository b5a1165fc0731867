#!/bin/sh
# Usage: deb-test.sh BUILD_DIR APP_ID
# Makes the .deb with CPack into a temporary folder and checks what it holds and needs.
set -eu
build=$1
id=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/targetsix-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/targetsix_*.deb)
dpkg-deb --contents "$deb" | awk '{print $6}' > "$work/contents"
for path in ./usr/bin/targetsix ./usr/bin/targetsix-solve ./usr/share/targetsix/string.txt \
    "./usr/share/applications/$id.desktop" "./usr/share/metainfo/$id.metainfo.xml" \
    "./usr/share/icons/hicolor/512x512/apps/$id.png" ./usr/share/man/man6/targetsix.6; do
    grep -qx "$path" "$work/contents" || { echo "the package lacks $path"; exit 1; }
done
dpkg-deb --field "$deb" Package | grep -qx targetsix || { echo "wrong package name"; exit 1; }
dpkg-deb --field "$deb" Section | grep -qx games || { echo "not in section games"; exit 1; }
# The shared libraries it links come as dependencies, found by dpkg-shlibdeps.
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libsdl2 libsqlite3 libcurl fonts-dejavu-core; do
    echo "$depends" | grep -q "$lib" || { echo "Depends lacks $lib: $depends"; exit 1; }
done
echo "$(basename "$deb") holds the game"
