#!/usr/bin/env bash
# Idle cost of the running calendar: the CPU time (user + system) the program
# uses over one minute with no input, once its start-up has settled. All it
# should do meanwhile is the ten-second clock tick.
#
#   benchmarks/idle/idle-cost.sh [path/to/datewick] [seconds]
#
# Runs under the offscreen platform in a scratch folder (its own Settings.ini,
# no account, so no network traffic) and ends the program with SIGTERM.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
program=$(realpath "${1:-$here/${BUILD_DIR:-build}/app/datewick}")
seconds=${2:-60}
settle=5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cpu_ticks() { # utime + stime, fields 14 and 15 of /proc/PID/stat (after the command name)
    sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} HOME="$work" XDG_CONFIG_HOME="$work/.config" \
    "$program" >/dev/null 2>&1 &
pid=$!
sleep "$settle"
start=$(cpu_ticks "$pid")
sleep "$seconds"
end=$(cpu_ticks "$pid")
kill -TERM "$pid"
wait "$pid" || true

hz=$(getconf CLK_TCK)
awk -v s="$start" -v e="$end" -v hz="$hz" -v secs="$seconds" 'BEGIN {
    printf "start-up: %.2f s CPU\n", s / hz
    printf "idle: %.2f s CPU over %d s (%d clock ticks of %d ms; %.3f %% of one core)\n", (e - s) / hz, secs, e - s, 1000 / hz, 100 * (e - s) / hz / secs
}'
