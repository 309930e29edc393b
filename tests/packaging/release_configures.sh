#!/usr/bin/env bash
# Configures the release preset as on a machine without the test-only
# packages (Google Benchmark, GoogleTest): it must succeed.
#   release_configures.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src=$1 work=$2
rm -rf "$work"
cd "$src"
if ! out=$(cmake --preset release -B "$work" \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON 2>&1); then
  echo "$out"
  echo "FAIL: the release preset does not configure without the test-only packages" >&2
  exit 1
fi
rm -rf "$work"
echo "release preset configures without benchmark and gtest"
