#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package horaflux_<version>_<arch>.deb into dist/ and checks it with
# lintian. Install it with: apt install ./dist/horaflux_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
BUILD=${BUILD_DIR:-build-deb}
OUT=$(pwd)/dist

# Debian's hardening flags; CMake reads CFLAGS, CXXFLAGS and LDFLAGS, not CPPFLAGS.
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
export CFLAGS="$(dpkg-buildflags --get CFLAGS) $CPPFLAGS"
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS) -Wl,-z,now"

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DHORAFLUX_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
mkdir -p "$OUT"
(cd "$BUILD" && cpack -G DEB -B "$OUT")
rm -rf "$OUT/_CPack_Packages"

deb=$(ls -t "$OUT"/horaflux_*.deb | head -n 1)
lintian --fail-on error,warning "$deb"
echo "Built $deb"
