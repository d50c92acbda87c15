#!/usr/bin/env bash
# Layer boundaries, checked on the includes of every source file.
#
#   app, tools, tests, bench
#     -> game/ (the one list of script registrations)
#       -> levels/ -> interaction/ -> state/; levels/ -> the ad controller's header
#          shell/  -> state/, the ad controller's header, the attention effects
#          ads/    -> state/
#     -> platform/ (the only code that includes SDL, Box2D or JSON headers)
#
# Game code sees the runtime through platform/core/script.h; the runtime's
# internal headers, platform/io and platform/media are platform's own.
# Prints each offence; exits 1 if any.
set -u
root="${1:-$(dirname "$0")/..}"
cd "$root" || exit 2
bad=0
game_dirs="state shell interaction levels ads game"

report() {  # report TITLE HITS
  if [ -n "$2" ]; then
    echo "$1:"; echo "$2"; bad=1
  fi
}

includes() {  # includes DIR: every #include line of the folder's sources
  grep -rnE '^\s*#\s*include\s*[<"]' "$1" --include='*.cpp' --include='*.h' 2>/dev/null
}

# [SECTION] Game code and the platform
for d in $game_dirs; do
  report "game code includes a platform-only header ($d/)" \
    "$(includes "$d" | grep -E '[<"](SDL|box2d/|nlohmann/|platform/(io|media|physics)/|platform/core/(runtime|object_record)|platform/tween/tween_engine)')"
  report "game code includes a program, tool or test ($d/)" \
    "$(includes "$d" | grep -E '"(app|tools|tests|bench)/')"
done

# [SECTION] Arrows between game folders: FOLDER=what it may include
allowed=(
  "state="
  "interaction=state/"
  "levels=interaction/ state/ ads/google_admob_controller.h"
  "shell=state/ ads/google_admob_controller.h interaction/attention_effects.h"
  "ads=state/"
  "game=state/game_context.h shell/shell_scripts.h interaction/interaction_scripts.h interaction/level.h levels/level_scripts.h levels/levels.h ads/ad_scripts.h"
)
for entry in "${allowed[@]}"; do
  dir=${entry%%=*}
  ok="$dir/ ${entry#*=}"
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    target=$(echo "$line" | sed -E 's/.*#\s*include\s*"([^"]*)".*/\1/')
    pass=0
    for a in $ok; do
      case "$target" in "$a"*) pass=1 ;; esac
    done
    [ $pass -eq 1 ] || report "$dir/ may not include $target" "$line"
  done < <(includes "$dir" | grep -E "\"($(echo $game_dirs | tr ' ' '|'))/")
done

# [SECTION] Platform names no game code
report "platform code includes game code" \
  "$(includes platform | grep -E "\"($(echo $game_dirs | tr ' ' '|'))/")"
# Comments may use the game as an example; code may not.
names='Scene_0[123]|GameManager|MainMenu|GoogleAdMobController'
hits=$(grep -rnwE "$names" platform --include='*.cpp' --include='*.h' 2>/dev/null | grep -vE ":[0-9]+:[^\"]*//.*($names)")
if [ -n "$hits" ]; then
  echo "platform code names a game script:"; echo "$hits"; bad=1
fi
# Inside platform/
# Layers within the runtime, lowest first: core's value types (math, ids,
# path) -> tween (requests, ease curves, the engine over TweenTargets) ->
# core (objects, scripts, the runtime) -> io, media, physics, ads. Tools may
# build on the platform; the platform never on tools.
inc='#include[[:space:]]*"'
# core: of tween only the request and ease headers, and the engine for the
# runtime that owns it (runtime.h, the internal header); nothing of io,
# media, physics or ads.
hits=$({
  grep -rnE "${inc}platform/(io|media|physics|ads)/" platform/core
  grep -rnE "${inc}platform/tween/" platform/core |
    grep -vE "${inc}platform/tween/(tween|ease)\.h\"" |
    grep -vE "^platform/core/runtime\.h:[0-9]+:${inc}platform/tween/tween_engine\.h\""
} 2>/dev/null)
if [ -n "$hits" ]; then
  echo "platform/core includes a layer above it:"; echo "$hits"; bad=1
fi
# tween: of core only the value types and ids; nothing of io or media.
hits=$(grep -rnE "${inc}platform/(core|io|media|physics|ads)/" platform/tween 2>/dev/null |
  grep -vE "${inc}platform/core/(math|ids|path)\.h\"")
if [ -n "$hits" ]; then
  echo "platform/tween includes the runtime or a layer above it:"; echo "$hits"; bad=1
fi
hits=$(grep -rnE "${inc}tools/|#include[[:space:]]*<tools/|${inc}synth\.h\"" platform 2>/dev/null)
if [ -n "$hits" ]; then
  echo "platform code includes tools/:"; echo "$hits"; bad=1
fi
hits=$(grep -rnE '\bbw_synth\b|tools/' platform --include=CMakeLists.txt 2>/dev/null | grep -vE ':[0-9]+:[[:space:]]*#')
if [ -n "$hits" ]; then
  echo "platform/ CMake links or builds from tools/:"; echo "$hits"; bad=1
fi
# End of: Inside platform/

[ $bad -eq 0 ] && echo "layers: ok"
exit $bad
