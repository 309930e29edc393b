#!/usr/bin/env bash
# Idle cost of the running clock beside the classic X clock (xclock from
# x11-apps, updating every second), on one virtual screen in one run: the CPU
# time each process uses, in ms per minute. Goal: ours within xclock's + 10.
# Usage: bash bench/app/idle_vs_xclock.sh [path/to/qvdesktop]   (IDLE_SECONDS, default 60)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${1:-build/release/src/app/qvdesktop}
[ -x "$bin" ] || { cmake --preset release >/dev/null && cmake --build --preset release --target qvdesktop >/dev/null; }
command -v xclock >/dev/null || { echo "xclock is missing: bash scripts/install-deps --test" >&2; exit 1; }
idle=${IDLE_SECONDS:-60}
tmp=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$tmp"' EXIT
display=":$((200 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x800x24 -noreset >/dev/null 2>&1 &
sleep 1
export DISPLAY=$display XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/run HOME=$tmp
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# CPU time of every thread of a process, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d\n", s }'; }

"$bin" >/dev/null 2>&1 &
ours=$!
xclock -update 1 -geometry 164x164+0+0 >/dev/null 2>&1 &
theirs=$!
sleep 5 # past the start-up
a0=$(cpu_ns $ours); b0=$(cpu_ns $theirs)
sleep "$idle"
a1=$(cpu_ns $ours); b1=$(cpu_ns $theirs)
per_minute() { echo $(( ($2 - $1) * 60 / idle / 1000000 )); }
ms_ours=$(per_minute "$a0" "$a1")
ms_xclock=$(per_minute "$b0" "$b1")
echo "idle CPU over ${idle} s, ms per minute: qvdesktop $ms_ours, xclock $ms_xclock"
echo "difference: $((ms_ours - ms_xclock)) ms per minute (goal: at most 10)"
