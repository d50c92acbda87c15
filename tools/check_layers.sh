#!/usr/bin/env bash
# Layer boundaries: game code (shell/, interaction/, levels/, ads/) never
# includes SDL, Box2D or JSON headers — only platform/ does — and platform/
# never names the game's scripts. Prints each offence; exits 1 if any.
set -u
root="${1:-$(dirname "$0")/..}"
cd "$root" || exit 2
bad=0
hits=$(grep -rnE '#include\s*[<"](SDL|box2d/|nlohmann/)' shell interaction levels ads 2>/dev/null)
if [ -n "$hits" ]; then
  echo "game code includes a platform-only header:"; echo "$hits"; bad=1
fi
hits=$(grep -rnE '#include\s*"(shell|interaction|levels|ads)/' platform 2>/dev/null)
if [ -n "$hits" ]; then
  echo "platform code includes game code:"; echo "$hits"; bad=1
fi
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
