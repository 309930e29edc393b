#!/usr/bin/env bash
# Runs bench_menu on a virtual screen.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=build/release/bench/app/bench_menu
[ -x "$bin" ] || { cmake --preset release >/dev/null && cmake --build --preset release --target bench_menu >/dev/null; }
display=":$((300 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x800x24 -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display "$bin"
