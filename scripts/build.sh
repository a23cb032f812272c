#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (the installation folder is build/dist), or only
# the targets named as arguments (scripts/run.sh builds tamrel_program: the installation folder alone).
# A warning in the program's code stops this build; TAMREL_WERROR=OFF lets it go on past warnings,
# as the run command's build does.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAMREL_BUILD_DIR:-$here/build}"
launcher=()
# Rebuilds in several checkouts of the tree share one compiler cache where ccache is installed.
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${TAMREL_BUILD_TYPE:-RelWithDebInfo}" \
  -DTAMREL_WARNINGS_AS_ERRORS="${TAMREL_WERROR:-ON}" "${launcher[@]}" >/dev/null
# Programs that the build runs (the test lists, the database and registration tools) open no window.
export QT_QPA_PLATFORM=offscreen
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j "${TAMREL_JOBS:-$(nproc)}" "${targets[@]}"
