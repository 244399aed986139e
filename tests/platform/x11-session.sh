#!/bin/sh
# Runs a test program on a private virtual X server, under a window manager
# or with none at all:  x11-session.sh <window manager|none> <program> [arguments]
# openbox, fluxbox, icewm and i3 start as they are; kwin_x11, mutter and
# muffin (in their X11 mode) and xfwm4 get a private session bus. Exits 77 (skipped) when Xvfb
# or the window manager is missing or the window manager does not come up.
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
bus=
cleanup() {
    if [ -n "$manager" ]; then kill "$manager" 2>/dev/null || true; fi
    if [ -n "$bus" ]; then kill "$bus" 2>/dev/null || true; fi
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
    case $wm in
    kwin_x11) options="--replace" ;;
    mutter | muffin) options="--x11 --replace --sm-disable" ;;
    i3)
        # Its own configuration would start a bar and the first-run wizard.
        printf 'font pango:DejaVu Sans 8\nfloating_modifier Mod4\n' >"$work/i3.config"
        options="-c $work/i3.config"
        ;;
    *) options= ;;
    esac
    case $wm in
    kwin_x11 | mutter | muffin | xfwm4)
        dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$work/bus" 2>"$work/bus.log"
        DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$work/bus")
        export DBUS_SESSION_BUS_ADDRESS
        bus=$(sed -n 2p "$work/bus")
        ;;
    esac
    # shellcheck disable=SC2086
    "$wm" $options >"$work/wm.log" 2>&1 &
    manager=$!
    # The heavier ones take a while on a loaded machine.
    started=
    for _ in $(seq 600); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            started=yes
            break
        fi
        kill -0 "$manager" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$started" ]; then
        cat "$work/wm.log"
        echo "$wm did not start on the virtual X server: skipped"
        exit 77
    fi
fi

status=0
QT_QPA_PLATFORM=xcb DATEWICK_TEST_WM=$wm "$@" || status=$?
if [ "$status" -ne 0 ] && [ -s "$work/wm.log" ]; then cat "$work/wm.log"; fi
exit "$status"
