// The overtime balance at the end of ten years of a heavy user's entries, from a cold
// cache, against one grouped SQL query over the same rows.
//
//   balance_bench [--odbc "ODBC;..."] [--years N] [--runs N]
//
// Without --odbc it works on a fresh SQLCipher file in a temporary folder.
#include "accounting/clsCurUser.h"
#include "services/Clock.h"
#include "store/clsDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace hf;

namespace {

const QString kUser = QStringLiteral("heavy");

// Rewrites the heavy user's data from scratch inside one transaction. Its entries, stored
// summaries, rules and defaults are deleted first, so repeated runs against the same server
// database start from the same rows. It returns false at the first failed insert, leaving the work
// uncommitted. On success *entries receives the number of Status rows written.
bool fill(clsDatabase& db, int firstYear, int years, int* entries) {
    // The pause is written as a time of day on a fixed base date, so pause(10) formats 00:10 on
    // that date.
    const auto pause = [&](int minutes) { return db.formatDate(QDateTime(QDate(1899, 12, 30), QTime(0, minutes))); };
    // Every delete and insert below runs in this transaction, and an early return leaves it
    // uncommitted.
    Transaction tx(db);
    db.ExecSQL(QStringLiteral("DELETE FROM Status WHERE Anwender='heavy'"));
    db.ExecSQL(QStringLiteral("DELETE FROM Zusammenfassung WHERE Anwender='heavy'"));
    db.ExecSQL(QStringLiteral("DELETE FROM Regeln WHERE Anwender='heavy'"));
    db.ExecSQL(QStringLiteral("DELETE FROM Vorgaben WHERE Anwender='heavy'"));
    // 40 weekly hours over 5 days give 8 hours a working day, the span the vacation and sick
    // entries below cover (8:00 to 16:00).
    db.ExecSQL(QStringLiteral("INSERT INTO Regeln (Anwender, Wochenstunden, Wochentage, Jahresurlaub, Fahrtzeitanrechung, "
                              "Bundesland, MaxUeberstunden, KeyUeberstunden) VALUES ('heavy', 40, 5, 30, 50, 0, 40, 'C')"));
    // The defaults start the user with RestUrlaub 5 and RestUeberstunden 12.5.
    db.ExecSQL(QStringLiteral("INSERT INTO Vorgaben (Anwender, Name, RestUrlaub, RestUeberstunden, Krank) "
                              "VALUES ('heavy', 'Heavy User', 5, 12.5, 0)"));
    // Four intervals a working day; every 23rd day vacation, every 61st sick, every 7th
    // with drive time in the afternoon.
    int n = 0, dayNo = 0;
    // n counts each insert tried, even a failed one. The project cycles P0 to P4 by dayNo, so
    // working day 12 goes to P2. A null kind writes SQL null into Spezial; otherwise it writes the
    // quoted letter.
    const auto add = [&](const QDate& d, QTime from, QTime to, const char* kind, int pauseMinutes) {
        const QString k = kind ? QLatin1Char('\'') + QString::fromUtf8(kind) + QLatin1Char('\'') : QStringLiteral("null");
        ++n;
        return db.ExecSQL(QStringLiteral("INSERT INTO Status (Anwender, Angemeldet, Abgemeldet, Projekt, Spezial, Pause) "
                                         "VALUES ('heavy', ") +
                          db.formatDate(QDateTime(d, from)) + QStringLiteral(", ") + db.formatDate(QDateTime(d, to)) +
                          QStringLiteral(", 'P") + QString::number(dayNo % 5) + QStringLiteral("', ") + k +
                          QStringLiteral(", ") + pause(pauseMinutes) + QLatin1Char(')'));
    };
    // Walks every calendar day from 1 January of firstYear; with firstYear 2011 and 10 years the
    // loop stops at 2021-01-01.
    for (QDate d(firstYear, 1, 1); d.year() < firstYear + years; d = d.addDays(1)) {
        // Saturdays and Sundays (dayOfWeek 6 and 7) get no rows and do not advance dayNo.
        if (d.dayOfWeek() > 5)
            continue;
        // dayNo counts working days from 1, so the 23/61/7 rules below pick working days, not
        // calendar days.
        ++dayNo;
        // A regular day for dayNo 14 is 7:34–10:00, 10:15–12:30 with a 10-minute pause,
        // 13:00–15:00 marked F (14 % 7 == 0), and 15:15–16:54.
        bool ok;
        // The vacation test runs first, so a day divisible by both 23 and 61 (day 1403) becomes
        // vacation, not sick leave.
        if (dayNo % 23 == 0)
            ok = add(d, QTime(8, 0), QTime(16, 0), "U", 0);
        else if (dayNo % 61 == 0)
            ok = add(d, QTime(8, 0), QTime(16, 0), "K", 0);
        else
            ok = add(d, QTime(7, 30 + dayNo % 10), QTime(10, 0), nullptr, 0) &&
                 add(d, QTime(10, 15), QTime(12, 30), nullptr, 10) &&
                 add(d, QTime(13, 0), QTime(15, 0), dayNo % 7 == 0 ? "F" : nullptr, 0) &&
                 add(d, QTime(15, 15), QTime(16, 50 + dayNo % 10), nullptr, 0);
        // The && chain stops a regular day at its first failed insert, and any failure abandons
        // the whole fill.
        if (!ok)
            return false;
    }
    *entries = n;
    // *entries is set before the commit, so it holds the count even when the commit fails and
    // false is returned.
    return tx.commit();
}

// Elapsed time of a running timer, in milliseconds with fractional nanoseconds.
double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Takes the vector by value, so sorting leaves the caller's samples untouched. For even sizes it
// returns the upper middle; four samples give the third smallest. The vector must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // The temporary folder holds the config and data locations and the default SQLCipher file, and
    // all of it is removed when home is destroyed at the end of main.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    QString location = home.filePath(QStringLiteral("Horaflux.mdb"));
    int years = 10, runs = 5;
    const QStringList args = app.arguments();
    // Options are read as pairs; i + 1 < size keeps the value lookup in range, so a trailing
    // option without a value is ignored and unknown words are skipped. --runs is at least 1, so
    // firstBalance always gets a sample.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--odbc"))
            location = args[++i];
        else if (args[i] == QLatin1String("--years"))
            years = args[++i].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[++i].toInt());
    }
    // With the default 10 years the data spans 2011 to 2020, and "now" becomes 15 June 2021, after
    // the last December.
    const int firstYear = 2011, lastYear = firstYear + years - 1;
    Clock::setNow(QDateTime(QDate(lastYear + 1, 6, 15), QTime(12, 0)));
    QTextStream out(stdout);

    int entries = 0;
    {
        // The fill uses its own connection, destroyed at the closing brace, so the first timed run
        // opens the store afresh.
        clsDatabase db;
        db.SetDatabasePath(location);
        if (!db.isConnected() || !fill(db, firstYear, years, &entries)) {
            out << "cannot prepare the database at " << location << "\n";
            return 1;
        }
    }
    out << "back end: " << (location.contains(QLatin1String("ODBC;")) ? "PostgreSQL (ODBC)" : "SQLCipher file") << "\n"
        << "entries:  " << entries << " in " << years << " years\n";

    std::vector<double> open, firstBalance, coldBalance, reference, monthly, oneMonth;
    double balance = 0, firstValue = 0, check = 0;
    // Run 0's balance time goes into firstBalance and the rest into coldBalance. With --runs 1,
    // coldBalance stays empty and its output lines are skipped.
    for (int run = 0; run < runs; ++run) {
        // The first run starts without stored months; later runs find them stored.
        QElapsedTimer t;
        t.start();
        clsDatabase db;
        db.SetDatabasePath(location);
        // Opening time spans construction and SetDatabasePath; user setup stays outside it, as the
        // timer restarts afterwards.
        open.push_back(ms(t));
        clsCurUser user;
        user.Init(db, kUser);

        t.restart();
        balance = db.GetUeberstundenBis(user, 12, lastYear, true);
        (run == 0 ? firstBalance : coldBalance).push_back(ms(t));
        if (run == 0)
            firstValue = balance;

        // Reference: the same rows summed by one grouped query.
        t.restart();
        // The reference has no date bound. It reads a column named Summe, which the sqlWorktime24
        // expression must supply for each Spezial group.
        ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT Spezial, ") + db.sqlWorktime24() +
                                      QStringLiteral(", count(*) AS Anzahl FROM Status WHERE Anwender='heavy' "
                                                     "GROUP BY Spezial"));
        double sum = 0;
        for (; rs && !rs->isEOF(); rs->MoveNext())
            sum += rs->Fields(QStringLiteral("Summe")).toDouble();
        reference.push_back(ms(t));
        // Only the last run's sum is printed, beside the balance for comparison.
        check = sum;

        t.restart();
        // The result is discarded; only the time of the grouped per-month sums counts.
        db.GetMonthlySumsRange(kUser, 1, firstYear, 12, lastYear);
        monthly.push_back(ms(t));

        // One month of the last year on its own, from a cold cache (it needs the earlier
        // Decembers for the vacation carried over).
        clsDatabase fresh;
        fresh.SetDatabasePath(location);
        clsCurUser again;
        again.Init(fresh, kUser);
        // As with the balance, opening and Init stay outside the measured span.
        t.restart();
        fresh.GetSummary(again, 6, lastYear);
        oneMonth.push_back(ms(t));
    }
    const double ref = median(reference);
    out << "balance at the end of 12/" << lastYear << ": " << balance << " h (first run " << firstValue << " h)\n"
        << "opening the store:              " << median(open) << " ms\n"
        << "balance, cold cache, no stored months (first run): " << firstBalance.front() << " ms\n";
    if (!coldBalance.empty())
        out << "balance, cold cache, months stored (median of " << coldBalance.size()
            << "): " << median(coldBalance) << " ms\n";
    out << "one month's summary, cold cache (median): " << median(oneMonth) << " ms\n";
    out << "reference, one grouped query (median): " << ref << " ms (" << check << " h)\n"
        << "the months' sums, one grouped query (median): " << median(monthly) << " ms\n"
        << "ratio first run / reference: " << firstBalance.front() / ref << "\n";
    if (!coldBalance.empty())
        out << "ratio cold / reference:      " << median(coldBalance) / ref << "\n";
    // Exit code 2 when the last run's balance is not exactly equal to the first run's, that is,
    // when stored months change the figure.
    return firstValue == balance ? 0 : 2;
}
