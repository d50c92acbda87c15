#!/usr/bin/env bash
# exit_code.sh CODE COMMAND...: runs COMMAND and prints what it wrote, then
# "exit code N as wanted" or "exit code N, wanted CODE" (and fails): a ctest
# PASS_REGULAR_EXPRESSION ignores the exit code, so the test's pattern
# includes the first line.
set -u
want="$1"
shift
"$@" 2>&1
got=$?
if [ "$got" -ne "$want" ]; then
  echo "exit code $got, wanted $want"
  exit 1
fi
echo "exit code $got as wanted"
