#!/usr/bin/env bash
# Idle cost of the running calendar: the CPU time (user + system) the program
# uses over one minute with no input, once its start-up has settled, and how
# often its threads woke (context switches). All it should do meanwhile is
# turn the clock line's minute.
#
#   benchmarks/idle/idle-cost.sh [path/to/datewick] [seconds] [calendar|churn]
#
# Runs under the offscreen platform in a scratch folder (its own Settings.ini,
# no account, so no network traffic) and ends the program with SIGTERM. With
# "calendar" it shows a calendar file whose events remind (the next alarm an
# hour ahead, a daily series), so the reminders' timer and its watch on the
# clock and the time zone run too. With "churn" it does so while, beside the
# calendar file, a folder with a file in it is made every second and removed
# the next (a download or a build next to the calendar), which the program
# should not notice.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
program=$(realpath "${1:-$here/${BUILD_DIR:-build}/app/datewick}")
seconds=${2:-60}
calendar=${3:-}
settle=5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

if [ "$calendar" = calendar ] || [ "$calendar" = churn ]; then
    stamp() { date -u -d "$1" +%Y%m%dT%H%M%SZ; }
    {
        printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//idle//EN\r\n'
        printf 'BEGIN:VEVENT\r\nUID:next\r\nSUMMARY:Next\r\nDTSTART:%s\r\nDURATION:PT1H\r\n' "$(stamp '+75 min')"
        printf 'BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n'
        printf 'BEGIN:VEVENT\r\nUID:daily\r\nSUMMARY:Daily\r\nDTSTART:%s\r\nDURATION:PT15M\r\n' "$(stamp '+3 hours')"
        printf 'RRULE:FREQ=DAILY\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT10M\r\nEND:VALARM\r\nEND:VEVENT\r\n'
        printf 'END:VCALENDAR\r\n'
    } >"$work/work.ics"
    printf '[Source]\nKind=ical\nAddress=file://%s/work.ics\n' "$work" >"$work/Settings.ini"
fi

wakeups() { # voluntary + involuntary context switches of all threads
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n }'
}

cpu_ticks() { # utime + stime, fields 14 and 15 of /proc/PID/stat (after the command name)
    sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

cpu_ns() { # time on the CPU of all threads, in nanoseconds (the scheduler's own count)
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%d\n", n }'
}

QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} HOME="$work" XDG_CONFIG_HOME="$work/.config" \
    "$program" >/dev/null 2>&1 &
pid=$!
sleep "$settle"
churner=
if [ "$calendar" = churn ]; then
    (
        n=0
        while :; do
            n=$((n + 1))
            mkdir "$work/build-$n" && echo "$n" >"$work/build-$n/part"
            sleep 1
            rm -rf "$work/build-$n"
        done
    ) &
    churner=$!
fi
start=$(cpu_ticks "$pid")
start_ns=$(cpu_ns "$pid")
woke=$(wakeups "$pid")
sleep "$seconds"
end=$(cpu_ticks "$pid")
end_ns=$(cpu_ns "$pid")
woken=$(wakeups "$pid")
[ -z "$churner" ] || kill "$churner"
kill -TERM "$pid"
wait "$pid" || true

hz=$(getconf CLK_TCK)
awk -v s="$start" -v e="$end" -v hz="$hz" -v secs="$seconds" -v w="$woke" -v ww="$woken" \
    -v sn="$start_ns" -v en="$end_ns" 'BEGIN {
    printf "start-up: %.2f s CPU\n", s / hz
    printf "idle: %.2f s CPU over %d s (%d clock ticks of %d ms; %.3f %% of one core)\n", (e - s) / hz, secs, e - s, 1000 / hz, 100 * (e - s) / hz / secs
    printf "idle, scheduler count: %.2f ms CPU over %d s\n", (en - sn) / 1e6, secs
    printf "wake-ups: %d over %d s (all threads)\n", ww - w, secs
}'
