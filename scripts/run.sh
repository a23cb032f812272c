#!/usr/bin/env bash
# Installs what the build needs, builds, installs into the per-user folder and starts the program.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/setup.sh"
# Only what the installation folder needs: no tests, no benchmarks. A user's build goes on past a
# warning (another compiler may warn of what this one does not); the test command's stops on one.
TAMREL_WERROR=OFF bash "$here/scripts/build.sh" tamrel_program
dest="${TAMREL_HOME:-$HOME/.local/share/TheTamrel}"
bash "$here/scripts/install-user.sh" "${TAMREL_BUILD_DIR:-$here/build}/dist" "$dest"
exec "$dest/TheTamrel"
