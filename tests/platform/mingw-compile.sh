#!/bin/sh
# Compiles the Windows-only sources with the MinGW cross compiler and the
# resource scripts with its windres, so they are checked on Linux too.
#   mingw-compile.sh <source root> <output folder>
set -eu
root=$1
out=$2
compiler=x86_64-w64-mingw32-g++
windres=x86_64-w64-mingw32-windres
if ! command -v "$compiler" >/dev/null 2>&1 || ! command -v "$windres" >/dev/null 2>&1; then
    echo "MinGW is not installed: skipped"
    exit 77
fi
mkdir -p "$out"
for source in gadget/win32pinning.cpp gadget/workerwindowclass.cpp; do
    "$compiler" -std=c++17 -Wall -Wextra -pedantic -Werror -I"$root" \
        -c "$root/$source" -o "$out/$(basename "$source" .cpp).o"
done
# Links against USER32 alone: nothing else may be needed.
"$compiler" -shared -o "$out/pinning.dll" "$out/win32pinning.o" "$out/workerwindowclass.o" -luser32
for script in datewick.rc manifest.rc; do
    (cd "$root/resources/windows" && "$windres" "$script" -O coff -o "$out/$script.o")
done
echo "compiled"
