#!/bin/sh
# Checks every ELF file under a folder for library search paths the dynamic
# loader would take relative to where the program is started or lies: an empty
# entry of RPATH or RUNPATH is the current folder, and $ORIGIN or a relative
# folder follow the file wherever it is copied. Only absolute folders pass.
#   runpath-check.sh <folder>
set -eu
root=$1
command -v readelf >/dev/null 2>&1 || { echo "FAIL: readelf is not installed"; exit 1; }
failed=0
checked=0
for file in $(find "$root" -type f | sort); do
    [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
    checked=$((checked + 1))
    dynamic=$(readelf -d "$file")
    printf '%s\n' "$dynamic" | grep -qE '\((RPATH|RUNPATH)\)' || continue
    # Lines as: 0x...1d (RUNPATH)  Library runpath: [a:b]
    paths=$(printf '%s\n' "$dynamic" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p')
    # One entry a line; an empty line is an empty entry.
    printf '%s\n' "$paths" | tr ':' '\n' | while IFS= read -r entry; do
        case $entry in
        /*) ;;
        *) echo "FAIL: ${file#"$root"/} searches '$entry' for libraries ([$paths])"; exit 1 ;;
        esac
    done || failed=1
done
[ "$checked" -gt 0 ] || { echo "FAIL: no ELF file under $root"; exit 1; }
[ "$failed" -eq 0 ] && echo "no relative library search paths in $checked ELF files"
exit "$failed"
