#!/usr/bin/env bash
# The format check runs only the clang-format version the tree is formatted by: a stand-in
# clang-format that reports each version below is accepted or refused, and a refusal names the
# version expected and the one found. The stand-in formats nothing, so an accepted one passes.
#
#   bash tests/scripts/test_checkformat.sh SOURCE_DIR
set -uo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# version line reported | accepted | what a refusal must say
cases=(
  "Debian clang-format version 14.0.6|yes|"
  "clang-format version 14.0.0 (https://github.com/llvm/llvm-project)|yes|"
  "Ubuntu clang-format version 15.0.7|no|expects clang-format 14 .*found 15.0.7"
  "Debian clang-format version 13.0.1-11+b2|no|expects clang-format 14 .*found 13.0.1"
  "clang-format version 140.1.0|no|expects clang-format 14 .*found 140.1.0"
  "clang-format: unknown option|no|expects clang-format 14 .*found a version it cannot read"
  "MISSING|no|expects clang-format 14 .*found none"
)

failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r version accepted message <<<"$row"
  program="$work/clang-format"
  rm -f "$program"
  if [ "$version" = MISSING ]; then
    program="$work/no-such-clang-format"
  else
    printf '#!/bin/sh\n[ "$1" = --version ] && echo "%s"\nexit 0\n' "$version" >"$program"
    chmod +x "$program"
  fi
  output="$(CLANG_FORMAT="$program" bash "$root/scripts/checkformat.sh" "$root/scripts/checkformat.sh" 2>&1)"
  status=$?
  if [ "$accepted" = yes ]; then
    if [ "$status" -ne 0 ]; then
      echo "FAIL: \"$version\" was refused: $output"
      failures=$((failures + 1))
    fi
  elif [ "$status" -eq 0 ]; then
    echo "FAIL: \"$version\" was accepted"
    failures=$((failures + 1))
  elif ! grep -Eq "$message" <<<"$output"; then
    echo "FAIL: \"$version\" was refused without saying /$message/: $output"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "every case as expected"
exit $((failures > 0))
