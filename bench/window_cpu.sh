#!/usr/bin/env bash
# The game window's CPU per state and its peak memory with the test ad up,
# in the real window under Xvfb (Mesa's software GL: CPU follows the pixels
# drawn), as ratios: each state's cores to a bare window's (one that only
# clears and presents), and, given a second build (the one before a
# change), this build's figures to that one's.
#
#   bench/window_cpu.sh [BUILD_DIR] [BEFORE_BUILD_DIR]
#     BUILD_DIR         default build/default (needs bench/window_bench)
#     BEFORE_BUILD_DIR  optional: the same program built from another tree
#
# States (bench/window_bench.cpp): menu, level (level 2 idle), ad (the
# loading screen's interstitial settled over level 2); "longest" is the
# longest frame of work (the main thread's CPU time in a frame, the display's
# pacing left out): for the menu and the level from
# their start, for the ad as its card opens (0.4 to 1.5 s into the loading
# screen; the card comes at 0.5 s).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
before=${2:-}
command -v xvfb-run >/dev/null || { echo "window_cpu: needs xvfb-run (bash scripts/setup)" >&2; exit 2; }
for b in "$build" $before; do
  [ -x "$b/bench/window_bench" ] || { echo "window_cpu: $b/bench/window_bench not found; build it first" >&2; exit 2; }
done

export BW_BUILDS="$build $before"
xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" bash -c '
  set -euo pipefail
  for b in $BW_BUILDS; do
    for s in bare menu level ad; do
      SDL_AUDIODRIVER=dummy "$b/bench/window_bench" "$s" 2>/dev/null | sed "s|^|$b |"
    done
  done
' | awk -v after="$build" -v before="$before" '
  {
    b = $1; s = $2
    for (i = 3; i <= NF; i++) { split($i, kv, "="); v[b, s, kv[1]] = kv[2] }
  }
  END {
    n = before == "" ? 1 : 2
    split(after " " before, builds, " ")
    for (k = 1; k <= n; k++) {
      b = builds[k]
      printf "%s:\n", b
      for (j = 1; j <= 3; j++) {
        s = j == 1 ? "menu" : j == 2 ? "level" : "ad"
        printf "  %-6s %6.3f cores (%5.2f x bare), peak %6.1f MB, longest frame %6.1f ms\n", s, v[b, s, "cores"],
               v[b, s, "cores"] / v[b, "bare", "cores"], v[b, s, "peak_mb"], v[b, s, "longest_ms"]
      }
      printf "  bare   %6.3f cores; peak memory with the ad up / level alone: %.2f\n", v[b, "bare", "cores"],
             v[b, "ad", "peak_mb"] / v[b, "level", "peak_mb"]
    }
    if (n == 2) {
      printf "this build / before:\n"
      for (j = 1; j <= 3; j++) {
        s = j == 1 ? "menu" : j == 2 ? "level" : "ad"
        printf "  %-6s cores %.3f, peak memory %.2f, longest frame %.2f\n", s,
               v[after, s, "cores"] / v[before, s, "cores"], v[after, s, "peak_mb"] / v[before, s, "peak_mb"],
               v[after, s, "longest_ms"] / v[before, s, "longest_ms"]
      }
    }
  }'
