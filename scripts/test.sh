#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs everything, builds, starts a throwaway PostgreSQL and a throwaway directory
# (slapd) and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

bash scripts/deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

eval "$(bash "$ROOT/scripts/pg-test-server.sh")"
# Stop the servers whatever happens; the exit status stays ctest's.
trap 'bash "$ROOT/scripts/pg-test-server.sh" stop "$HORAFLUX_PG_DIR" >/dev/null 2>&1 || true
      [ -z "${HORAFLUX_LDAP_DIR:-}" ] || bash "$ROOT/scripts/ldap-test-server.sh" stop "$HORAFLUX_LDAP_DIR" >/dev/null 2>&1 || true' EXIT
eval "$(bash "$ROOT/scripts/ldap-test-server.sh")"

cd "$BUILD"
ctest --output-on-failure -j "$(nproc)" --timeout 600
