#!/usr/bin/env bash
# Builds a libFuzzer target with clang-14 and runs it for a bounded time.
#   tests/fuzz/run.sh [seconds=60] [build-dir=build-fuzz] [target=fuzz_feedparser]
# fuzz_feedparser starts from tests/fuzz/seeds, the project's own feeds
# (tests/sources/classic/data/gdata), the recorded feeds (DATEWICK_FIXTURES_DIR/gdata) when they are
# there and the kept inputs tests/sources/classic/data/fuzz-*; fuzz_calendardata from the calendar
# fixtures tests/model/data (kept inputs fuzz-* there). New corpus entries collect in
# <build-dir>/corpus (feed parser) or <build-dir>/corpus-<target>. A crash, hang or failed check
# leaves its input in <build-dir>/artifacts and makes the script fail.
# Exit code 77 means clang-14 is missing (ctest reports a skip); libFuzzer's own exit
# codes are set apart from it, so a finding always fails.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
seconds="${1:-60}"
build="${2:-$root/build-fuzz}"
target="${3:-fuzz_feedparser}"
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
"$cmake_bin" --build "$build" --target "$target"

case "$target" in
fuzz_feedparser)
    seeds=("$here/seeds" "$root/tests/sources/classic/data/gdata")
    [ -d "$fixtures/gdata" ] && seeds+=("$fixtures/gdata")
    regressions="$root/tests/sources/classic/data"
    dict="$here/xml.dict"
    corpus="$build/corpus"
    ;;
fuzz_calendardata)
    seeds=("$root/tests/model/data")
    regressions="$root/tests/model/data"
    dict="$here/ical.dict"
    corpus="$build/corpus-$target"
    ;;
*)
    echo "unknown fuzz target $target" >&2
    exit 2
    ;;
esac
[ "$target" = fuzz_feedparser ] && compgen -G "$regressions/fuzz-*" >/dev/null && seeds+=("$regressions")
mkdir -p "$corpus" "$build/artifacts"

# Replay the kept inputs on their own first: the fuzzer only tries a seed directory's files
# as starting points, and a regression must fail loudly.
if compgen -G "$regressions/fuzz-*" >/dev/null; then
    "$build/$target" -timeout=5 -error_exitcode=1 -timeout_exitcode=1 "$regressions"/fuzz-*
fi

exec "$build/$target" \
    -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=65536 \
    -error_exitcode=1 -timeout_exitcode=1 \
    -dict="$dict" -artifact_prefix="$build/artifacts/" -print_final_stats=1 \
    "$corpus" "${seeds[@]}"
