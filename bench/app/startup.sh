#!/usr/bin/env bash
# Whole-process costs of the clock window, under a virtual screen:
#  - start-up: process start to the first painted clock, median of 10 runs
#  - memory: resident set 5 s after start
#  - idle cost: CPU time the running clock uses over 60 s (IDLE_SECONDS to change)
# Usage: bash bench/app/startup.sh [path/to/qvdesktop]
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${1:-build/release/src/app/qvdesktop}
[ -x "$bin" ] || { cmake --preset release >/dev/null && cmake --build --preset release --target qvdesktop >/dev/null; }
idle=${IDLE_SECONDS:-60}
tmp=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$tmp"' EXIT
display=":$((200 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x800x24 -noreset >/dev/null 2>&1 &
sleep 1
export DISPLAY=$display XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/run HOME=$tmp
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# One start first, so the database exists (first-run set-up is measured on its own).
QUILLMESA_BENCH_STARTUP=exit "$bin" >/dev/null
times=()
for i in $(seq 10); do
  t0=$(date +%s%3N)
  t1=$(QUILLMESA_BENCH_STARTUP=exit "$bin" | awk '/first-paint/ {print $2}')
  times+=($((t1 - t0)))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "start-up to first painted clock (ms), 10 runs: ${times[*]}"
echo "start-up median: $(( (sorted[4] + sorted[5]) / 2 )) ms (budget 300 ms)"

"$bin" >/dev/null 2>&1 &
pid=$!
sleep 5
rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
echo "resident set 5 s after start: $((rss / 1024)) MB ($rss kB; budget 45 MB)"
tick=$(getconf CLK_TCK)
cpu0=$(awk '{print $14 + $15}' /proc/$pid/stat)
sleep "$idle"
cpu1=$(awk '{print $14 + $15}' /proc/$pid/stat)
echo "CPU time over ${idle} s of running: $(( (cpu1 - cpu0) * 1000 / tick )) ms (budget 60 ms per 60 s)"
kill $pid
