#!/bin/sh
# Whole-process benchmark: how long the window takes to start, and how much CPU the main menu
# costs while nobody touches it. Runs under Xvfb, where SDL really sleeps between events.
#   bench/idle_cpu.sh [BUILD_DIR] [SECONDS]
set -eu
build=${1:-build}
seconds=${2:-5}
game="$build/bin/qlx-quiz"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

start=$(date +%s%N)
echo dump | SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' \
  "$game" --network off --data-dir "$data" --script - >/dev/null 2>&1
end=$(date +%s%N)
echo "start to first dump (window, Xvfb, incl. xvfb-run): $(( (end - start) / 1000000 )) ms"

SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' \
  "$game" --network off --data-dir "$data" >/dev/null 2>&1 &
sleep 2
pid=$(pgrep -n -f "qlx-quiz --network off --data-dir $data" || true)
if [ -z "$pid" ]; then echo "the game did not start" >&2; exit 1; fi
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
before=$(ticks "$pid")
sleep "$seconds"
after=$(ticks "$pid")
hz=$(getconf CLK_TCK)
rss=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
kill "$pid"
wait 2>/dev/null || true
echo "idle main menu: $(( (after - before) * 1000 / hz )) ms of CPU in ${seconds} s; peak RSS ${rss} KiB"
