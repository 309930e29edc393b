#!/usr/bin/env bash
# Whole-process costs of "quillmesa report" (release build): a 365-day items
# PDF with header and footer, and 100,000 items as XLSX and TXT, printed by the
# real program from a 20-year program home; wall time and peak resident set.
# Usage: bash bench/report/report_process.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
if [ ! -x "$build/src/app/quillmesa-report" ] || [ ! -x "$build/bench/report/bench_report_process" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target quillmesa-report bench_report_process >/dev/null
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_RUNTIME_DIR=$tmp/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$build/bench/report/bench_report_process" "$PWD/$build/src/app/quillmesa-report" "${2:-3}"
