#!/usr/bin/env bash
# Contact sheets of the generated pictures for looking at them together, as a phone shows
# them: on a neutral grey, and the tiles on each mode colour. Needs ImageMagick.
#   tools/art/contact-sheet.sh [RESOURCES_DIR] [OUT_DIR]
set -euo pipefail
res=${1:-$(dirname "$0")/../../resources}
out=${2:-/tmp/targetsix-art}
mkdir -p "$out"
img=$res/images
montage -background '#8a9499' -geometry '200x200>+8+8' -tile 10x "$img"/*.png "$out/all.png"
for c in 2196F3 4CAF50 FF9800 9C27B0; do
    montage -background "#$c" -geometry '128x128+8+8' -tile 10x \
        "$img"/spriteBoto*.png "$img"/sign*.png "$img"/buttonBack.png "$img"/buttonDeleteAll.png \
        "$img"/helpButton.png "$img"/imageExact.png "$img"/imageUp.png "$img"/imageLoad.png \
        "$img"/coin.png "$img"/paquetCoin.png "$img"/icon*.png "$out/on-$c.png"
done
echo "$out"
