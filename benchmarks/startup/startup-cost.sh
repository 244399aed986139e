#!/usr/bin/env bash
# Start-up cost of Datewick next to a bare Qt window of the same kind: the
# time from launch until the window is mapped and viewable, and the resident
# memory at that moment, on a private Xvfb display under openbox.
#
#   benchmarks/startup/startup-cost.sh <datewick> <barewindow> <textwindow> <mapwatch> [runs]
#
# (or `cmake --build build --target startup-benchmark`). The programs run in
# turn, one round after another, after one warm-up round that is not counted:
# the bare window, the bare window with one line of text, Datewick without an
# account, Datewick with a remembered account whose service (a closed port on
# 127.0.0.1) refuses the connection, and Datewick with one calendar file of
# 2,000 events (a quarter of them weekly series). Prints the medians and their
# ratios to the bare window and to the window with text.
set -euo pipefail
datewick=$(realpath "$1")
bare=$(realpath "$2")
text=$(realpath "$3")
mapwatch=$(realpath "$4")
runs=${5:-15}

# On a private display under openbox, as the desktop tests run.
if [ -z "${DATEWICK_TEST_WM:-}" ]; then
    here=$(dirname "$(realpath "$0")")
    exec sh "$here/../../tests/platform/x11-session.sh" openbox "$(realpath "$0")" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A port on which nothing listens: the remembered account's login is refused.
closed_port=
for port in 1 9 19 39; do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        closed_port=$port
        break
    fi
done
[ -n "$closed_port" ] || { echo "no closed port found on 127.0.0.1" >&2; exit 1; }

export QT_QPA_PLATFORM=xcb LC_ALL=${LC_ALL:-C.UTF-8}
export DATEWICK_PASSWORD_KEY=00112233445566778899aabbccddeeff
export DATEWICK_SERVICE_HOST=127.0.0.1:$closed_port

# A calendar file of 2,000 events over the years around now.
calendar_file="$work/calendar.ics"
{
    printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//startup//EN\r\n'
    year=$(date +%Y)
    for n in $(seq 2000); do
        y=$((year - 2 + n % 5)) m=$((1 + n % 12)) d=$((1 + n % 28))
        printf 'BEGIN:VEVENT\r\nUID:e%d@startup\r\nSUMMARY:Event %d\r\n' "$n" "$n"
        printf 'DTSTART:%04d%02d%02dT%02d0000Z\r\nDURATION:PT1H\r\n' "$y" "$m" "$d" $((n % 24))
        [ $((n % 4)) -eq 0 ] && printf 'RRULE:FREQ=WEEKLY\r\n'
        printf 'END:VEVENT\r\n'
    done
    printf 'END:VCALENDAR\r\n'
} >"$calendar_file"

# run <name> <program>: one start, appended to $work/<name> as "ms KiB".
run() {
    local name=$1 program=$2 dir pid line
    dir=$(mktemp -d "$work/run.XXXXXX")
    if [ "$name" = remembered ]; then
        # "secret", sealed under the key above.
        printf '[Google]\nIsRemembered=true\nUsername=someone\nPassword=246 62 207 37 247 83\n' >"$dir/Settings.ini"
    elif [ "$name" = file ]; then
        printf '[Source]\nKind=ical\nAddress=%s\nTimedEvents=true\n' "$calendar_file" >"$dir/Settings.ini"
    fi
    line=$(cd "$dir" && HOME="$dir" XDG_CONFIG_HOME="$dir/.config" "$mapwatch" "$program" 2>"$dir/mapwatch.log") || {
        cat "$dir/mapwatch.log" >&2
        exit 1
    }
    pid=$(sed -n 's/^pid //p' "$dir/mapwatch.log")
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    rm -rf "$dir"
    echo "$line" >>"$work/$name"
}

for round in $(seq 0 "$runs"); do
    run bare "$bare"
    run text "$text"
    run none "$datewick"
    run remembered "$datewick"
    run file "$datewick"
    if [ "$round" -eq 0 ]; then # the warm-up round
        rm -f "$work/bare" "$work/text" "$work/none" "$work/remembered" "$work/file"
    fi
done

median() { # column $2 of file $1
    sort -n -k"$2" "$1" | awk -v k="$2" '{ v[NR] = $k } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

bare_ms=$(median "$work/bare" 1)
bare_kib=$(median "$work/bare" 2)
text_ms=$(median "$work/text" 1)
text_kib=$(median "$work/text" 2)
echo "medians of $runs starts (launch until the window is mapped; RSS then)"
printf '%-32s %9s %9s %15s %15s\n' program "start ms" "RSS MiB" "start: bare/text" "RSS: bare/text"
for name in bare text none remembered file; do
    case $name in
    bare) label="bare Qt window" ;;
    text) label="bare window, one line of text" ;;
    none) label="Datewick, no account" ;;
    remembered) label="Datewick, remembered account" ;;
    file) label="Datewick, 2,000-event file" ;;
    esac
    ms=$(median "$work/$name" 1)
    kib=$(median "$work/$name" 2)
    awk -v l="$label" -v ms="$ms" -v kib="$kib" -v bms="$bare_ms" -v bkib="$bare_kib" \
        -v tms="$text_ms" -v tkib="$text_kib" 'BEGIN {
        printf "%-32s %9.1f %9.1f   %5.2fx %5.2fx   %5.2fx %5.2fx\n", l, ms, kib / 1024,
            ms / bms, ms / tms, kib / bkib, kib / tkib
    }'
done
