#!/usr/bin/env bash
# Runs bench_team_server against a PostgreSQL server started for the run.
# usage: bench/remote/team_server.sh [BUILD_DIR] [benchmark options]
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$src/build/release}"
shift || true
state="$(mktemp -d)"
trap 'bash "$src/scripts/pg-test-server" stop "$state"; rm -rf "$state"' EXIT
bash "$src/scripts/pg-test-server" start "$state"
QT_QPA_PLATFORM=offscreen QUILLMESA_PG_STATE="$state" "$build/bench/remote/bench_team_server" "$@"
