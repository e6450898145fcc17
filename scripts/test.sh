#!/usr/bin/env bash
# Installs everything, builds, starts a throwaway PostgreSQL and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

eval "$(bash scripts/pg-test-server.sh)"
trap 'bash scripts/pg-test-server.sh stop "$HORAFLUX_PG_DIR"' EXIT

cd "$BUILD"
ctest --output-on-failure -j "$(nproc)" --timeout 600
