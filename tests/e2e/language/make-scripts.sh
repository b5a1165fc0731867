#!/bin/sh
# Usage: make-scripts.sh TABLE CHECKS DEVICE OUTDIR
# Writes OUTDIR/first-start.script and OUTDIR/restart.script for a device whose system
# language is DEVICE. The first start checks the menu in the language the game starts in,
# opens the language dialog by a tap on the flag and picks the ten languages in turn, the
# device's own last; after each pick and one frame it checks the flag and every label of
# CHECKS against the translation table TABLE, then closes the dialog with the back key and
# opens the level screen. The restart checks that the last pick held.
set -eu
table=$1
checks=$2
device=$3
out=$4
languages="en es fr pt it de hu ca ru nl"

# The tag's text in the language, as a script's TEXT: escapes for \ # and ", and the
# line-break marker as \n.
text() {
    awk -F'\t' -v tag="$1" -v code="$2" '
        { sub(/\r$/, "") }
        NR == 1 { for (i = 2; i <= NF; i++) if ($i == code) col = i; next }
        { t = $1; gsub(/^[ \t]+|[ \t]+$/, "", t) }
        t == tag && col { found = $col }
        END { if (found == "") exit 1; print found }' "$table" |
        sed 's/\\/\\\\/g; s/#/\\#/g; s/"/\\"/g; s/<br>/\\n/g'
}

upper() { printf '%s' "$1" | tr 'a-z' 'A-Z'; }

# expect-text lines for the language; "dialog" also checks the dialog's labels.
expectations() {
    grep -v '^#' "$checks" | while IFS="$(printf '\t')" read -r path tag where; do
        [ -n "$path" ] || continue
        if [ "${where:-}" = dialog ] && [ "$2" != dialog ]; then
            continue
        fi
        printf 'expect-text %s %s\n' "$path" "$(text "$tag" "$1")"
    done
}

# Only these start in their own language; any other device starts in English.
case $device in
fr | de | it | es) start=$device ;;
*) start=en ;;
esac

# The ten, starting after the device's language and ending with it.
picks=""
after=""
for code in $languages $languages; do
    if [ -n "$after" ] && [ "$(echo "$picks" | wc -w)" -lt 10 ]; then
        picks="$picks $code"
    fi
    [ "$code" = "$device" ] && after=yes
done

mkdir -p "$out"
{
    echo "# A first start on a device in \"$device\". Written by make-scripts.sh from the table."
    echo "wait 1"
    echo "expect-sprite Canvas/ButtonFlag flag$(upper "$start")"
    expectations "$start" menu
    echo "tap Canvas/ButtonFlag"
    echo "expect-active DialogChangeLanguage/Body"
    for code in $picks; do
        echo "tap DialogChangeLanguage/Body/ImageBackground/GridLayout/Button$(upper "$code")"
        echo "frames 1"
        echo "expect-sprite Canvas/ButtonFlag flag$(upper "$code")"
        expectations "$code" dialog
    done
    echo "key escape"
    echo "expect-inactive DialogChangeLanguage/Body"
    echo "expect-scene MainScene"
    echo "tap Canvas/Modes/ButtonEasy"
    echo "expect-scene NumbersGameScene"
    echo "expect-text Canvas/CanvasLevel/ButtonStart $(text start "$device")"
} > "$out/first-start.script"
{
    echo "# The next start on the same device: the language picked last held."
    echo "wait 1"
    echo "expect-sprite Canvas/ButtonFlag flag$(upper "$device")"
    expectations "$device" menu
    echo "tap Canvas/ButtonFlag"
    expectations "$device" dialog | grep DialogChangeLanguage
} > "$out/restart.script"
