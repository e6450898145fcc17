#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a throwaway PostgreSQL server for the store tests and prints the environment
# that points the tests at it (eval its output). Stop it with: pg-test-server.sh stop DIR
# A test playing a server outage halts it with "halt DIR" and starts it again, on the same
# port, with "resume DIR".
set -euo pipefail

PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$PGBIN" ] || { echo "pg-test-server: PostgreSQL is not installed" >&2; exit 1; }

if [ "${1:-}" = stop ]; then
  dir=${2:?directory}
  if [ -f "$dir/data/postmaster.pid" ]; then
    runuser -u postgres -- "$PGBIN/pg_ctl" -D "$dir/data" -m fast stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  exit 0
fi

if [ "${1:-}" = halt ]; then
  runuser -u postgres -- "$PGBIN/pg_ctl" -D "${2:?directory}/data" -m fast -w stop >/dev/null
  exit 0
fi
if [ "${1:-}" = resume ]; then
  dir=${2:?directory}
  runuser -u postgres -- "$PGBIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -o "$(cat "$dir/options")" -w start >/dev/null
  exit 0
fi

dir=$(mktemp -d /tmp/horaflux-pg.XXXXXX)
chmod 755 "$dir"
mkdir "$dir/data" "$dir/odbc"
chown postgres:postgres "$dir/data" "$dir"
port=${HORAFLUX_PG_PORT:-$((20000 + RANDOM % 20000))}
password="hf-$RANDOM$RANDOM"

runuser -u postgres -- "$PGBIN/initdb" -D "$dir/data" -U postgres --auth-local=trust \
  --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1
echo "-c listen_addresses=127.0.0.1 -p $port -k $dir/data -c fsync=off -c max_connections=200" >"$dir/options"
runuser -u postgres -- "$PGBIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -o "$(cat "$dir/options")" -w start >/dev/null
runuser -u postgres -- psql -q -h "$dir/data" -p "$port" -U postgres -v ON_ERROR_STOP=1 <<SQL >/dev/null
CREATE ROLE horaflux LOGIN PASSWORD '$password' CREATEDB;
CREATE DATABASE horaflux_test OWNER horaflux;
SQL

# Private ODBC configuration: the system one turns on CommLog.
driver=$(find /usr/lib -name psqlodbcw.so 2>/dev/null | head -n 1)
cat >"$dir/odbc/odbcinst.ini" <<INI
[PostgreSQL Unicode]
Description=PostgreSQL ODBC driver (Unicode)
Driver=$driver
CommLog=0
Debug=0
INI
cat >"$dir/odbc/odbc.ini" <<INI
[HoraFluxTest]
Driver=PostgreSQL Unicode
Servername=127.0.0.1
Port=$port
Database=horaflux_test
INI

echo "export HORAFLUX_PG_DIR='$dir'"
echo "export ODBCSYSINI='$dir/odbc'"
echo "export ODBCINI='$dir/odbc/odbc.ini'"
echo "export HORAFLUX_TEST_ODBC='ODBC;DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=$port;DATABASE=horaflux_test;UID=horaflux;PWD=$password'"
echo "export HORAFLUX_TEST_PG_ADMIN='psql -h $dir/data -p $port -U postgres'"
