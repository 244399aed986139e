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
[ "$failed" -eq 0 ] && echo "install tree complete"
exit "$failed"
