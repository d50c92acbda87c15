#!/usr/bin/env bash
# valgrind_run.sh TRACE COMMAND...: runs COMMAND under valgrind's memcheck
# with full leak checking (a leak of any kind but "still reachable" is an
# error: glib's start-up tables and the game's singletons stay reachable by
# design), then, when TRACE is not "-", checks that the run's trace reached
# the end screen. Prints valgrind's summary and "valgrind: ok" on success.
set -u
trace="$1"
shift
log=$(mktemp)
valgrind --leak-check=full --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=9 \
  --log-file="$log" "$@" >/dev/null 2>&1
code=$?
grep -E "definitely lost|indirectly lost|possibly lost|still reachable|All heap blocks|ERROR SUMMARY" "$log"
if [ $code -ne 0 ]; then
  echo "valgrind: exit code $code"
  cat "$log"
  rm -f "$log"
  exit 1
fi
rm -f "$log"
if [ "$trace" != "-" ] && ! grep -q '"ev":"scene","index":5,' "$trace"; then
  echo "valgrind: the run never reached the end screen"
  exit 1
fi
echo "valgrind: ok"
