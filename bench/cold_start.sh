#!/usr/bin/env bash
# Cold start of bus-workshop: from launching the process to its first frame
# on screen (the first SDL_RenderPresent), under a virtual X display.
#
#   bench/cold_start.sh [BUILD_DIR] [RUNS] [ASSETS]
#     BUILD_DIR  default build/default
#     RUNS       default 15
#     ASSETS     default tests/fixtures/demo (the demo scene)
#
# One xvfb-run session serves every run, so starting X is not counted. With
# BW_REPORT_STARTUP=1 the game prints the wall-clock time of its first
# present; the script subtracts the time it launched the process, then
# prints every run and the median. Target: 150 ms.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
runs=${2:-15}
assets=${3:-tests/fixtures/demo}
game="$build/app/bus-workshop"
if [ ! -x "$game" ]; then
  echo "cold_start: $game not found; build first (cmake --build $build)" >&2
  exit 2
fi
command -v xvfb-run >/dev/null || { echo "cold_start: needs xvfb-run (bash scripts/setup)" >&2; exit 2; }

export BW_GAME="$game" BW_ASSETS="$assets" BW_RUNS="$runs"
xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" bash -c '
  set -euo pipefail
  log=$(mktemp)
  times=()
  for i in $(seq "$BW_RUNS"); do
    : >"$log"
    start=$(date +%s%6N)
    BW_REPORT_STARTUP=1 "$BW_GAME" --assets "$BW_ASSETS" 2>"$log" &
    pid=$!
    for k in $(seq 500); do grep -q "presented at" "$log" && break; sleep 0.01; done
    kill -TERM "$pid"
    wait "$pid" || true
    presented=$(sed -n "s/.*presented at \([0-9]*\) us.*/\1/p" "$log")
    steps=$(sed -n "s/.*startup: \(.*\) after main().*/\1/p" "$log")
    if [ -z "$presented" ]; then echo "run $i: no first frame"; cat "$log"; exit 1; fi
    ms=$(( (presented - start) / 1000 ))
    times+=("$ms")
    echo "run $i: ${ms} ms from launch ($steps after main())"
  done
  rm -f "$log"
  sorted=($(printf "%s\n" "${times[@]}" | sort -n))
  echo "cold start to first frame: median ${sorted[$(( ${#sorted[@]} / 2 ))]} ms, best ${sorted[0]} ms, worst ${sorted[-1]} ms over ${#sorted[@]} runs (target 150 ms)"
'
