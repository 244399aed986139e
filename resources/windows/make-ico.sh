#!/bin/sh
# Redraws the pictures with the image generator and assembles the Windows icon
# from its 16, 32 and 48 pixel images at 4, 8 and 32 bits per pixel plus a
# 256 pixel PNG entry.
#   make-ico.sh <datewick-imagegen> <resources folder>
set -eu
generator=$1
resources=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

"$generator" "$resources" "$work"

# Without -b icotool picks the smallest depth that holds the colours used, so
# a 256-colour image with few colours would come out at 4 bits; -b holds for
# the whole file, hence one file per depth, joined afterwards.
for depth in 4 8 32; do
    icotool -c -b "$depth" -o "$work/depth-$depth.ico" \
        "$work/icon-16-$depth.png" "$work/icon-32-$depth.png" "$work/icon-48-$depth.png"
done
icotool -c -o "$work/large.ico" --raw="$work/icon-256.png"
"$generator" --merge-ico "$resources/windows/datewick.ico" \
    "$work/depth-4.ico" "$work/depth-8.ico" "$work/depth-32.ico" "$work/large.ico"
icotool -l "$resources/windows/datewick.ico"
