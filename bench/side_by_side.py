#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Cold processes of hfctl side by side with the same work done by the database's own client.

    python3 bench/side_by_side.py [--hfctl build-rel/bin/hfctl] [--years 1,10,30] [--runs 15]
                                  [--odbc "$HORAFLUX_TEST_ODBC"] [--strace]

For each number of years it writes one heavy user (hfctl demo --seed 7, "now" 15 January
2025) into a plain file, an enciphered copy of it and, with --odbc, the server; then runs
each pair alternately, run after run, and reports the CPU time (user + sys of the child,
from wait4) and the wall time, medians and minimums:

- hfctl balance USER 2024-12 against one grouped query of the years' rows in sqlite3 /
  sqlcipher (with its one key) / psql,
- hfctl export USER 2024-06 (csv) against hfctl summary USER 2024-06.

On a local server of scripts/pg-test-server.sh (HORAFLUX_PG_DIR set) the server's CPU per
run is the growth of the postmaster's reaped children (10 ms ticks; mean over the runs).
--strace counts the messages each command sends to the server (sendto), one a round trip.
Point --odbc only at a throwaway database: the demo user's rows are replaced.
Measuring tools only: sqlite3, sqlcipher, psql, strace.
"""
import argparse
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PASSWORD = "Bench-Passwort 1"


def run(cmd, env, stdin=None):
    """Runs cmd; returns (wall ms, stdout, stderr, exit code)."""
    start = time.perf_counter()
    p = subprocess.Popen(cmd, env=env, stdin=subprocess.PIPE if stdin else subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out, err = p.communicate(stdin.encode() if stdin else None)
    wall = (time.perf_counter() - start) * 1000
    # communicate() has reaped the child; its rusage is in the children's total.
    return wall, out.decode(errors="replace"), err.decode(errors="replace"), p.returncode


def children_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)   # microseconds, unlike os.times()
    return (r.ru_utime + r.ru_stime) * 1000


class Postmaster:
    def __init__(self):
        pg = os.environ.get("HORAFLUX_PG_DIR")
        self.pidfile = os.path.join(pg, "data", "postmaster.pid") if pg else None
        self.tick = os.sysconf("SC_CLK_TCK")

    def reaped(self):
        if not self.pidfile or not os.path.exists(self.pidfile):
            return None
        pid = open(self.pidfile).readline().strip()
        fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
        return (int(fields[13]) + int(fields[14])) * 1000 / self.tick   # cutime + cstime


def measure(pairs, env_of, runs, postmaster):
    """pairs: list of (name, cmd, stdin). Alternates them run by run."""
    results = {name: {"cpu": [], "wall": [], "server": []} for name, _, _ in pairs}
    for _ in range(runs):
        for name, cmd, stdin in pairs:
            before_cpu = children_cpu()
            before_server = postmaster.reaped()
            wall, out, err, rc = run(cmd, env_of(name), stdin)
            if rc != 0:
                sys.exit(f"{name} failed ({rc}): {err.strip()[:400]}")
            results[name]["cpu"].append(children_cpu() - before_cpu)
            results[name]["wall"].append(wall)
            if before_server is not None:
                time.sleep(0.05)   # the backend exits after the client; let the postmaster reap it
                results[name]["server"].append(postmaster.reaped() - before_server)
    return results


def sendto_count(cmd, env, stdin=None):
    with tempfile.NamedTemporaryFile(suffix=".strace") as log:
        subprocess.run(["strace", "-f", "-qq", "-e", "trace=sendto", "-o", log.name] + cmd, env=env,
                       input=stdin.encode() if stdin else None, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return sum(1 for line in open(log.name) if "sendto(" in line)


def fmt(values):
    return f"{statistics.median(values):.1f} / {min(values):.1f}"


def report(title, results, pairs_of_ratio, load):
    print(f"\n### {title}  (load {load})\n")
    print("| command | cpu ms median / min | wall ms median / min | server cpu ms (mean) |")
    print("|---|---:|---:|---:|")
    for name, r in results.items():
        server = f"{statistics.mean(r['server']):.1f}" if r["server"] else ""
        print(f"| {name} | {fmt(r['cpu'])} | {fmt(r['wall'])} | {server} |")
    for a, b in pairs_of_ratio:
        ra, rb = results[a], results[b]
        cpu_med = statistics.median(ra["cpu"]) / statistics.median(rb["cpu"])
        cpu_min = min(ra["cpu"]) / max(min(rb["cpu"]), 1e-9)
        line = f"| **{a} / {b}** | {cpu_med:.2f} / {cpu_min:.2f} | " \
               f"{statistics.median(ra['wall']) / statistics.median(rb['wall']):.2f} / {min(ra['wall']) / min(rb['wall']):.2f} |"
        if ra["server"] and rb["server"]:
            total_a = statistics.median(ra["cpu"]) + statistics.mean(ra["server"])
            total_b = statistics.median(rb["cpu"]) + statistics.mean(rb["server"])
            line += f" server {statistics.mean(ra['server']) / max(statistics.mean(rb['server']), 1e-9):.2f}, " \
                    f"client + server {total_a / total_b:.2f} |"
        else:
            line += " |"
        print(line)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--hfctl", default="build-rel/bin/hfctl")
    ap.add_argument("--years", default="1,10,30")
    ap.add_argument("--runs", type=int, default=15)
    ap.add_argument("--odbc", default="")
    ap.add_argument("--strace", action="store_true")
    ap.add_argument("--server-only", action="store_true", help="skip the file measurements")
    a = ap.parse_args()
    hfctl = os.path.abspath(a.hfctl)
    work = tempfile.mkdtemp(prefix="hf-side-")
    base = dict(os.environ)
    base.update({"HOME": work, "XDG_CONFIG_HOME": f"{work}/config", "XDG_DATA_HOME": f"{work}/data",
                 "XDG_CACHE_HOME": f"{work}/cache", "TZ": "UTC", "HORAFLUX_NOW": "2025-01-15T12:00:00",
                 "HORAFLUX_PASSWORD": ""})
    base.pop("HORAFLUX_DB", None)
    postmaster = Postmaster()
    try:
        for years in [int(y) for y in a.years.split(",")]:
            plain = f"{work}/plain{years}.mdb"
            enc = f"{work}/enc{years}.mdb"
            out = subprocess.run([hfctl, "--db", plain, "--json", "demo", "--users", "1", "--years", str(years), "--seed", "7"],
                                 env=base, capture_output=True, text=True, check=True).stdout
            user = re.search(r'"Users"\s*:\s*\[\s*"([^"]+)"', out).group(1)
            first = 2025 - years
            shutil.copy(plain, enc)
            subprocess.run([hfctl, "--db", enc, "db", "password"], env=dict(base, HORAFLUX_NEW_PASSWORD=PASSWORD),
                           check=True, capture_output=True)
            grouped = ("SELECT Spezial, sum((julianday(Abgemeldet) - julianday(Angemeldet) - (julianday(Pause) - "
                       "julianday('1899-12-30')))*24) AS Summe, count(*) FROM Status WHERE Anwender = '%s' AND "
                       "Angemeldet >= '%d-01-01' AND Angemeldet < '2025-01-01' GROUP BY Spezial" % (user, first))
            file_env = dict(base)
            enc_env = dict(base, HORAFLUX_PASSWORD=PASSWORD)
            envs = {"hfctl balance (plain)": file_env, "sqlite3 grouped query": file_env,
                    "hfctl balance (enciphered)": enc_env, "sqlcipher grouped query (one key)": file_env,
                    "hfctl export 2024-06 csv (plain)": file_env, "hfctl summary 2024-06 (plain)": file_env,
                    "hfctl export 2024-06 csv (enciphered)": enc_env, "hfctl summary 2024-06 (enciphered)": enc_env}
            pairs = [
                ("hfctl balance (plain)", [hfctl, "--db", plain, "balance", user, "2024-12"], None),
                ("sqlite3 grouped query", ["sqlite3", plain, grouped], None),
                ("hfctl balance (enciphered)", [hfctl, "--db", enc, "balance", user, "2024-12"], None),
                ("sqlcipher grouped query (one key)", ["sqlcipher", enc], f"PRAGMA key = '{PASSWORD}';\n{grouped};\n"),
                ("hfctl export 2024-06 csv (plain)",
                 [hfctl, "--db", plain, "export", user, "2024-06", "--format", "csv", "--out", f"{work}/p.csv"], None),
                ("hfctl summary 2024-06 (plain)", [hfctl, "--db", plain, "summary", user, "2024-06"], None),
                ("hfctl export 2024-06 csv (enciphered)",
                 [hfctl, "--db", enc, "export", user, "2024-06", "--format", "csv", "--out", f"{work}/e.csv"], None),
                ("hfctl summary 2024-06 (enciphered)", [hfctl, "--db", enc, "summary", user, "2024-06"], None),
            ]
            for name, cmd, stdin in pairs:   # warm the caches, remember the opening key's kind
                if not a.server_only:
                    run(cmd, envs[name], stdin)
            load = open("/proc/loadavg").read().split()[:3]
            res = measure(pairs, lambda n: envs[n], 0 if a.server_only else a.runs, _NoServer())
            load_after = open("/proc/loadavg").read().split()[:3]
            if not a.server_only:
                report(f"{years} years, file ({subprocess.run(['sqlite3', plain, 'SELECT count(*) FROM Status'], capture_output=True, text=True).stdout.strip()} entries)",
                       res, [("hfctl balance (plain)", "sqlite3 grouped query"),
                             ("hfctl balance (enciphered)", "sqlcipher grouped query (one key)"),
                             ("hfctl balance (enciphered)", "hfctl balance (plain)"),
                             ("hfctl export 2024-06 csv (plain)", "hfctl summary 2024-06 (plain)"),
                             ("hfctl export 2024-06 csv (enciphered)", "hfctl summary 2024-06 (enciphered)")],
                       f"{' '.join(load)} -> {' '.join(load_after)}")

            if a.odbc:
                server_env = dict(base, HORAFLUX_DB=a.odbc)
                subprocess.run([hfctl, "user", "delete", user], env=server_env, capture_output=True)
                subprocess.run([hfctl, "demo", "--users", "1", "--years", str(years), "--seed", "7"], env=server_env,
                               check=True, capture_output=True)
                part = lambda key: re.search(r"(?:^|;)%s=([^;]*)" % key, a.odbc.split(";", 1)[1], re.I).group(1)
                psql_env = dict(base, PGHOST=part("SERVER"), PGPORT=part("PORT"), PGDATABASE=part("DATABASE"),
                                PGUSER=part("UID"), PGPASSWORD=part("PWD"))
                pg_grouped = ("SELECT Spezial, sum((extract(epoch from Abgemeldet) - extract(epoch from Angemeldet) - "
                              "(extract(epoch from Pause) - extract(epoch from '1899-12-30'::timestamp)))/3600) AS Summe, "
                              "count(*) FROM Status WHERE Anwender = '%s' AND Angemeldet >= '%d-01-01' AND "
                              "Angemeldet < '2025-01-01' GROUP BY Spezial" % (user, first))
                spairs = [("hfctl balance (server)", [hfctl, "balance", user, "2024-12"], None),
                          ("psql grouped query", ["psql", "-X", "-q", "-A", "-t", "-c", pg_grouped], None)]
                senv = {"hfctl balance (server)": server_env, "psql grouped query": psql_env}
                for name, cmd, stdin in spairs:
                    run(cmd, senv[name], stdin)
                load = open("/proc/loadavg").read().split()[:3]
                res = measure(spairs, lambda n: senv[n], a.runs, postmaster)
                load_after = open("/proc/loadavg").read().split()[:3]
                report(f"{years} years, PostgreSQL over ODBC", res, [("hfctl balance (server)", "psql grouped query")],
                       f"{' '.join(load)} -> {' '.join(load_after)}")
                if a.strace:
                    print(f"\nmessages sent to the server (strace sendto): hfctl balance "
                          f"{sendto_count(spairs[0][1], server_env)}, psql grouped query "
                          f"{sendto_count(spairs[1][1], psql_env)}, psql select 1 "
                          f"{sendto_count(['psql', '-X', '-q', '-A', '-t', '-c', 'select 1'], psql_env)}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


class _NoServer:
    def reaped(self):
        return None


if __name__ == "__main__":
    main()
