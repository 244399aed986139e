#!/usr/bin/env bash
# Installs what building, running and testing Datewick needs on Debian 12.
# Runs apt-get as root, or through sudo. Packages already present are skipped.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-scxml-dev libgl-dev libqt6svg6
    # translations: lupdate/lrelease and the CMake rules for them; Qt's own texts translated
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    libxcb1-dev libx11-dev
    # the start-up benchmark: a window's first paint, seen through the X damage extension
    libxcb-damage0-dev
    # reading iCalendar calendars
    libical-dev
    # remembered passwords in the desktop's keyring (Secret Service)
    qtkeychain-qt6-dev
    # run
    libssl3 fonts-dejavu-core locales
    # Japanese glyphs (DejaVu has Latin, Cyrillic and Arabic)
    fonts-ipafont-gothic
    # tests: proxies, a window manager under a virtual X server, desktop entry check
    openssl tinyproxy microsocks xvfb openbox x11-utils wmctrl xdotool desktop-file-utils
    # tests: a real CalDAV server, run as a module (the radicale package would also
    # install and start a system service); its zoned time-range filter needs pytz,
    # its bcrypt users file python3-bcrypt and apache2-utils' htpasswd
    python3-radicale python3-tz python3-bcrypt apache2-utils
    # tests: a second real CalDAV server, as servers differ in what they keep of a body
    xandikos
    # tests: an assistive-technology client reading the program over AT-SPI on a private bus
    dbus at-spi2-core python3-pyatspi
    # tests: the window managers of the desktops people use, and a compositor
    # for those that have none of their own (muffin reads the settings schemas
    # of cinnamon-settings-daemon at start)
    kwin-x11 mutter muffin cinnamon-settings-daemon xfwm4 fluxbox icewm i3-wm xcompmgr
    # tests: the Wayland compositors that ignore a client's own placing and opacity,
    # run nested on a virtual X server, with XWayland for the program (xhost lets
    # the program in where the compositor runs as another user)
    sway weston xwayland x11-xserver-utils
    # tests: a real keyring on a private bus, and a client reading it back
    gnome-keyring libsecret-tools
    # tests: a real notification server for the reminders, on a private bus
    dunst
    # Windows-only sources are compiled with mingw; the icon is assembled with icoutils
    g++-mingw-w64-x86-64 icoutils
    # fuzzing
    clang-14 libfuzzer-14-dev
    # the Debian package: dependencies from the binary, its checks (readelf for
    # the library search paths of the installed files)
    dpkg-dev lintian appstream binutils
)

missing=()
for p in "${packages[@]}"; do
    # "triggers-pending" and the like: installed, with dpkg busy elsewhere.
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -Eq "^install ok (installed|triggers-)" ||
        missing+=("$p")
done

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    # Another apt or dpkg run may hold the lock for a while: wait for it.
    as_root apt-get -o DPkg::Lock::Timeout=600 update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
        --no-install-recommends "${missing[@]}"
fi

# The tests pin these locales: English, German, Russian (standalone month
# names), Arabic (right to left) and Japanese.
for l in en_US.UTF-8 de_DE.UTF-8 ru_RU.UTF-8 ar_EG.UTF-8 ja_JP.UTF-8; do
    if ! locale -a 2>/dev/null | grep -qi "^${l%%.*}.utf8$"; then
        as_root sed -i "s/^# *${l} UTF-8/${l} UTF-8/" /etc/locale.gen
        need_gen=1
    fi
done
if [ "${need_gen:-0}" = 1 ]; then
    as_root locale-gen
fi
