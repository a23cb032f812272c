#!/usr/bin/env bash
# The test command's fuzz stage: the fuzz targets built with clang and run each for a short fixed
# time (scripts/fuzz.sh; TAMREL_FUZZ_SECONDS, 20 unless given). A finding, a fuzz build that fails
# or a missing clang (the setup installs it) fails the stage, and with it the test command, after
# the finding or the build's errors are printed.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "FUZZ FINDING: clang++ is missing, so the fuzz targets cannot be built (scripts/setup.sh installs clang)"
  exit 1
fi
if ! bash "$here/scripts/fuzz.sh" "${TAMREL_FUZZ_SECONDS:-20}"; then
  echo "FUZZ FINDING: see the lines above and build-fuzz/findings/"
  exit 1
fi
