#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs everything, builds, and starts Horaflux on the embedded default database.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHORAFLUX_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

BIN="$BUILD/bin"
echo "Built in $BIN: $(ls "$BIN" | tr '\n' ' ')"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # No desktop session here: show the system through its command-line front end instead.
  echo "No desktop session (DISPLAY is not set); trying the embedded default database with hfctl:"
  "$BIN/hfctl" init
  "$BIN/hfctl" demo --users 2 --years 1 --seed 1
  "$BIN/hfctl" user list
  exit 0
fi
# The watcher runs the set-up wizard on its first start, then sits in the tray; its menu
# starts the time sheet. "run.sh Horaflux" starts the time sheet on its own instead.
case "${1:-}" in
  Horaflux|timesheet) exec "$BIN/Horaflux" "${@:2}" ;;
  *) exec "$BIN/HFWatcher" ;;
esac
