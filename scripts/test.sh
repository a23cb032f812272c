#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/setup.sh"
# The tree is formatted by its own .clang-format, with the clang-format version it expects: every
# source file that is not is named, and the run fails before it builds.
bash "$here/scripts/checkformat.sh"
# A warning in the program's code stops this build (a user's build goes on past it).
TAMREL_WERROR=ON bash "$here/scripts/build.sh"
build="${TAMREL_BUILD_DIR:-$here/build}"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "${TAMREL_JOBS:-$(nproc)}" --timeout 600
# The fuzz targets, built with clang, each for a short fixed time (scripts/fuzz.sh runs them longer):
# a finding, a fuzz build that fails or a missing clang fails the run.
bash "$here/scripts/fuzzcheck.sh"
