#!/bin/sh
# Runs a test program on a private virtual X server, under a window manager
# or with none at all:  x11-session.sh <window manager|none> <program> [arguments]
# openbox, fluxbox, icewm and i3 start as they are; kwin_x11, mutter and
# muffin (in their X11 mode) and xfwm4 get a private session bus. The Wayland
# compositors weston and sway run nested in a window on the virtual X server
# (their X11 backend), with XWayland: the program then talks to XWayland
# (DISPLAY), while the pointer and the screen's pixels are the virtual X
# server's (DATEWICK_TEST_HOST_DISPLAY). Exits 77 (skipped) when Xvfb or the
# window manager is missing or the window manager does not come up.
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

case $wm in
weston | sway)
    if ! command -v Xwayland >/dev/null 2>&1; then
        echo "Xwayland is not installed: skipped"
        exit 77
    fi
    # The compositor draws into a window on the virtual X server, which the
    # pointer of xdotool reaches there; its own clients see only Wayland.
    DATEWICK_TEST_HOST_DISPLAY=$DISPLAY
    export DATEWICK_TEST_HOST_DISPLAY
    runtime=$work/runtime
    mkdir -m 700 "$runtime"
    chmod 755 "$work"
    # sway refuses to run as root: then it runs as nobody, whom the virtual X
    # server lets in as any local client.
    as=
    if [ "$wm" = sway ] && [ "$(id -u)" -eq 0 ]; then
        chown nobody "$runtime"
        as="setpriv --reuid=nobody --regid=nogroup --clear-groups"
    fi
    if [ "$wm" = weston ]; then
        # A plain background, whose colour the suites can tell through a window.
        printf '[shell]\nbackground-color=0xff3a6ea5\n' >"$work/weston.ini"
        XDG_RUNTIME_DIR=$runtime weston --backend=x11-backend.so --width=1024 --height=768 \
            --xwayland --socket=wayland-test --config="$work/weston.ini" >"$work/wm.log" 2>&1 &
    else
        # The line that makes the program a gadget there, as its README says.
        cat >"$work/sway.config" <<END
xwayland force
output * background #3a6ea5 solid_color
for_window [class="Datewick"] floating enable, sticky enable, border none
exec sh -c 'xhost +si:localuser:$(id -un) >/dev/null; echo "\$DISPLAY" >$runtime/xwayland-display'
END
        chmod 644 "$work/sway.config"
        # shellcheck disable=SC2086
        XDG_RUNTIME_DIR=$runtime HOME=$work WLR_BACKENDS=x11 WLR_RENDERER=pixman \
            WLR_X11_OUTPUTS=1 $as sway -c "$work/sway.config" >"$work/wm.log" 2>&1 &
    fi
    manager=$!
    display=
    for _ in $(seq 300); do
        if [ "$wm" = weston ]; then
            display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/wm.log")
        elif [ -s "$runtime/xwayland-display" ]; then
            display=$(cat "$runtime/xwayland-display")
        fi
        [ -n "$display" ] && break
        kill -0 "$manager" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$display" ]; then
        cat "$work/wm.log"
        echo "$wm did not start with XWayland on the virtual X server: skipped"
        exit 77
    fi
    DISPLAY=$display
    ;;
esac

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
    if [ "$wm" != weston ] && [ "$wm" != sway ]; then
        # shellcheck disable=SC2086
        "$wm" $options >"$work/wm.log" 2>&1 &
        manager=$!
    fi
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
