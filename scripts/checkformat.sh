#!/usr/bin/env bash
# Checks that the source files named, or without names every source file of the tree, are laid out
# by the tree's .clang-format, and names the files that are not. The tree is formatted by Debian's
# clang-format 14 (scripts/setup.sh installs it); another version lays some code out otherwise, so
# the check refuses it, naming the version it expects and the one it found. CLANG_FORMAT names the
# program to run (by default clang-format-14, or clang-format where that is missing).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
expected=14

program="${CLANG_FORMAT:-}"
if [ -z "$program" ]; then
  program=clang-format
  command -v "clang-format-$expected" >/dev/null 2>&1 && program="clang-format-$expected"
fi
if ! command -v "$program" >/dev/null 2>&1; then
  echo "The format check expects clang-format $expected (bash scripts/setup.sh installs it); found none: $program is missing"
  exit 1
fi
version_line="$("$program" --version 2>/dev/null | head -n 1 || true)"
found="$(printf '%s\n' "$version_line" | sed -n 's/.*clang-format version \([0-9][0-9.]*\).*/\1/p')"
if [ "${found%%.*}" != "$expected" ]; then
  echo "The format check expects clang-format $expected (bash scripts/setup.sh installs it); found ${found:-a version it cannot read} ($program: ${version_line:-no version})"
  exit 1
fi

cd "$here"
set +e
if [ $# -gt 0 ]; then
  report="$("$program" --dry-run --Werror "$@" 2>&1)"
else
  report="$(git ls-files -z '*.cpp' '*.h' | xargs -0 "$program" --dry-run --Werror 2>&1)"
fi
status=$?
set -e
if [ "$status" -ne 0 ]; then
  unformatted="$(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9][0-9]*:[0-9][0-9]*: error: .*/\1/p' | sort -u)"
  if [ -n "$unformatted" ]; then
    echo "Not formatted by .clang-format (clang-format -i formats them):"
    printf '%s\n' "$unformatted"
  else
    printf '%s\n' "$report"
  fi
  exit 1
fi
