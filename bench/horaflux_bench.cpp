// SPDX-License-Identifier: GPL-3.0-or-later
// The operations users wait for, each timed against a reference measured in the same run:
// the same figure (or the same rows written) by one direct SQL statement through the same
// connection, the physical limit of a design that keeps the figures in the database.
//
//   horaflux_bench [--odbc "ODBC;..."] [--runs N] [--years N] [--seed S] [--accounts N]
//
// Without --odbc it works on a fresh SQLCipher file in a temporary folder; a server database
// must be a throwaway one (the demo user and the bench.* profiles are rewritten). The data is the
// one of `hfctl demo --users 1 --years N --seed S` with "now" in mid-January after the
// last year, so the same rows can be compared with other tools.
#include "DemoData.h"

#include "accounting/clsCurUser.h"
#include "holidays/modHolidays.h"
#include "services/Clock.h"
#include "store/clsDatabase.h"
#include "store/engines/Engine.h"
#include "services/LocalTimeZone.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

using namespace hf;

namespace {

// Wall and process CPU time of one timed call, in milliseconds. Process CPU time leaves
// out the database server's share, which wall time includes.
struct Sample {
    double wall = 0;
    double cpu = 0;
};

// CPU time used so far by the whole process, all threads, in milliseconds.
double cpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Brace initialisation evaluates left to right, so wall time is read before the second CPU
// reading; both spans enclose only f().
Sample timed(const std::function<void()>& f) {
    QElapsedTimer t;
    const double c0 = cpuNow();
    t.start();
    f();
    return {double(t.nsecsElapsed()) / 1e6, cpuNow() - c0};
}

// Returns 0 for no samples, which the ratio guards in runAll rely on. Even sizes average the two
// middle values: {1, 3, 4, 10} gives 3.5.
double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One table row. op and ref collect one Sample per run of the operation and of its SQL reference.
struct Result {
    QString name;
    std::vector<Sample> op, ref;
    QString note;
};

// The member pointer picks wall or cpu, so both medians come from the same samples.
double medianOf(const std::vector<Sample>& s, double Sample::*field) {
    std::vector<double> v;
    for (const Sample& x : s)
        v.push_back(x.*field);
    return median(v);
}

// prepare must succeed before runAll, as it sets m_user and m_lastYear and writes the data every
// bench reads.
class Bench {
public:
    Bench(QString location, int runs, int years, int seed, int accounts)
        : m_location(std::move(location)), m_runs(runs), m_years(years), m_seed(seed), m_accounts(accounts) {}

    bool prepare(QTextStream& out);
    void runAll(QTextStream& out);
    bool consistent() const { return m_consistent; }

private:
    // Each call gives a new connection object with empty caches; the benches that want a cold
    // start call it once per run.
    std::unique_ptr<clsDatabase> open() {
        auto db = std::make_unique<clsDatabase>();
        db->SetDatabasePath(m_location);
        return db;
    }
    // Wraps clsDatabase::quote's result in single quotes, so q("bench.admin") gives 'bench.admin'.
    QString q(const QString& text) const { return QLatin1Char('\'') + clsDatabase::quote(text) + QLatin1Char('\''); }
    // One VALUES tuple for insertHead's seven columns, with Bemerkung and Spezial null. The pause
    // is written as a time on the fixed base date: 600 gives 00:10:00 and 1800 gives 00:30:00.
    QString rowValues(clsDatabase& db, const QString& user, const QDateTime& from, const QDateTime& to,
                      const QString& project, int pauseSeconds) const {
        return QLatin1Char('(') + q(user) + QStringLiteral(", ") + db.formatDate(from) + QStringLiteral(", ")
            + db.formatDate(to) + QStringLiteral(", ") + q(project) + QStringLiteral(", null, null, ")
            + db.formatDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0).addSecs(pauseSeconds))) + QLatin1Char(')');
    }
    static QString insertHead() {
        return QStringLiteral("INSERT INTO Status (Anwender, Angemeldet, Abgemeldet, Projekt, Bemerkung, Spezial, Pause) VALUES ");
    }
    // One grouped query over the user's entries starting in [from, to).
    double groupedSum(clsDatabase& db, const QString& user, const QDate& from, const QDate& to) {
        // Callers discard the sum; only the time of the grouped query counts.
        ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT Spezial, ") + db.sqlWorktime24()
                                      + QStringLiteral(", count(*) AS Anzahl FROM Status WHERE Anwender=") + q(user)
                                      + QStringLiteral(" AND Angemeldet >= ") + db.formatDate(QDateTime(from, QTime(0, 0)))
                                      + QStringLiteral(" AND Angemeldet < ") + db.formatDate(QDateTime(to, QTime(0, 0)))
                                      + QStringLiteral(" GROUP BY Spezial"));
        double sum = 0;
        for (; rs && !rs->isEOF(); rs->MoveNext())
            sum += rs->Fields(QStringLiteral("Summe")).toDouble();
        return sum;
    }
    // Removes the series user's entries and stored summaries, so each series run starts from an
    // empty history. Its Regeln row stays.
    void clearSeries(clsDatabase& db) {
        for (const char* table : {"Status", "Zusammenfassung"})
            db.ExecSQL(QStringLiteral("DELETE FROM ") + QLatin1String(table) + QStringLiteral(" WHERE Anwender=") + q(m_seriesUser));
    }
    // Matches every bench.acct login and bench.admin in both tables, so create runs start with
    // none of the accounts.
    void clearAccounts(clsDatabase& db) {
        for (const char* table : {"Regeln", "AnwenderRechte"})
            db.ExecSQL(QStringLiteral("DELETE FROM ") + QLatin1String(table)
                       + QStringLiteral(" WHERE Anwender LIKE 'bench.acct%' OR Anwender = 'bench.admin'"));
    }

    void benchOpen(Result& r);
    void benchBalance(Result& noStored, Result& stored);
    void benchMonth(Result& r);
    void benchAddEntry(Result& r);
    void benchOverlap(Result& end, Result& middle, QTextStream& out);
    void benchSeries(Result& r);
    void benchRights(Result& create, Result& steady);

    QString m_location;
    int m_runs, m_years, m_seed, m_accounts;
    QString m_user;
    const QString m_seriesUser = QStringLiteral("bench.series");
    // Set by prepare; every date the benches use derives from it.
    int m_lastYear = 0;
    int m_entries = 0;
    double m_balance = 0;
    // Cleared by benchBalance when balances differ, or by benchAddEntry when the added row is
    // missing.
    bool m_consistent = true;
};

bool Bench::prepare(QTextStream& out) {
    const QDate today = Clock::today();
    // With "now" at 15 January 2025 this gives 2024, and 10 years cover 2015 to 2024.
    m_lastYear = today.year() - 1;
    cli::DemoOptions o;
    o.users = 1;
    o.years = m_years;
    o.seed = m_seed;
    // The login comes first out of the generator, whatever the holidays.
    m_user = cli::PlanDemoData(o, QDate(m_lastYear, 12, 31), {}, nullptr, nullptr).users.value(0).login;

    std::unique_ptr<clsDatabase> db = open();
    if (!db->isConnected())
        return false;
    // Removing the user first lets a rerun against the same server database rewrite the same rows.
    db->deleteUser(m_user);
    clearSeries(*db);
    clearAccounts(*db);
    const Sample fill = timed([&] {
        const cli::DemoReport rep = cli::FillDemoData(*db, o, today);
        m_entries = rep.ok ? rep.entries : 0;
    });
    // A failed fill and a fill of zero entries both stop here.
    if (m_entries == 0)
        return false;
    // The series user needs rules of its own before benchSeries; clearSeries never removes them.
    db->SetRegeln(m_seriesUser, 40, 5, 30, 50, 0);
    out << "data:     " << m_entries << " entries of " << m_user << ", " << m_lastYear - m_years + 1 << "-01 to "
        << m_lastYear << "-12 (written in " << qRound(fill.wall) << " ms)\n";
    return true;
}

void Bench::benchOpen(Result& r) {
    r.name = QStringLiteral("open the database");
    r.note = QStringLiteral("ref: engine open + one query");
    // "ODBC;" plus 5 characters are skipped, so "ODBC;DSN=x" becomes "DSN=x" for the bare engine.
    const bool server = m_location.contains(QLatin1String("ODBC;"), Qt::CaseInsensitive);
    const QString engineLocation = server ? m_location.mid(m_location.indexOf(QLatin1String("ODBC;"), 0, Qt::CaseInsensitive) + 5)
                                          : m_location;
    for (int i = 0; i < m_runs; ++i) {
        std::unique_ptr<clsDatabase> db;
        r.op.push_back(timed([&] { db = open(); }));
        // The timed connection is destroyed before the reference opens its own engine, which is
        // created outside the timed span.
        db.reset();
        std::unique_ptr<Engine> e = server ? MakeOdbcEngine() : MakeFileEngine();
        r.ref.push_back(timed([&] {
            ResultSetPtr rs;
            if (!e->open(engineLocation, QString(), false))
                e->query(QStringLiteral("SELECT * FROM Global"), rs);
        }));
    }
}

void Bench::benchBalance(Result& noStored, Result& stored) {
    noStored.name = QStringLiteral("balance, 10 years, cold, no stored months");
    stored.name = QStringLiteral("balance, 10 years, cold, months stored");
    noStored.note = stored.note = QStringLiteral("ref: one grouped query over the rows");
    const QDate from(m_lastYear - m_years + 1, 1, 1), to(m_lastYear + 1, 1, 1);
    std::optional<double> first;
    for (int i = 0; i < m_runs; ++i) {
        // Each run times two passes. keep=false deletes the user's stored months first. keep=true
        // right after uses whatever the previous pass left in Zusammenfassung.
        for (bool keep : {false, true}) {
            std::unique_ptr<clsDatabase> db = open();
            if (!keep)
                db->ExecSQL(QStringLiteral("DELETE FROM Zusammenfassung WHERE Anwender=") + q(m_user));
            // The holiday calendar cache is cleared so each pass computes holidays afresh.
            ClearHolidayCalendarCache();
            double balance = 0;
            (keep ? stored : noStored).op.push_back(timed([&] {
                clsCurUser u;
                u.Init(*db, m_user);
                balance = db->GetUeberstundenBis(u, 12, m_lastYear, true);
            }));
            // The first balance is the baseline; a later one from either pass more than 1e-6 h
            // away clears m_consistent.
            if (!first)
                first = balance;
            else if (qAbs(*first - balance) > 1e-6)
                m_consistent = false;
            (keep ? stored : noStored).ref.push_back(timed([&] { groupedSum(*db, m_user, from, to); }));
        }
    }
    m_balance = first.value_or(0);
}

void Bench::benchMonth(Result& r) {
    r.name = QStringLiteral("month summary + work list");
    r.note = QStringLiteral("ref: grouped query + list query of the month");
    // June of the last year: from is 1 June 00:00 and to is 1 July 00:00.
    const int month = 6;
    const QDateTime from(QDate(m_lastYear, month, 1), QTime(0, 0)), to = from.addMonths(1);
    for (int i = 0; i < m_runs; ++i) {
        std::unique_ptr<clsDatabase> db = open();
        ClearHolidayCalendarCache();
        // Both sides read Angemeldet on every row, so walking the list costs each side alike.
        r.op.push_back(timed([&] {
            clsCurUser u;
            u.Init(*db, m_user);
            db->GetSummary(u, month, m_lastYear);
            ResultSetPtr rs = db->GetWorkList(m_user, from, to);
            for (; rs && !rs->isEOF(); rs->MoveNext())
                rs->Fields(QStringLiteral("Angemeldet"));
        }));
        r.ref.push_back(timed([&] {
            groupedSum(*db, m_user, from.date(), to.date());
            ResultSetPtr rs = db->QuerySQL(QStringLiteral("SELECT * FROM Status WHERE Anwender=") + q(m_user)
                                           + QStringLiteral(" AND Angemeldet >= ") + db->formatDate(from)
                                           + QStringLiteral(" AND Angemeldet < ") + db->formatDate(to)
                                           + QStringLiteral(" ORDER BY Angemeldet"));
            for (; rs && !rs->isEOF(); rs->MoveNext())
                rs->Fields(QStringLiteral("Angemeldet"));
        }));
    }
}

void Bench::benchAddEntry(Result& r) {
    r.name = QStringLiteral("add an entry (overlap check and month recalculation)");
    r.note = QStringLiteral("ref: one INSERT");
    std::unique_ptr<clsDatabase> db = open();
    clsCurUser u;
    u.Init(*db, m_user);
    db->GetUeberstundenBis(u, 12, m_lastYear, true);   // months stored and cached, as in a running program
    // The entry is placed at 20:00–21:00 on 2 December of the last year. Every run deletes it
    // again, so each run adds into the same slot.
    const QDateTime start(QDate(m_lastYear, 12, 2), QTime(20, 0)), end = start.addSecs(3600);
    const QString whereNew = QStringLiteral(" WHERE Anwender=") + q(m_user) + QStringLiteral(" AND Angemeldet = ")
                             + db->formatDate(start);
    for (int i = 0; i < m_runs; ++i) {
        QString pause = QStringLiteral("00:10:00");
        r.op.push_back(timed([&] {
            db->AddNewEntry(m_user, start, end, QStringLiteral("BENCH"), QString(), pause, QString());
        }));
        // The added row is looked up by its start time outside the timed span; a missing row
        // clears m_consistent.
        ResultSetPtr rs = db->QuerySQL(QStringLiteral("SELECT ID FROM Status") + whereNew);
        if (!rs || rs->isEOF())
            m_consistent = false;
        else
            db->DeleteItem(rs->Fields(QStringLiteral("ID")).toInt(), m_user);
        // The reference inserts the same row raw, with no overlap check or recalculation. 600 s
        // matches the "00:10:00" pause.
        r.ref.push_back(timed([&] {
            db->ExecSQL(insertHead() + rowValues(*db, m_user, start, end, QStringLiteral("BENCH"), 600));
        }));
        db->ExecSQL(QStringLiteral("DELETE FROM Status") + whereNew);
    }
}

// The overlap check alone (the two bounded index ranges around the new interval), once at
// the end of the ten years and once in their middle, where the range of entries reaching
// into the interval from before is longest.
void Bench::benchOverlap(Result& end, Result& middle, QTextStream& out) {
    end.name = QStringLiteral("overlap check of an entry, end of the years");
    middle.name = QStringLiteral("overlap check of an entry, middle of the years");
    end.note = middle.note = QStringLiteral("ref: one indexed SELECT of the interval's rows");
    std::unique_ptr<clsDatabase> db = open();
    // With lastYear 2024 and 10 years, the middle year is 2019.
    const int midYear = m_lastYear - m_years / 2;
    for (Result* r : {&end, &middle}) {
        const int year = r == &end ? m_lastYear : midYear;
        const QDateTime start(QDate(year, 12, 2), QTime(20, 0)), stop = start.addSecs(3600);
        for (int i = 0; i < m_runs; ++i) {
            // The reference selects only rows starting inside the interval.
            r->op.push_back(timed([&] { db->CollisionDetection(m_user, start, stop); }));
            r->ref.push_back(timed([&] {
                db->QuerySQL(QStringLiteral("SELECT ID, Angemeldet, Abgemeldet FROM Status WHERE Anwender=") + q(m_user)
                             + QStringLiteral(" AND Angemeldet >= ") + db->formatDate(start)
                             + QStringLiteral(" AND Angemeldet < ") + db->formatDate(stop));
            }));
        }
    }
    // The plan of the overlap query as the store writes it: both halves on an index.
    const QDateTime start(QDate(m_lastYear, 12, 2), QTime(20, 0)), stop = start.addSecs(3600);
    // The file dialect takes EXPLAIN QUERY PLAN. SQLite keeps a unary + term off an index, so the
    // second half is driven by its other conditions.
    const bool file = db->dialect() == Dialect::File;
    const QString head = QStringLiteral("SELECT ID, Angemeldet, Abgemeldet FROM Status WHERE Anwender=") + q(m_user)
                         + QStringLiteral(" AND ID <> 0");
    // The two halves take entries starting inside [start, stop) and entries starting before start
    // but ending after it. Their Angemeldet ranges are disjoint, so UNION ALL cannot repeat a row.
    const QString sql = QStringLiteral("SELECT ID, Angemeldet, Abgemeldet FROM (") + head
                        + QStringLiteral(" AND Angemeldet >= ") + db->formatDate(start) + QStringLiteral(" AND Angemeldet < ")
                        + db->formatDate(stop) + QStringLiteral(" UNION ALL ") + head + QStringLiteral(" AND Abgemeldet > ")
                        + db->formatDate(start) + QStringLiteral(" AND ")
                        + (file ? QStringLiteral("+Angemeldet") : QStringLiteral("Angemeldet")) + QStringLiteral(" < ")
                        + db->formatDate(start) + QStringLiteral(") nearby ORDER BY Angemeldet, ID");
    out << "plan of the overlap query:\n";
    ResultSetPtr plan = db->QuerySQL((file ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ")) + sql);
    // Prints the last column of each plan row.
    for (; plan && !plan->isEOF(); plan->MoveNext())
        out << "  " << plan->Fields(plan->columns().size() - 1).toString() << "\n";
}

void Bench::benchSeries(Result& r) {
    r.name = QStringLiteral("series: one entry per working day of a year");
    r.note = QStringLiteral("ref: one multi-row INSERT");
    std::unique_ptr<clsDatabase> db = open();
    QList<QDate> days;
    // Weekdays of the last year; 2024 has 262.
    for (QDate d(m_lastYear, 1, 1); d.year() == m_lastYear; d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            days << d;
    r.name += QStringLiteral(" (%1)").arg(days.size());
    for (int i = 0; i < m_runs; ++i) {
        // Clearing and dropping cached summaries happen outside the timed span, so every run
        // inserts into an empty history.
        clearSeries(*db);
        db->ClearSummary();
        r.op.push_back(timed([&] {
            {
                // All inserts share one transaction. The timed span also covers rebuilding the
                // summaries from January and the year's balance.
                Transaction tx(*db);
                for (const QDate& d : days) {
                    QString pause = QStringLiteral("00:30:00");
                    db->AddNewEntry(m_seriesUser, QDateTime(d, QTime(8, 0)), QDateTime(d, QTime(16, 30)),
                                    QStringLiteral("SERIES"), QString(), pause, QString(), false);
                }
                tx.commit();
            }
            db->ClearSummaryFrom(m_seriesUser, 1, m_lastYear);
            clsCurUser u;
            u.Init(*db, m_seriesUser);
            db->GetUeberstundenBis(u, 12, m_lastYear, true);
        }));
        clearSeries(*db);
        // The multi-row statement is built outside the timed span; chop removes the trailing
        // comma.
        QString sql = insertHead();
        for (const QDate& d : days)
            sql += rowValues(*db, m_seriesUser, QDateTime(d, QTime(8, 0)), QDateTime(d, QTime(16, 30)),
                             QStringLiteral("SERIES"), 1800) + QLatin1Char(',');
        sql.chop(1);
        r.ref.push_back(timed([&] { db->ExecSQL(sql); }));
    }
    // Leaves no series rows behind for later runs on the same database.
    clearSeries(*db);
}

void Bench::benchRights(Result& create, Result& steady) {
    create.name = QStringLiteral("rights check, %1 new accounts").arg(m_accounts);
    steady.name = QStringLiteral("rights check, %1 known accounts").arg(m_accounts);
    create.note = QStringLiteral("ref: two multi-row INSERTs");
    steady.note = QStringLiteral("ref: the two SELECTs of the profiles");
    QStringList accounts;
    for (int i = 1; i <= m_accounts; ++i)
        accounts << QStringLiteral("bench.acct%1").arg(i, 4, 10, QLatin1Char('0'));
    QString rights = QStringLiteral("INSERT INTO AnwenderRechte (Rechte, Anwender) VALUES ");
    QString rules = QStringLiteral("INSERT INTO Regeln (Anwender) VALUES ");
    for (const QString& a : accounts) {
        rights += QStringLiteral("(1, ") + q(a) + QStringLiteral("),");
        rules += QLatin1Char('(') + q(a) + QStringLiteral("),");
    }
    rights.chop(1);
    rules.chop(1);
    std::unique_ptr<clsDatabase> db = open();
    for (int i = 0; i < m_runs; ++i) {
        // The create call starts with none of the accounts. The steady call right after sees
        // whatever the create call wrote.
        clearAccounts(*db);
        create.op.push_back(timed([&] { db->CheckUserRightsAgainstDatabase(accounts, QStringLiteral("bench.admin")); }));
        steady.op.push_back(timed([&] { db->CheckUserRightsAgainstDatabase(accounts, QStringLiteral("bench.admin")); }));
        steady.ref.push_back(timed([&] {
            db->QuerySQL(QStringLiteral("SELECT Anwender FROM Regeln"));
            db->QuerySQL(QStringLiteral("SELECT Anwender FROM AnwenderRechte"));
        }));
        clearAccounts(*db);
        // The reference inserts rights (value 1) and rule rows for all accounts in one
        // transaction, with the statements built before the loop.
        create.ref.push_back(timed([&] {
            Transaction tx(*db);
            db->ExecSQL(rights);
            db->ExecSQL(rules);
            tx.commit();
        }));
    }
    // Removes the accounts and bench.admin so nothing is left for a later run.
    clearAccounts(*db);
}

void Bench::runAll(QTextStream& out) {
    // Ten rows, filled in a fixed order. benchOverlap writes its plan to out before the table.
    std::vector<Result> results(10);
    benchOpen(results[0]);
    benchBalance(results[1], results[2]);
    benchMonth(results[3]);
    benchAddEntry(results[4]);
    benchOverlap(results[5], results[6], out);
    benchSeries(results[7]);
    benchRights(results[8], results[9]);

    out << "balance at the end of 12/" << m_lastYear << ": " << QString::number(m_balance, 'f', 2) << " h\n"
        << "medians of " << m_runs << " runs, milliseconds; cpu = this process only\n\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
               .arg(QStringLiteral("operation"), -52)
               .arg(QStringLiteral("wall"), 9)
               .arg(QStringLiteral("cpu"), 9)
               .arg(QStringLiteral("ref wall"), 9)
               .arg(QStringLiteral("ref cpu"), 9)
               .arg(QStringLiteral("x wall"), 7)
               .arg(QStringLiteral("x cpu"), 7);
    for (const Result& r : results) {
        // Medians of each side. A ratio prints 0 when the reference median is 0, such as when no
        // reference sample exists.
        const double w = medianOf(r.op, &Sample::wall), c = medianOf(r.op, &Sample::cpu);
        const double rw = medianOf(r.ref, &Sample::wall), rc = medianOf(r.ref, &Sample::cpu);
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7   %8\n")
                   .arg(r.name, -52)
                   .arg(w, 9, 'f', 2)
                   .arg(c, 9, 'f', 2)
                   .arg(rw, 9, 'f', 2)
                   .arg(rc, 9, 'f', 2)
                   .arg(rw > 0 ? w / rw : 0, 7, 'f', 1)
                   .arg(rc > 0 ? c / rc : 0, 7, 'f', 1)
                   .arg(r.note);
    }
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());
    hf::PinLocalTimeZone();  // as the programs do
    QCoreApplication app(argc, argv);
    hf::WireStoreEvents();
    QTextStream out(stdout);
    QString location = home.filePath(QStringLiteral("Horaflux.mdb"));
    int years = 10, runs = 7, seed = 7, accounts = 1000;
    const QStringList args = app.arguments();
    // Every option needs a value. An unknown word or a missing value prints the usage and exits
    // with 2. --years is clamped to 1–30 and --accounts to 1–9999.
    for (int i = 1; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--odbc") && hasValue)
            location = args[++i];
        else if (args[i] == QLatin1String("--years") && hasValue)
            years = std::clamp(args[++i].toInt(), 1, 30);
        else if (args[i] == QLatin1String("--runs") && hasValue)
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--seed") && hasValue)
            seed = args[++i].toInt();
        else if (args[i] == QLatin1String("--accounts") && hasValue)
            accounts = std::clamp(args[++i].toInt(), 1, 9999);
        else {
            out << "usage: horaflux_bench [--odbc \"ODBC;...\"] [--runs N] [--years N] [--seed S] [--accounts N]\n";
            return 2;
        }
    }
    // "Now" in January after the last year, so the data ends with a complete December.
    Clock::setNow(QDateTime(QDate(2025, 1, 15), QTime(12, 0)));

    Bench bench(location, runs, years, seed, accounts);
    const bool server = location.contains(QLatin1String("ODBC;"), Qt::CaseInsensitive);
    out << "back end: " << (server ? "database server over ODBC" : "SQLCipher file") << "\n";
    out.flush();
    // Preparation failure exits with 1 before any timing.
    if (!bench.prepare(out)) {
        out << "cannot prepare the database\n";
        return 1;
    }
    bench.runAll(out);
    // Exit code 3 means the figures ran but a balance differed between runs or an added entry was
    // missing.
    if (!bench.consistent()) {
        out << "the balance differed between runs, or an added entry was not found\n";
        return 3;
    }
    return 0;
}
