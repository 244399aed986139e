#!/usr/bin/env bash
# Start-up cost of Datewick next to a bare Qt window of the same kind: the
# time from launch until the window is mapped and viewable, and until its
# first frame reaches the X server (its first paint), and the resident memory
# when mapped and two seconds after the launch, on a private Xvfb display
# under openbox.
#
#   benchmarks/startup/startup-cost.sh <datewick> <barewindow> <textwindow> <mapwatch> [runs]
#
# (or `cmake --build build --target startup-benchmark`). The programs run in
# turn, one round after another, after one warm-up round that is not counted:
# the bare window, the bare window with one line of text, Datewick without an
# account, Datewick with a remembered account whose service (a closed port on
# 127.0.0.1) refuses the connection, Datewick with one calendar file of 2,000
# events (a quarter of them weekly series) and with four such files. Prints
# the medians and their ratios to the bare window and to the window with text.
# With DATEWICK_OTHER naming another build of Datewick (say, the one before a
# change), that one runs in each round too, without an account and with the
# one and the four files, so that both are measured side by side.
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

# Calendar files of 2,000 events over the years around now, each its own.
year=$(date +%Y)
for c in 1 2 3 4; do
    {
        printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//startup//EN\r\n'
        for n in $(seq 2000); do
            y=$((year - 2 + (n + c) % 5)) m=$((1 + (n + c) % 12)) d=$((1 + (n + c) % 28))
            printf 'BEGIN:VEVENT\r\nUID:e%d-%d@startup\r\nSUMMARY:Event %d\r\n' "$c" "$n" "$n"
            printf 'DTSTART:%04d%02d%02dT%02d0000Z\r\nDURATION:PT1H\r\n' "$y" "$m" "$d" $((n % 24))
            [ $((n % 4)) -eq 0 ] && printf 'RRULE:FREQ=WEEKLY\r\n'
            printf 'END:VEVENT\r\n'
        done
        printf 'END:VCALENDAR\r\n'
    } >"$work/calendar-$c.ics"
done
calendar_file="$work/calendar-1.ics"

other=${DATEWICK_OTHER:+$(realpath "$DATEWICK_OTHER")}

# run <name> <program>: one start, appended to $work/<name> as
# "map-ms map-KiB paint-ms 2s-KiB".
run() {
    local name=$1 program=$2 dir pid line
    dir=$(mktemp -d "$work/run.XXXXXX")
    if [ "$name" = remembered ]; then
        # "secret", sealed under the key above.
        printf '[Google]\nIsRemembered=true\nUsername=someone\nPassword=246 62 207 37 247 83\n' >"$dir/Settings.ini"
    elif [ "${name%-other}" = file ]; then
        printf '[Source]\nKind=ical\nAddress=%s\nTimedEvents=true\n' "$calendar_file" >"$dir/Settings.ini"
    elif [ "${name%-other}" = four ]; then
        {
            printf '[Source]\nTimedEvents=true\n[Sources]\nsize=4\n'
            for c in 1 2 3 4; do
                printf '%d\\Kind=ical\n%d\\Address=%s\n' "$c" "$c" "$work/calendar-$c.ics"
            done
        } >"$dir/Settings.ini"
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
    run four "$datewick"
    if [ -n "$other" ]; then
        run none-other "$other"
        run file-other "$other"
        run four-other "$other"
    fi
    if [ "$round" -eq 0 ]; then # the warm-up round
        rm -f "$work"/bare "$work"/text "$work"/none* "$work"/remembered "$work"/file* "$work"/four*
    fi
done

median() { # column $2 of file $1
    sort -n -k"$2" "$1" | awk -v k="$2" '{ v[NR] = $k } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "medians of $runs starts; ratios to the bare window / to the window with text"
printf '%-30s %14s %14s %14s %14s\n' program "mapped, ms" "painted, ms" "RSS mapped" "RSS at 2 s"
names="bare text none remembered file four"
[ -z "$other" ] || names="$names none-other file-other four-other"
for name in $names; do
    case ${name%-other} in
    bare) label="bare Qt window" ;;
    text) label="bare window, one line of text" ;;
    none) label="Datewick, no account" ;;
    remembered) label="Datewick, remembered account" ;;
    file) label="Datewick, 2,000-event file" ;;
    four) label="Datewick, four such files" ;;
    esac
    [ "$name" = "${name%-other}" ] || label="$label (other)"
    line=$label
    for column in 1 3 2 4; do
        value=$(median "$work/$name" $column)
        bare_value=$(median "$work/bare" $column)
        text_value=$(median "$work/text" $column)
        line=$(awk -v l="$line" -v v="$value" -v b="$bare_value" -v t="$text_value" -v c=$column 'BEGIN {
            if (c % 2) printf "%s|%.1f %.2f/%.2f", l, v, v / b, v / t
            else printf "%s|%.1fM %.2f/%.2f", l, v / 1024, v / b, v / t
        }')
    done
    echo "$line" | awk -F'|' '{ printf "%-30s %14s %14s %14s %14s\n", $1, $2, $3, $4, $5 }'
done
