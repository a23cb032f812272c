#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh"
build="${TAMREL_BUILD_DIR:-$here/build}"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "${TAMREL_JOBS:-$(nproc)}" --timeout 600
# The fuzz targets, built with clang, each for a short fixed time (scripts/fuzz.sh runs them longer).
cd "$here"
if command -v clang++ >/dev/null 2>&1; then
  bash "$here/scripts/fuzz.sh" "${TAMREL_FUZZ_SECONDS:-20}"
else
  echo "clang is missing: the fuzz targets were not run"
fi
