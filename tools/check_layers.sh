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
[ $bad -eq 0 ] && echo "layers: ok"
exit $bad
