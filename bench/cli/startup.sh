#!/usr/bin/env bash
# Whole-process start of the command-line companion, side by side:
#  - "quillmesa --version" against the smallest Qt Core program (bare_core)
#  - "quillmesa rtf2txt" of a small file against "unrtf --text"
# Usage: bash bench/cli/startup.sh [BUILD_DIR]   (a release build; default build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
if [ ! -x "$build/src/app/quillmesa" ] || [ ! -x "$build/bench/cli/bare_core" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target quillmesa bare_core >/dev/null
fi
command -v hyperfine >/dev/null || { echo "hyperfine is not installed (apt-get install hyperfine)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Hello, world.\\par Second line.\\par}\n' > "$tmp/small.rtf"
cd "$tmp"
hyperfine -N --warmup 5 --runs 100 --export-markdown "$tmp/version.md" \
  "$OLDPWD/$build/bench/cli/bare_core" "$OLDPWD/$build/src/app/quillmesa --version" >/dev/null
cat "$tmp/version.md"
if command -v unrtf >/dev/null; then
  hyperfine -N --warmup 5 --runs 100 --export-markdown "$tmp/rtf.md" \
    "unrtf --text small.rtf" "$OLDPWD/$build/src/app/quillmesa rtf2txt small.rtf" >/dev/null
  cat "$tmp/rtf.md"
fi
