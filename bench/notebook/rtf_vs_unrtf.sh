#!/bin/sh
# Our RTF reader against Debian's "unrtf --text" on the same files, whole
# processes, side by side: the generated benchmark inputs, then (when the
# shared RTF corpus is beside the project) all of its files one after the
# other. Usage:
#   bench/notebook/rtf_vs_unrtf.sh [BUILD_DIR] [RUNS]
# BUILD_DIR is a release build (default build/release); each tool runs RUNS
# times per file (default 5) and the median of the wall and CPU (user+system)
# seconds is shown.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build/release}
runs=${2:-5}
bench="$(cd "$build" 2>/dev/null && pwd)/bench/notebook/rtf2txt_bench"
command -v unrtf >/dev/null || { echo "unrtf is not installed (apt-get install unrtf)" >&2; exit 1; }
[ -x "$bench" ] || { echo "$bench not found: build the target rtf2txt_bench in a release build" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# unrtf writes the pictures it meets into the current folder: keep them in ours.
cd "$dir"
"$bench" --generate "$dir"

# median of the numbers on stdin
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# time_runs CMD...: prints "wall cpu" medians over $runs runs
time_runs() {
    : > "$dir/times"
    i=0
    while [ $i -lt "$runs" ]; do
        /usr/bin/time -f "%e %U %S" -a -o "$dir/times" "$@" >/dev/null 2>"$dir/err" || { cat "$dir/err" >&2; exit 1; }
        i=$((i + 1))
    done
    wall=$(awk '{ print $1 }' "$dir/times" | median)
    cpu=$(awk '{ print $2 + $3 }' "$dir/times" | median)
    echo "$wall $cpu"
}

printf '%-14s %8s | %10s %10s | %10s %10s | %8s %8s\n' file KiB "unrtf wall" "unrtf cpu" "ours wall" "ours cpu" "x wall" "x cpu"
for f in "$dir"/*.rtf; do
    size=$(( $(stat -c %s "$f") / 1024 ))
    set -- $(time_runs unrtf --text "$f")
    uw=$1 uc=$2
    set -- $(time_runs "$bench" --quiet "$f")
    ow=$1 oc=$2
    awk -v n="$(basename "$f")" -v s="$size" -v uw="$uw" -v uc="$uc" -v ow="$ow" -v oc="$oc" 'BEGIN {
        rw = (ow > 0) ? uw / ow : 0; rc = (oc > 0) ? uc / oc : 0
        printf "%-14s %8d | %9.2fs %9.2fs | %9.2fs %9.2fs | %7.1fx %7.1fx\n", n, s, uw, uc, ow, oc, rw, rc }'
done

corpus="$here/../../../shared/rtf-corpus/files"
if [ -d "$corpus" ]; then
    # One process per file, as above; the totals over all files.
    : > "$dir/unrtf.times"
    : > "$dir/ours.times"
    count=0
    for f in "$corpus"/*.rtf; do
        /usr/bin/time -f "%e %U %S" -a -o "$dir/unrtf.times" unrtf --text "$f" >/dev/null 2>&1 || true
        /usr/bin/time -f "%e %U %S" -a -o "$dir/ours.times" "$bench" --quiet "$f" >/dev/null 2>&1
        count=$((count + 1))
    done
    # (time adds a line of its own for a command that fails: only the figures count)
    awk -v n="$count" 'FNR == 1 { file++ } NF == 3 && $1 ~ /^[0-9.]+$/ { w[file] += $1; c[file] += $2 + $3 } END {
        printf "%-14s %8s | %9.2fs %9.2fs | %9.2fs %9.2fs | %7.1fx %7.1fx\n", "corpus(" n ")", "", w[1], c[1], w[2], c[2], w[1] / w[2], c[1] / c[2] }' \
        "$dir/unrtf.times" "$dir/ours.times"
    # The same files read by one process of ours: the reading without the
    # cost of starting Qt for every file (unrtf reads one file per process).
    set -- $(time_runs "$bench" --quiet "$corpus"/*.rtf)
    awk -v n="$count" -v ow="$1" -v oc="$2" 'NF == 3 && $1 ~ /^[0-9.]+$/ { w += $1; c += $2 + $3 } END {
        printf "%-14s %8s | %9.2fs %9.2fs | %9.2fs %9.2fs | %7.1fx %7.1fx\n", "corpus(" n ")*", "", w, c, ow, oc, w / ow, c / oc }' \
        "$dir/unrtf.times"
    echo "(* ours: all files in one process)"
fi
echo "(x = unrtf time / our time; ours includes starting the process and Qt)"
