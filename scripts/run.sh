#!/usr/bin/env bash
# Installs what is missing, builds Datewick and starts it. Datewick keeps its
# settings in "Settings.ini" in the working directory: run it from where the
# file should live (DATEWICK_WORKDIR, default the current directory).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
cd "${DATEWICK_WORKDIR:-$PWD}"
exec "$here/${BUILD_DIR:-build}/app/datewick" "$@"
