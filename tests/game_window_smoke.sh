#!/usr/bin/env bash
# The game in a real window under a virtual X server: it starts, draws
# frames for a few seconds and quits cleanly when asked to (SIGTERM, as a
# window manager's close does through SDL_QUIT). Skips where no Xvfb exists.
set -u
game="$1"
assets="$2"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "skipped: no xvfb-run"
  exit 0
fi
log=$(mktemp)
cat > "$log.sh" <<SCRIPT
"$game" --assets "$assets" 2> "$log" &
pid=\$!
sleep 4
kill -TERM \$pid
wait \$pid
echo "exit \$?" >> "$log"
SCRIPT
timeout 60 xvfb-run -a -s "-screen 0 1280x720x24" bash "$log.sh"
cat "$log"
grep -q "first frame" "$log" || { echo "FAIL: no first frame reported"; exit 1; }
grep -q "exit 0" "$log" || { echo "FAIL: the game did not exit cleanly"; exit 1; }
grep -q "frames in" "$log" || { echo "FAIL: no frame count at exit"; exit 1; }
echo "ok"
