#!/usr/bin/env bash
# Layer boundaries, checked on the includes of every source file.
#
#   app (the programs: through game/ only), tools, tests, bench
#     -> game/ (the script registrations, the order of levels, a run's context)
#       -> levels/ -> interaction/ -> state/; levels/ -> the ad controller's header
#          shell/  -> state/, the ad controller's header, the attention effects
#          ads/    -> state/
#     -> care/ (child-care features on the runtime's public face)
#     -> platform/ (of our code, only it, tools, tests and bench include SDL,
#        Box2D or JSON headers; game code never)
#
# Game code sees the runtime through platform/core/script.h; the runtime's
# internal headers, platform/io and platform/media are platform's own, and so
# is every platform header that includes one of them. The programs in app/
# see the game through game/ only, and the shipped game links no tool.
#
# Every C and C++ source and header counts (.cpp, .h, .hpp and the rest),
# an include in angle brackets as much as one in quotes, and an include is
# written from the project root: one that climbs (".."), or names by bare
# name a header that is not beside it, hides where it reaches.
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

sources=(--include='*.cpp' --include='*.cc' --include='*.cxx' --include='*.c'
         --include='*.h' --include='*.hpp' --include='*.hh' --include='*.hxx' --include='*.inl' --include='*.ipp')

includes() {  # includes DIR: every #include line of the folder's sources
  grep -rnE '^\s*#\s*include\s*[<"]' "$1" "${sources[@]}" 2>/dev/null
}

included() {  # included < LINES: the header each include line names
  sed -E 's/^[^#]*#\s*include\s*[<"]([^">]*)[">].*/\1/'
}

# Platform-only headers: SDL, Box2D, JSON, platform/io, media, physics, the
# runtime's internal headers, and every platform header that includes one
# (platform/ads/test_networks.h includes the runtime).
platform_only='SDL|box2d/|nlohmann/|platform/(io|media|physics)/|platform/core/(runtime|object_record)|platform/tween/tween_engine'
while :; do
  more=$(grep -rlE "^\s*#\s*include\s*[<\"]($platform_only)" platform "${sources[@]}" 2>/dev/null |
    grep -E '\.(h|hpp|hh|hxx|inl|ipp)$' | grep -vE "^($platform_only)" | sed 's/\./\\./g' | sort -u | paste -sd'|' -)
  [ -n "$more" ] || break
  platform_only="$platform_only|$more"
done

# [SECTION] Game code and the platform
for d in $game_dirs; do
  report "game code includes a platform-only header ($d/)" \
    "$(includes "$d" | grep -E "[<\"]($platform_only)")"
  report "game code includes a program, tool or test ($d/)" \
    "$(includes "$d" | grep -E '"(app|tools|tests|bench)/')"
done

# [SECTION] Arrows between game folders: FOLDER=what it may include (a
# folder may have more than one line; they add up)
allowed=(
  "state="
  "interaction=state/"
  "levels=interaction/ state/ ads/google_admob_controller.h"
  "shell=state/ ads/google_admob_controller.h interaction/attention_effects.h"
  "ads=state/"
  "game=shell/shell_scripts.h interaction/interaction_scripts.h levels/level_scripts.h ads/ad_scripts.h"
  "game=state/game_context.h interaction/level.h levels/levels.h"
)
for dir in $game_dirs; do
  ok="$dir/"
  for entry in "${allowed[@]}"; do
    [ "${entry%%=*}" = "$dir" ] && ok="$ok ${entry#*=}"
  done
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    target=$(echo "$line" | included)
    pass=0
    for a in $ok; do
      case "$target" in "$a"*) pass=1 ;; esac
    done
    [ $pass -eq 1 ] || report "$dir/ may not include $target" "$line"
  done < <(includes "$dir" | grep -E "[<\"]($(echo $game_dirs | tr ' ' '|'))/")
done

# [SECTION] Platform names no game code
report "platform code includes game code" \
  "$(includes platform | grep -E "[<\"]($(echo $game_dirs | tr ' ' '|'))/")"
# care/ (touch sounds, hints, the parental gate) sits on the runtime's face:
# it knows no game code, no program, tool or test, and no SDL, Box2D, JSON or
# platform io/media/physics; neither the platform nor game code includes it
# (the game gives the hints their next move through the script registry).
report "care/ reaches past the runtime's face" \
  "$(includes care | grep -E "[<\"](SDL|box2d/|nlohmann/|platform/(io|media|physics)/|($(echo $game_dirs app tools tests bench | tr ' ' '|'))/)")"
report "platform code includes care/" "$(includes platform | grep -E '[<"]care/')"
for d in $game_dirs; do report "game code includes care/ ($d/)" "$(includes "$d" | grep -E '[<"]care/')"; done
# Comments may use the game as an example; code may not.
names='Scene_0[123]|GameManager|MainMenu|GoogleAdMobController'
hits=$(grep -rnwE "$names" platform "${sources[@]}" 2>/dev/null | grep -vE ":[0-9]+:[^\"]*//.*($names)")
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

# [SECTION] Includes that hide where they reach
for d in $game_dirs care platform app; do
  report "an include climbs out of its folder ($d/; write it from the project root)" \
    "$(includes "$d" | grep -E '#\s*include\s*[<"]\.\.?/')"
  hits=""
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    file=${line%%:*}
    name=$(echo "$line" | included)
    [ -f "$(dirname "$file")/$name" ] || hits="$hits$line"$'\n'
  done < <(includes "$d" | grep -E '#\s*include\s*"[^"/]*"')
  report "an include names by bare name a header not beside it ($d/)" "${hits%$'\n'}"
done

# [SECTION] The programs: app/ sees the game through game/ only
report "app/ may include only game/ of the game folders" \
  "$(includes app | grep -E "[<\"]($(echo $game_dirs | tr ' ' '|'))/" | grep -vE '[<"]game/')"
# The shipped game links no tool: no include from tools/, no tool library.
report "app/ includes a tool" "$(includes app | grep -E '[<"]tools/')"
tool_libs=$(grep -rhoE 'add_library\(\s*[A-Za-z0-9_]+' tools --include=CMakeLists.txt --include='*.cmake' 2>/dev/null |
  sed -E 's/add_library\(\s*//' | sort -u | paste -sd'|' -)
if [ -n "$tool_libs" ]; then
  report "app/ links a tool library" \
    "$(grep -rnwE "$tool_libs" app --include=CMakeLists.txt --include='*.cmake' 2>/dev/null | grep -vE ':[0-9]+:[[:space:]]*#')"
fi

[ $bad -eq 0 ] && echo "layers: ok"
exit $bad
