#!/usr/bin/env bash
# The fuzz stage of the test command fails the run on a finding, on a fuzz build that fails and when
# clang is missing, and prints what it found; it passes when every fuzzer ran without a finding.
# Each case runs the stage in a copy of the scripts with stand-ins: for the fuzz runs (a fuzz.sh
# that finds something or nothing), for cmake (a build that fails, under the real fuzz.sh), and a
# search path without clang++.
#
#   bash tests/scripts/test_fuzzcheck.sh SOURCE_DIR
set -uo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A search path of the few programs the scripts call, with or without a stand-in clang++.
mkdir -p "$work/bin" "$work/bin-noclang"
for program in bash env dirname cat tail mkdir printf ls grep head tr rm mv sleep nproc; do
  found="$(command -v "$program")" || continue
  ln -s "$found" "$work/bin/$program"
  ln -s "$found" "$work/bin-noclang/$program"
done
printf '#!/bin/sh\nexit 0\n' >"$work/bin/clang++"
# cmake: configuring works, building fails with a compiler's error.
printf '#!/bin/sh\ncase "$*" in *--build*) echo "fuzz_formula.cpp:12: error: no member named frobnicate"; exit 1;; esac\nexit 0\n' \
  >"$work/bin/cmake"
chmod +x "$work/bin/clang++" "$work/bin/cmake"

# The stage in a tree of its own, with the fuzz.sh given ("real" for the tree's own).
tree() {
  local dir="$work/tree-$1"
  mkdir -p "$dir/scripts"
  cp "$root/scripts/fuzzcheck.sh" "$dir/scripts/"
  if [ "$2" = real ]; then
    cp "$root/scripts/fuzz.sh" "$dir/scripts/"
  else
    printf '#!/usr/bin/env bash\n%s\n' "$2" >"$dir/scripts/fuzz.sh"
  fi
  echo "$dir"
}

# name | fuzz.sh | search path | passes | what the output must say (a regular expression)
cases=(
  "no finding|echo 'fuzz formula: no finding in 20 s'; exit 0|bin|yes|no finding in 20 s"
  "a finding|echo 'fuzz formula: FINDING, see build-fuzz/findings/formula/'; echo '==1==ERROR: AddressSanitizer: heap-buffer-overflow'; exit 1|bin|no|heap-buffer-overflow.*FUZZ FINDING"
  "a fuzz build that fails|real|bin|no|fuzz build FAILED.*no member named frobnicate.*FUZZ FINDING"
  "clang missing|echo 'fuzz formula: no finding in 20 s'; exit 0|bin-noclang|no|FUZZ FINDING: clang\+\+ is missing"
)

failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r name fuzz path passes message <<<"$row"
  dir="$(tree "${name// /-}" "$fuzz")"
  output="$(cd "$dir" && env -i HOME="$work" PATH="$work/$path" TAMREL_FUZZ_SECONDS=1 TAMREL_JOBS=1 \
    TAMREL_FUZZ_BUILD_DIR="$work/build-fuzz-${name// /-}" bash "$dir/scripts/fuzzcheck.sh" 2>&1)"
  status=$?
  if [ "$passes" = yes ] && [ "$status" -ne 0 ]; then
    echo "FAIL: $name: the stage failed: $output"
    failures=$((failures + 1))
  elif [ "$passes" = no ] && [ "$status" -eq 0 ]; then
    echo "FAIL: $name: the stage passed: $output"
    failures=$((failures + 1))
  elif ! grep -Ezq "$message" <<<"$output"; then
    echo "FAIL: $name: the output does not say /$message/: $output"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "every case as expected"
exit $((failures > 0))
