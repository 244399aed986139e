#!/bin/sh
# Runs a test program on a private virtual X server, under a window manager
# or with none at all:  x11-session.sh <openbox|none> <program> [arguments]
# Exits 77 (skipped) when Xvfb or the window manager is missing.
set -eu
wm=$1
shift
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "Xvfb is not installed: skipped"
    exit 77
fi
if [ "$wm" != none ] && ! command -v "$wm" >/dev/null 2>&1; then
    echo "$wm is not installed: skipped"
    exit 77
fi

work=$(mktemp -d)
xvfb=
manager=
cleanup() {
    if [ -n "$manager" ]; then kill "$manager" 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# -displayfd lets the server pick a free display and tell us its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    cat "$work/xvfb.log"
    echo "Xvfb did not start"
    exit 1
fi
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

if [ "$wm" != none ]; then
    "$wm" >"$work/wm.log" 2>&1 &
    manager=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
fi

status=0
QT_QPA_PLATFORM=xcb DATEWICK_TEST_WM=$wm "$@" || status=$?
if [ "$status" -ne 0 ] && [ -s "$work/wm.log" ]; then cat "$work/wm.log"; fi
exit "$status"
