#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package needed to build, run and test Horaflux.
# The single list used by the README commands and by CI.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  libqt6sql6 libqt6dbus6 libqt6printsupport6 libgl-dev
  libsqlcipher-dev sqlcipher sqlite3
  unixodbc unixodbc-dev odbc-postgresql
  postgresql postgresql-client
  libxlsxwriter-dev libinih-dev libldap-dev
  libgtest-dev libgmock-dev googletest
  dbus dbus-x11 xvfb xauth
  qtkeychain-qt6-dev gnome-keyring libsecret-tools
  fonts-dejavu-core
  slapd ldap-utils
  qt6-translations-l10n
  desktop-file-utils appstream lintian dpkg-dev fakeroot bash-completion man-db
  python3-openpyxl poppler-utils unzip
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all packages present"
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "deps: missing packages (run as root): ${missing[*]}" >&2
  exit 1
fi
apt-get -o DPkg::Lock::Timeout=300 update -q
apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "${missing[@]}"
