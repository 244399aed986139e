#!/bin/sh
# Runs a test program with a private, writable /etc (an overlay in a mount
# namespace of its own) whose /etc/localtime names Europe/Berlin and no TZ,
# so the program may set the system's time zone as a user's desktop does.
#   private-etc.sh <program> [arguments]
# Without mount namespaces or overlays it runs with TZ=Europe/Berlin and
# DATEWICK_TEST_PRIVATE_ETC unset; the cases that change the zone skip then.
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/upper" "$work/work"
if [ "$(id -u)" = 0 ]; then
    # Real root keeps its hold on the system clock (a user namespace drops it).
    namespace="unshare -m"
else
    namespace="unshare -Urm"
fi
# Expanded by the inner shell, which gets the folder as $1.
# shellcheck disable=SC2016
setup='mount -t overlay overlay -o "lowerdir=/etc,upperdir=$1/upper,workdir=$1/work" /etc &&
    ln -sfn /usr/share/zoneinfo/Europe/Berlin /etc/localtime &&
    echo Europe/Berlin >/etc/timezone'
# shellcheck disable=SC2086
if $namespace sh -c "$setup" sh "$work" 2>/dev/null; then
    status=0
    # shellcheck disable=SC2086
    $namespace sh -c "$setup"' && shift && unset TZ && DATEWICK_TEST_PRIVATE_ETC=1 exec "$@"' \
        sh "$work" "$@" || status=$?
    exit "$status"
fi
echo "no private /etc here: the time zone stays TZ=Europe/Berlin"
status=0
TZ=Europe/Berlin "$@" || status=$?
exit "$status"
