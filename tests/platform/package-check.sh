#!/bin/sh
# Builds the Debian package from a build folder into a scratch folder and
# checks it: its tree, its dependencies, lintian and the AppStream metadata.
# As root it also installs the package for real with apt and removes it again.
#   package-check.sh <build folder>
set -eu
build=$(cd "$1" && pwd)
for tool in cpack dpkg-deb dpkg-shlibdeps lintian appstreamcli readelf; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is not installed: skipped"
        exit 77
    fi
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out") \
    >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; echo "FAIL: cpack"; exit 1; }
set -- "$scratch"/out/datewick_*.deb
[ -f "$1" ] || { echo "FAIL: no datewick_*.deb made"; ls "$scratch/out"; exit 1; }
deb=$1
echo "package: $(basename "$deb")"

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
id=example.datewick.Datewick
for file in usr/bin/datewick "usr/share/applications/$id.desktop" \
    "usr/share/icons/hicolor/256x256/apps/$id.png" "usr/share/metainfo/$id.metainfo.xml" \
    usr/share/man/man1/datewick.1.gz usr/share/doc/datewick/copyright \
    usr/share/doc/datewick/changelog.Debian.gz usr/share/doc/datewick/README.md.gz; do
    [ -f "$root/$file" ] || fail "$file missing from the package"
done
[ -x "$root/usr/bin/datewick" ] || fail "usr/bin/datewick is not executable"
# The sources module, loaded at the first use of an account.
[ -n "$(find "$root/usr/lib" -path '*/datewick/datewick-sources.so')" ] \
    || fail "the sources module datewick-sources.so is missing from the package"
# The packaged programs and libraries look for libraries in absolute folders only.
sh "$(dirname "$0")/runpath-check.sh" "$root" || failed=1
# Nothing outside /usr.
outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "files outside /usr: $outside"

# The manual page lists every variable the program reads.
man=$(gzip -dc "$root/usr/share/man/man1/datewick.1.gz")
for variable in DATEWICK_SERVICE_HOST DATEWICK_MAIL_DOMAIN DATEWICK_PASSWORD_KEY \
    DATEWICK_TRANSFER_TIMEOUT_MS DATEWICK_TRANSFER_DEADLINE_MS DATEWICK_MODULE_DIR; do
    printf '%s' "$man" | grep -q "$variable" || fail "manual page does not list $variable"
done
# ... and the program's own option and what the user meets.
for topic in 'config\\-folder' PREFERENCES CalDAV autostart '\.cache/Home/Datewick'; do
    printf '%s' "$man" | grep -q "$topic" || fail "manual page does not tell of $topic"
done

# Dependencies come from the binaries: the Qt libraries they link, the module's
# QtNetwork and QtKeychain included.
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for library in libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6keychain1 libc6; do
    printf '%s' "$depends" | grep -q "$library" || fail "Depends lacks $library"
done

# lintian exits non-zero on errors; warnings are shown.
lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || true
grep -v 'running with root privileges' "$scratch/lintian.log" || true
if grep -q '^E:' "$scratch/lintian.log"; then
    fail "lintian reports errors"
fi
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" \
    || fail "AppStream metadata does not validate"

# A real install, only where it cannot disturb anything: as root, with no
# Datewick package or program on the machine yet; removed again afterwards.
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1 \
    && ! dpkg-query -W datewick >/dev/null 2>&1 && [ ! -e /usr/bin/datewick ]; then
    if apt-get install -y -o DPkg::Lock::Timeout=120 "$deb" >"$scratch/apt.log" 2>&1; then
        [ -x /usr/bin/datewick ] || fail "installed package has no /usr/bin/datewick"
        dpkg-query -W -f='${Status}\n' datewick | grep -q "install ok installed" \
            || fail "package not recorded as installed"
        apt-get remove -y -o DPkg::Lock::Timeout=120 datewick >/dev/null 2>&1 \
            || fail "package could not be removed"
        [ ! -e /usr/bin/datewick ] || fail "/usr/bin/datewick left after removal"
        echo "installed with apt and removed again"
    else
        cat "$scratch/apt.log"
        fail "apt-get install of the package failed"
    fi
else
    echo "real install skipped (needs root and a machine without Datewick installed)"
fi

[ "$failed" -eq 0 ] && echo "package complete"
exit "$failed"
