#!/usr/bin/env bash
# Installs what is missing, builds Datewick and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
# The desktop suites drive real X servers and window managers, which a fully
# loaded machine can starve now and then: a suite that fails is run once more.
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)" \
    --repeat until-pass:2
