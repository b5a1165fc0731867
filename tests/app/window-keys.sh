#!/bin/sh
# Usage: window-keys.sh GAME OUTDIR
# Keys typed into a real SDL window under Xvfb (xdotool, through the X server as a keyboard
# would): Return starts the level, then "4", "x", "1" and "*" arrive as typed text and
# play a line; the window is found by its class, the app identifier. The script waits
# long enough for the typing, then checks what the keys did.
set -eu
game=$1
out=$2
rm -rf "$out"
mkdir -p "$out/data"
cd "$out"
cat > keys.script <<'SCRIPT'
pref-int LevelNumbers21 999999
expect-scene NumbersGameScene
wait 8
expect-inactive Canvas/CanvasLevel
expect-text Canvas/CanvasGame/PanelLines/Line0 "7 × 5 = 35"
expect-text Canvas/CanvasGame/PanelLines/Line1 "35 ×"
expect-active Canvas/CanvasGame/PanelUserNumbers/Number0/KeyHint
screenshot typed.png
SCRIPT
cat > run.sh <<SCRIPT
#!/bin/sh
"$game" --seed 2 --lang en --scene NumbersGameScene --data-dir "$out/data" --script keys.script &
game_pid=\$!
window=\$(timeout 20 xdotool search --sync --class com.targetsix.game | head -n 1)
sleep 1
xdotool windowfocus --sync "\$window" 2>/dev/null || true
xdotool key --window "\$window" Return
sleep 0.5
xdotool type --window "\$window" --delay 150 "4x1*"
wait \$game_pid
SCRIPT
SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 720x1280x24" sh run.sh
echo "the keys reached the game"
