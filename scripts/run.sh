#!/usr/bin/env bash
# Installs everything, builds, and starts Horaflux on the embedded default database.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHORAFLUX_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

BIN="$BUILD/bin"
if [ -x "$BIN/HFWatcher" ]; then
  exec "$BIN/HFWatcher"
fi
echo "Built in $BIN:"
ls -1 "$BIN"
if [ -x "$BIN/hfctl" ]; then
  echo "No desktop program yet; the command-line front end works on the default database:"
  "$BIN/hfctl" init
fi
