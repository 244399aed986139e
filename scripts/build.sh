#!/usr/bin/env bash
# Configures and builds Datewick into build/ (or $BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDATEWICK_WERROR=ON "$@"
cmake --build "$build_dir" --parallel
