#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Ten years of one heavy user: the overtime balance at the end of the tenth year from a cold
# start of hfctl, against Timewarrior's ten-year summary of the same intervals and against
# one grouped SQL query over the same rows from a cold start of the database's own client.
# Also times a month's summary.
#
#   bench/compare_timewarrior.sh [--build DIR] [--odbc "ODBC;..."] [--runs N] [--seed S]
#
# Needs hyperfine, jq, sqlite3 (psql for a server) and Timewarrior's `timew`; these are
# measuring tools only (apt-get install hyperfine timewarrior), not dependencies of the
# project. Everything is written into a private temporary folder; on a server the demo
# user's rows are replaced.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build"
odbc=""
runs=10
seed=7
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --odbc) odbc=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--odbc \"ODBC;...\"] [--runs N] [--seed S]" >&2; exit 2 ;;
  esac
done
hfctl="$(cd "$build" && pwd)/bin/hfctl"
for tool in "$hfctl" hyperfine jq timew; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

work=$(mktemp -d /tmp/hf-compare.XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" TZ=UTC
export HORAFLUX_NOW=2025-01-15T12:00:00 HORAFLUX_PASSWORD=""
export TIMEWARRIORDB="$work/timew"
first_year=2015
last_year=2024

if [ -n "$odbc" ]; then
  db="$odbc"
  kind="PostgreSQL over ODBC"
  # psql from the connect string's parts.
  part() { sed -n "s/.*[;]$1=\([^;]*\).*/\1/Ip" <<<";${odbc#*ODBC;}"; }
  export PGHOST=$(part SERVER) PGPORT=$(part PORT) PGDATABASE=$(part DATABASE) PGUSER=$(part UID) PGPASSWORD=$(part PWD)
  sql() { printf '%q ' psql -X -q -A -t -c "$1"; }
  date_expr() { echo "extract(epoch from $1)/86400.0"; }
  day_zero="'1899-12-30'::timestamp"
else
  db="$work/Horaflux.mdb"
  kind="SQLCipher file"
  command -v sqlite3 >/dev/null || { echo "missing: sqlite3" >&2; exit 1; }
  sql() { printf '%q ' sqlite3 "$db" "$1"; }
  date_expr() { echo "julianday($1)"; }
  day_zero="'1899-12-30'"
fi
# The location goes through the environment: a connect string's password must not stand
# on a command line (hfctl refuses it there).
export HORAFLUX_DB="$db"
hf() { "$hfctl" "$@"; }

echo "back end: $kind"
# The demo's login depends on the seed only: learn it from one year in a scratch file, and
# clear that user's rows on a server before writing ten years.
user=$("$hfctl" --db "$work/scratch.mdb" --json demo --users 1 --years 1 --seed "$seed" | jq -r '.Users[0]')
hf init >/dev/null
[ -z "$odbc" ] || hf user delete "$user" >/dev/null 2>&1 || true
hf demo --users 1 --years 10 --seed "$seed" >/dev/null

# The same intervals as Timewarrior data files, the project and remark as tags.
mkdir -p "$TIMEWARRIORDB/data"
: >"$TIMEWARRIORDB/timewarrior.cfg"
count=0
for y in $(seq $first_year $last_year); do
  for m in 01 02 03 04 05 06 07 08 09 10 11 12; do
    hf --json entry list "$user" "$y-$m" | jq -r '.[] |
      def stamp: gsub("[-:]"; "") | sub(" "; "T") + "Z";
      "inc \(.Angemeldet | stamp) - \(.Abgemeldet | stamp) # \(.Projekt | @json)" +
      (if .Bemerkung then " \(.Bemerkung | @json)" else "" end)' >"$TIMEWARRIORDB/data/$y-$m.data"
    count=$((count + $(wc -l <"$TIMEWARRIORDB/data/$y-$m.data")))
  done
done
timew summary $first_year-01-01 - $((last_year + 1))-01-01 >/dev/null 2>&1 </dev/null   # builds its tags file
echo "intervals: $count of $user, $first_year-01 to $last_year-12"
echo "balance at the end of $last_year-12: $(hf balance "$user" $last_year-12) h"

start=$(date_expr Angemeldet)
grouped="SELECT Spezial, sum(($(date_expr Abgemeldet) - $start - ($(date_expr Pause) - $(date_expr "$day_zero")))*24) AS Summe, count(*) FROM Status WHERE Anwender = '$user' AND Angemeldet >= '$first_year-01-01' AND Angemeldet < '$((last_year + 1))-01-01' GROUP BY Spezial"
clear_months="DELETE FROM Zusammenfassung WHERE Anwender = '$user'"

hfq=$(printf '%q ' "$hfctl")
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
hyperfine -N --warmup 2 --runs "$runs" --export-json "$work/result.json" \
  -n timew "timew summary $first_year-01-01 - $((last_year + 1))-01-01" \
  -n balance "${hfq}balance $user $last_year-12" \
  -n balance-no-stored-months --prepare "$(sql "$clear_months")" "${hfq}balance $user $last_year-12" \
  -n grouped-sql "$(sql "$grouped")" \
  -n month-summary "${hfq}summary $user $last_year-06" \
  >"$work/hyperfine.log" 2>&1 || { cat "$work/hyperfine.log"; exit 1; }
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"

# Median wall time and mean process time (user + sys) of each command, in ms; then the targets.
jq -r --arg kind "$kind" '
  def ms: . * 1000 | . * 10 | round / 10;
  (.results | map({key: .command, value: {wall: .median, cpu: (.user + .system)}}) | from_entries) as $r |
  ["command", "median wall ms", "cpu ms (user+sys)"], (.results[] | [.command, (.median | ms), ((.user + .system) | ms)]) ,
  [],
  ["balance / timew (target <= 0.25)", ($r.balance.wall / $r.timew.wall * 100 | round / 100),
   ($r.balance.cpu / $r.timew.cpu * 100 | round / 100)],
  ["balance / grouped SQL (target <= 2)", ($r.balance.wall / $r["grouped-sql"].wall * 10 | round / 10),
   ($r.balance.cpu / $r["grouped-sql"].cpu * 10 | round / 10)],
  ["no stored months / grouped SQL", ($r["balance-no-stored-months"].wall / $r["grouped-sql"].wall * 10 | round / 10),
   ($r["balance-no-stored-months"].cpu / $r["grouped-sql"].cpu * 10 | round / 10)],
  ["month summary ms (target <= 50 process time)", ($r["month-summary"].wall | ms), ($r["month-summary"].cpu | ms)]
  | @tsv' "$work/result.json" | column -t -s $'\t'

# On a local throwaway server (HORAFLUX_PG_DIR of scripts/pg-test-server.sh) also the server's
# share: the CPU time of the backends that served the runs, reaped by the postmaster.
pidfile="${HORAFLUX_PG_DIR:-}/data/postmaster.pid"
if [ -n "$odbc" ] && [ -r "$pidfile" ]; then
  pm=$(head -n 1 "$pidfile")
  tick=$(getconf CLK_TCK)
  reaped() { awk -v t="$tick" '{ printf "%d", ($16 + $17) * 1000 / t }' "/proc/$pm/stat"; }
  server_ms() {   # NAME, then the command; runs it $runs times
    local name=$1; shift
    local before after
    before=$(reaped)
    for _ in $(seq "$runs"); do "$@" >/dev/null; done
    after=$(reaped)
    echo "$name: server CPU $(( (after - before) / runs )) ms a run (10 ms resolution over $runs runs)"
  }
  server_ms "hfctl balance" "$hfctl" balance "$user" $last_year-12
  server_ms "grouped query (psql)" psql -X -q -A -t -c "$grouped"
  server_ms "hfctl summary" "$hfctl" summary "$user" $last_year-06
fi
