#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a throwaway OpenLDAP server for the directory tests and prints the environment
# that points the tests at it (eval its output). Stop it with: ldap-test-server.sh stop DIR
#
# It behaves like a company directory: a few hundred people, a few computer accounts,
# passwords readable by nobody, and a size limit that stops a plain search after one
# page, so only a paged search reads the directory whole.
set -euo pipefail

if [ "${1:-}" = stop ]; then
  dir=${2:?directory}
  if [ -f "$dir/slapd.pid" ]; then
    pid=$(cat "$dir/slapd.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -rf "$dir"
  exit 0
fi

command -v slapd >/dev/null 2>&1 || PATH=$PATH:/usr/sbin
command -v slapd >/dev/null 2>&1 || { echo "ldap-test-server: slapd is not installed" >&2; exit 1; }

people=${HORAFLUX_LDAP_PEOPLE:-300}
limit=${HORAFLUX_LDAP_SIZELIMIT:-100}
dir=$(mktemp -d /tmp/horaflux-ldap.XXXXXX)
mkdir "$dir/db"
port=${HORAFLUX_LDAP_PORT:-$((20000 + RANDOM % 20000))}
base="dc=horaflux,dc=test"
reader="cn=reader,$base"
password="hf-$RANDOM$RANDOM"
hash=$(slappasswd -s "$password")

cat >"$dir/slapd.conf" <<CONF
include /etc/ldap/schema/core.schema
include /etc/ldap/schema/cosine.schema
include /etc/ldap/schema/nis.schema
include /etc/ldap/schema/inetorgperson.schema
pidfile $dir/slapd.pid
argsfile $dir/slapd.args
modulepath /usr/lib/ldap
moduleload back_mdb
sizelimit size.soft=$limit size.hard=$limit size.pr=$limit size.prtotal=unlimited
database mdb
maxsize 104857600
suffix "$base"
rootdn "cn=admin,$base"
rootpw $hash
directory $dir/db
access to attrs=userPassword by anonymous auth by * none
access to * by users read by * none
CONF

{
  printf 'dn: %s\nobjectClass: dcObject\nobjectClass: organization\ndc: horaflux\no: Horaflux Test\n\n' "$base"
  printf 'dn: %s\nobjectClass: person\nobjectClass: simpleSecurityObject\ncn: reader\nsn: reader\nuserPassword: %s\n\n' "$reader" "$hash"
  printf 'dn: ou=people,%s\nobjectClass: organizationalUnit\nou: people\n\n' "$base"
  printf 'dn: ou=computers,%s\nobjectClass: organizationalUnit\nou: computers\n\n' "$base"
  for i in $(seq 1 "$people"); do
    n=$(printf '%04d' "$i")
    printf 'dn: uid=person%s,ou=people,%s\nobjectClass: inetOrgPerson\nobjectClass: posixAccount\ncn: Person %s\nsn: %s\nuid: person%s\nuidNumber: %d\ngidNumber: 100\nhomeDirectory: /home/person%s\nuserPassword: %s\n\n' \
      "$n" "$base" "$n" "$n" "$n" "$((10000 + i))" "$n" "$hash"
  done
  # Computer accounts as Samba keeps them (posix accounts named with a final "$") and
  # as plain devices.
  for i in 1 2 3; do
    printf 'dn: uid=ws0%d$,ou=computers,%s\nobjectClass: account\nobjectClass: posixAccount\ncn: ws0%d$\nuid: ws0%d$\nuidNumber: %d\ngidNumber: 515\nhomeDirectory: /dev/null\n\n' \
      "$i" "$base" "$i" "$i" "$((20000 + i))"
  done
  printf 'dn: cn=printer1,ou=computers,%s\nobjectClass: device\ncn: printer1\n\n' "$base"
} >"$dir/base.ldif"

slapadd -q -f "$dir/slapd.conf" -l "$dir/base.ldif" >"$dir/slapadd.log" 2>&1
slapd -f "$dir/slapd.conf" -h "ldap://127.0.0.1:$port/" >"$dir/slapd.log" 2>&1
for _ in $(seq 50); do
  ldapsearch -x -H "ldap://127.0.0.1:$port/" -D "$reader" -w "$password" -b "$base" -s base dn >/dev/null 2>&1 && break
  sleep 0.1
done

echo "export HORAFLUX_LDAP_DIR='$dir'"
echo "export HORAFLUX_TEST_LDAP_URI='ldap://127.0.0.1:$port/'"
echo "export HORAFLUX_TEST_LDAP_BASE='$base'"
echo "export HORAFLUX_TEST_LDAP_BINDDN='$reader'"
echo "export HORAFLUX_TEST_LDAP_PASSWORD='$password'"
echo "export HORAFLUX_TEST_LDAP_PEOPLE='$people'"
echo "export HORAFLUX_TEST_LDAP_SIZELIMIT='$limit'"
