#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (the installation folder is build/dist).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAMREL_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${TAMREL_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build" -j "${TAMREL_JOBS:-$(nproc)}"
