#!/usr/bin/env bash
# message_box.sh GAME ASSETS: a game that cannot start (a bad asset folder)
# under a virtual X server shows its reason in a message box, not only on
# standard error, for a player who launched it from an icon. Skips where no
# Xvfb or xwininfo exists.
set -u
game="$1"
assets="$2"
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v xwininfo >/dev/null 2>&1; then
  echo "skipped: no xvfb-run or xwininfo"
  exit 0
fi
log=$(mktemp)
cat > "$log.sh" <<SCRIPT
env -u SDL_VIDEODRIVER "$game" --assets "$assets" 2> "$log" &
pid=\$!
for i in \$(seq 1 100); do
  if xwininfo -root -tree | grep -q '"Bus Workshop"'; then echo "box shown" > "$log.box"; break; fi
  sleep 0.2
done
# The box waits for a grown-up's click; the test closes the game instead.
kill -TERM \$pid 2>/dev/null
wait \$pid 2>/dev/null
SCRIPT
timeout 60 xvfb-run -a -s "-screen 0 1280x720x24" bash "$log.sh"
cat "$log" "$log.box" 2>/dev/null
grep -q "box shown" "$log.box" 2>/dev/null || { echo "FAIL: no message box"; exit 1; }
rm -f "$log" "$log.sh" "$log.box"
echo "ok"
