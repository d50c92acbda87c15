#!/usr/bin/env bash
# window_playthrough.sh GAME SIM SCRIPT SCENE SECONDS: plays an input script
# in the real game window under a virtual X server (its own display, so
# parallel runs never meet) and in the simulator, and checks that the
# window's calls by name (and the parent's corner's switches) are the simulator's, in the same order, each within
# a few frames of the same game time. Skips where no Xvfb exists.
set -u
game="$1"
sim="$2"
script="$3"
scene="$4"
seconds="$5"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "skipped: no xvfb-run"
  exit 0
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$sim" --scene "$scene" --seconds "$seconds" --input "$script" --trace "$out/sim.trace" || exit 1
timeout $((${seconds%.*} * 3 + 60)) xvfb-run -a -s "-screen 0 1280x720x24" \
  "$game" --scene "$scene" --seconds "$seconds" --input "$script" --trace "$out/window.trace" 2>"$out/window.err"
code=$?
cat "$out/window.err"
[ "$code" -eq 0 ] || { echo "FAIL: the game exited with $code"; exit 1; }
# "t obj.method" of every call by name, and "t setting.key=value" of every
# switch the parent's corner flips.
calls() {
  sed -n -e 's/^{"t":\([0-9.]*\),"f":[0-9]*,"ev":"call","obj":"\([^"]*\)","method":"\([^"]*\)".*/\1 \2.\3/p' \
    -e 's/^{"t":\([0-9.]*\),"f":[0-9]*,"ev":"setting","key":"\([^"]*\)","value":\([a-z]*\)}.*/\1 setting.\2=\3/p' "$1"
}
calls "$out/sim.trace" >"$out/sim.calls"
calls "$out/window.trace" >"$out/window.calls"
n=$(wc -l <"$out/sim.calls")
[ "$n" -gt 0 ] || { echo "FAIL: the simulator made no calls"; exit 1; }
if ! diff <(cut -d' ' -f2 "$out/sim.calls") <(cut -d' ' -f2 "$out/window.calls") >"$out/diff"; then
  head -20 "$out/diff"
  echo "FAIL: the window's calls differ from the simulator's"
  exit 1
fi
# Input reaches the game on the first display frame whose steps reach its
# time: on a loaded machine a display frame can be up to 0.1 s long.
worst=$(paste -d' ' "$out/sim.calls" "$out/window.calls" |
  awk '{d = $3 - $1; if (d < 0) d = -d; if (d > w) w = d} END {printf "%.4f", w}')
echo "$n calls, the same in both; the latest is $worst s from the simulator's time"
awk -v w="$worst" 'BEGIN {exit !(w <= 0.15)}' || { echo "FAIL: more than 0.15 s apart"; exit 1; }
echo "ok"
