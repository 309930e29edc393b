#!/usr/bin/env bash
# Whole-process cost of "quillmesa worklog add-item" against "quillmesa --version"
# (target: at most twice as long). Two days are measured:
#  - a day holding only its item summary (rebuilt in the program itself),
#  - a day holding the user's rich text (rebuilt through the companion quillmesa-rtf).
# Each run adds one more item to the day, so the summary grows over the runs.
# Usage: bash bench/cli/worklog_add_item.sh [BUILD_DIR]   (a release build; default build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
if [ ! -x "$build/src/app/quillmesa" ] || [ ! -x "$build/src/app/quillmesa-rtf" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target quillmesa quillmesa-rtf >/dev/null
fi
command -v hyperfine >/dev/null || { echo "hyperfine is not installed (apt-get install hyperfine)" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "sqlite3 is not installed (apt-get install sqlite3)" >&2; exit 1; }
quillmesa=$PWD/$build/src/app/quillmesa
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
home=$tmp/home
# A first start of the program home, then two days as the program's start-up creates them.
"$quillmesa" --home "$home" config flag=bench >/dev/null
sqlite3 "$home/Quillmesa.db" <<'SQL'
insert into gzrz (rq, nd, yf, bz, bz_text, lb, lb2, tb) values ('2026-12-14', '2026', '12', '', '', '', '', 0);
insert into gzrz (rq, nd, yf, bz, bz_text, lb, lb2, tb)
  values ('2026-12-15', '2026', '12', '{\rtf1\ansi {\b Bold} own text\par second line}', 'Bold own text
second line', '', '', 0);
SQL
hyperfine -N --warmup 3 --runs 40 --export-markdown "$tmp/add.md" \
  "$quillmesa --version" \
  "$quillmesa --home $home worklog add-item 2026-12-14 bench 1.5 summary-only" \
  "$quillmesa --home $home worklog add-item 2026-12-15 bench 1.5 rich-text" >/dev/null
cat "$tmp/add.md"
"$quillmesa" --home "$home" worklog days 2026-12-15 | cut -c1-120
