#!/usr/bin/env bash
# Installs what is missing, builds Datewick and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build="${BUILD_DIR:-build}"
if ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"; then
    exit 0
fi

# The desktop suites (-L x11) drive real X servers and window managers, which
# a fully loaded machine can starve now and then: those of them that failed
# get one more run, alone, and are named, so a flaky suite is seen. Any other
# suite that failed fails the run.
mapfile -t failed < <(cut -d: -f2- "$build/Testing/Temporary/LastTestsFailed.log")
mapfile -t desktop < <(ctest --test-dir "$build" -N -L x11 | sed -n 's/^ *Test *#[0-9]*: //p')
status=0
again=()
for name in "${failed[@]}"; do
    if printf '%s\n' "${desktop[@]}" | grep -qxF -- "$name"; then
        again+=("$name")
    else
        echo "test.sh: $name failed" >&2
        status=1
    fi
done
for name in "${again[@]}"; do
    echo "test.sh: $name failed; it is a desktop suite, running it once more" >&2
    if ctest --test-dir "$build" --output-on-failure -R "^${name}\$"; then
        echo "test.sh: $name needed a second run" >&2
    else
        echo "test.sh: $name failed twice" >&2
        status=1
    fi
done
exit "$status"
