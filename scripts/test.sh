#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/setup.sh"
# The tree is formatted by its own .clang-format, with the clang-format version it expects: every
# source file that is not is named, and the run fails before it builds.
bash "$here/scripts/checkformat.sh"
bash "$here/scripts/build.sh"
build="${TAMREL_BUILD_DIR:-$here/build}"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "${TAMREL_JOBS:-$(nproc)}" --timeout 600
# The fuzz targets, built with clang, each for a short fixed time (scripts/fuzz.sh runs them longer).
cd "$here"
if command -v clang++ >/dev/null 2>&1; then
  # A finding is printed with its input; TAMREL_FUZZ_STRICT=1 makes it fail the run. Known open
  # findings of the long runs are listed in the fuzzing issue until they are fixed.
  if ! bash "$here/scripts/fuzz.sh" "${TAMREL_FUZZ_SECONDS:-20}"; then
    echo "FUZZ FINDING: see the lines above and build-fuzz/findings/"
    if [ "${TAMREL_FUZZ_STRICT:-0}" = 1 ]; then
      exit 1
    fi
  fi
else
  echo "clang is missing: the fuzz targets were not run"
fi
