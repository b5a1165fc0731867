#!/bin/sh
# Usage: window-placement.sh GAME OUTDIR
# The window keeps its size and full-screen state across starts, in a real SDL window
# under Xvfb (a 1280x1024 screen, no window manager); a screenshot's size is the window's.
# F11 and Alt+Return turn full screen over; leaving it gives the windowed size back; a
# --size on the command line wins over what was stored.
set -eu
game=$1
out=$2
rm -rf "$out"
mkdir -p "$out/data"
cd "$out"
step=0
run() { # SCRIPT-TEXT [ARGS...]
    step=$((step + 1))
    printf '%b' "$1" > "start$step.script"
    shift
    SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x1024x24" "$game" --scene DemoScene --data-dir "$out/data" \
        --script "start$step.script" "$@" || { echo "start $step failed"; exit 1; }
}
size() { identify -format '%wx%h' "$1"; }
expect() { # FILE SIZE WHY
    got=$(size "$1")
    [ "$got" = "$2" ] || { echo "$3: $1 is $got, not $2"; exit 1; }
}

run 'frames 3\nscreenshot sized.png\n' --size 400x720
expect sized.png 400x720 "the size asked for"
run 'frames 3\nexpect-fullscreen off\nscreenshot kept.png\nkey f11\nframes 10\nexpect-fullscreen on\nscreenshot full.png\n'
expect kept.png 400x720 "no --size: the size of the last start"
expect full.png 1280x1024 "F11: the whole screen"
run 'frames 5\nexpect-fullscreen on\nscreenshot still-full.png\nkey alt+return\nframes 10\nexpect-fullscreen off\nscreenshot back.png\n'
expect still-full.png 1280x1024 "full screen is kept across starts"
expect back.png 400x720 "Alt+Return: back to the windowed size"
run 'frames 3\nexpect-fullscreen off\nscreenshot windowed.png\n'
expect windowed.png 400x720 "out of full screen is kept too"
run 'frames 3\nscreenshot asked.png\n' --size 300x500
expect asked.png 300x500 "--size wins over the stored size"
echo "the window's placement is kept"
