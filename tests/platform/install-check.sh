#!/bin/sh
# Installs the build into a scratch prefix and checks the tree.
#   install-check.sh <build folder>
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}
id=example.datewick.Datewick
[ -x "$prefix/bin/datewick" ] || fail "bin/datewick missing or not executable"
for entry in "share/applications/$id.desktop" "share/datewick/autostart/$id.desktop"; do
    if [ ! -f "$prefix/$entry" ]; then
        fail "$entry missing"
    elif ! desktop-file-validate "$prefix/$entry"; then
        fail "$entry does not validate"
    fi
done
grep -qx 'Categories=Utility;Calendar;' "$prefix/share/applications/$id.desktop" \
    || fail "menu entry categories"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "menu entry icon"
# The menu entry keeps the settings in the configuration folder.
grep -qx "Exec=datewick --config-folder" "$prefix/share/applications/$id.desktop" \
    || fail "menu entry Exec line"
[ -f "$prefix/share/doc/datewick/README.md.gz" ] || fail "share/doc/datewick/README.md.gz missing"

# Width and height from the PNG header (bytes 16 to 23, big-endian).
for size in 16 22 24 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    if [ ! -f "$icon" ]; then
        fail "$icon missing"
        continue
    fi
    dimensions=$(od -An -tu1 -j16 -N8 "$icon" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
    [ "$dimensions" = "${size}x${size}" ] || fail "$icon is $dimensions"
done
# The sources module, in a folder of its own under the library folder, and
# found there by the installed program: a remembered account (any sealed
# password unseals to something) loads it at start, the login going to a
# closed port.
module=$(find "$prefix" -path '*/datewick/datewick-sources.so')
if [ -z "$module" ]; then
    fail "datewick-sources.so missing"
else
    work=$(mktemp -d)
    printf '[Google]\nIsRemembered=true\nUsername=alice\nPassword=1 2 3\n' >"$work/Settings.ini"
    (cd "$work" && exec env -u DATEWICK_MODULE_DIR QT_QPA_PLATFORM=offscreen \
        DATEWICK_PASSWORD_KEY=00112233445566778899aabbccddeeff DATEWICK_SERVICE_HOST=127.0.0.1:9 \
        "$prefix/bin/datewick" 2>/dev/null) &
    pid=$!
    tries=0
    until grep -q "$module" "/proc/$pid/maps" 2>/dev/null || [ "$tries" -ge 300 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    grep -q "$module" "/proc/$pid/maps" 2>/dev/null \
        || fail "the installed program did not load $module"
    kill "$pid" 2>/dev/null || true
    wait "$pid" || true
    rm -rf "$work"
fi

# No installed program or library looks for libraries in the folder it is
# started from, or relative to where it lies.
# The built ones too, which the suites start.
sh "$(dirname "$0")/runpath-check.sh" "$prefix" || failed=1
sh "$(dirname "$0")/runpath-check.sh" "$build" || failed=1

[ "$failed" -eq 0 ] && echo "install tree complete"
exit "$failed"
