#!/usr/bin/env bash
# Builds the feed parser's libFuzzer target with clang-14 and runs it for a bounded time.
#   tests/fuzz/run.sh [seconds=60] [build-dir=build-fuzz]
# The seeds are tests/fuzz/seeds, the project's own feeds (tests/service/data/gdata), the
# recorded feeds (DATEWICK_FIXTURES_DIR/gdata) when they are there and the kept regression
# inputs; new corpus entries collect in <build-dir>/corpus. A crash, hang or failed check
# leaves its input in <build-dir>/artifacts and makes the script fail.
# Exit code 77 means clang-14 is missing (ctest reports a skip).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
seconds="${1:-60}"
build="${2:-$root/build-fuzz}"
fixtures="${DATEWICK_FIXTURES_DIR:-$root/../shared/fixtures}"
cmake_bin="${CMAKE_COMMAND:-cmake}"

if ! command -v clang++-14 >/dev/null; then
    echo "clang++-14 not found: install clang-14 and libfuzzer-14-dev" >&2
    exit 77
fi

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
"$cmake_bin" -S "$here" -B "$build" "${generator[@]}" \
    -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
"$cmake_bin" --build "$build"

seeds=("$here/seeds" "$root/tests/service/data/gdata")
[ -d "$fixtures/gdata" ] && seeds+=("$fixtures/gdata")
regressions="$root/tests/service/data"
compgen -G "$regressions/fuzz-*" >/dev/null && seeds+=("$regressions")
mkdir -p "$build/corpus" "$build/artifacts"

# Replay the kept inputs on their own first: the fuzzer only tries a seed directory's files
# as starting points, and a regression must fail loudly.
if compgen -G "$regressions/fuzz-*" >/dev/null; then
    "$build/fuzz_feedparser" -timeout=5 "$regressions"/fuzz-*
fi

exec "$build/fuzz_feedparser" \
    -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=65536 \
    -dict="$here/xml.dict" -artifact_prefix="$build/artifacts/" -print_final_stats=1 \
    "$build/corpus" "${seeds[@]}"
