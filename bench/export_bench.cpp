// SPDX-License-Identifier: GPL-3.0-or-later
// Exports against their targets: any month in any format within 200 ms, a year's filter
// within 1 s. One heavy user (hfctl demo's data, one year), and a month of 200 entries.
#include "DemoData.h"
#include "accounting/clsCurUser.h"
#include "exports/ReportSource.h"
#include "exports/clsCSVExport.h"
#include "exports/clsExcelExport.h"
#include "exports/PrintedReport.h"
#include "exports/clsHTMLExport.h"
#include "exports/render/ReportDocument.h"
#include "services/Clock.h"
#include "store/clsDatabase.h"
#include "services/LocalTimeZone.h"
#include "BenchTiming.h"
#include "session/Session.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <ctime>
#include <functional>

using namespace hf;

namespace {

using bench::Timing;

QString column(const Timing& t) {
    return (QString::number(t.wall, 'f', 1) + QStringLiteral(" / ") + QString::number(t.cpu, 'f', 1)).rightJustified(22);
}

// 200 entries in March 2025: ten a working day (21 days) but the last days fewer.
bool fillMonth(clsDatabase& db, const QString& user) {
    // All 200 inserts share one transaction; an early false return leaves them uncommitted.
    Transaction tx(db);
    int n = 0;
    // March 2025 has 21 working days. n reaches 200 on 28 March, the 20th, so 31 March gets no
    // entries.
    for (QDate d(2025, 3, 1); d.month() == 3 && n < 200; d = d.addDays(1)) {
        if (d.dayOfWeek() > 5)
            continue;
        for (int i = 0; i < 10 && n < 200; ++i, ++n) {
            // Entries start every 50 minutes from 7:00 and last 45. i = 9 starts at 14:30 and ends
            // at 15:15, so a day's entries never overlap.
            const QDateTime start(d, QTime(7, 0).addSecs(i * 50 * 60));
            if (!db.ExecSQL(QStringLiteral("INSERT INTO Status (Anwender, Angemeldet, Abgemeldet, Projekt, Bemerkung, Pause) VALUES ('")
                            + clsDatabase::quote(user) + QStringLiteral("', ") + db.formatDate(start) + QStringLiteral(", ")
                            + db.formatDate(start.addSecs(45 * 60)) + QStringLiteral(", 'P-") + QString::number(i % 4)
                            + QStringLiteral("', 'Eintrag ") + QString::number(n) + QStringLiteral("', ")
                            + db.formatDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0))) + QLatin1Char(')')))
                return false;
        }
    }
    // Succeeds only when all 200 rows were written and committed.
    return tx.commit() && n == 200;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());
    // The offscreen platform lets QGuiApplication start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    hf::PinLocalTimeZone();  // as the programs do
    QGuiApplication app(argc, argv);
    hf::WireStoreEvents();
    QTextStream out(stdout);
    const int runs = 7;
    // "Now" lies in April 2025, after the filled March.
    Clock::setNow(QDateTime(QDate(2025, 4, 15), QTime(12, 0)));

    clsDatabase db;
    db.SetDatabasePath(home.filePath(QStringLiteral("Horaflux.mdb")));
    if (!db.isConnected())
        return 1;
    cli::DemoOptions o;
    o.users = 1;
    o.years = 1;
    o.seed = 7;
    const cli::DemoReport demo = cli::FillDemoData(db, o, QDate(2025, 1, 15));
    if (!demo.ok || !fillMonth(db, demo.users.value(0)))
        return 1;
    clsCurUser user;
    user.Init(db, demo.users.value(0));
    out << "data: " << demo.entries << " entries of " << user.User() << " in 2024, 200 in March 2025\n";

    exports::WorkListOptions options;
    options.clockUnits = false;
    exports::ReportFilter year;
    year.from = QDate(2024, 1, 1);
    year.to = QDate(2024, 12, 31);
    const QDate today = Clock::today();
    const QString target = home.filePath(QStringLiteral("out"));

    // Each run: the description from the store (cached summaries dropped), then the file.
    auto month = [&] {
        // Dropping the cached summaries on each call makes every run compute the month from the
        // store instead of reusing the previous run's result.
        db.ClearSummary();
        return exports::BuildMonthReport(db, user, 3, 2025, options, today);
    };
    auto filter = [&] {
        db.ClearSummary();
        return exports::BuildFilterReport(db, user, year, options, today);
    };
    out << "format   month of 200 entries (ms)   filter over 2024 (ms)   [wall / cpu]\n";
    const exports::clsHTMLExport html;
    const exports::clsCSVExport csv;
    const exports::clsExcelExport xlsx;
    struct Row {
        const char* name;
        std::function<void()> month, filter;
    };
    // "describe" times the description alone, and each format's row times description plus file.
    // The difference is the cost of writing. CSV receives only the description's table.
    const Row rows[] = {
        {"describe", [&] { month(); }, [&] { filter(); }},
        {"html", [&] { (void)html.ExportMonthTo(target + QStringLiteral(".html"), month()); },
         [&] { (void)html.ExportMonthTo(target + QStringLiteral(".html"), filter()); }},
        {"csv", [&] { (void)csv.ExportMonthTo(target + QStringLiteral(".csv"), month().table); },
         [&] { (void)csv.ExportMonthTo(target + QStringLiteral(".csv"), filter().table); }},
        {"xlsx", [&] { (void)xlsx.ExportMonthTo(target + QStringLiteral(".xlsx"), month()); },
         [&] { (void)xlsx.ExportMonthTo(target + QStringLiteral(".xlsx"), filter()); }},
        {"pdf", [&] { (void)exports::WritePdf(exports::BuildPrintedReport(month()), target + QStringLiteral(".pdf")); },
         [&] { (void)exports::WritePdf(exports::BuildPrintedReport(filter()), target + QStringLiteral(".pdf")); }},
    };
    // Each cell is a median of 7 runs, and each run overwrites the same target file.
    for (const Row& r : rows)
        out << QString::fromLatin1(r.name).leftJustified(9) << column(bench::Median(runs, r.month)) << column(bench::Median(runs, r.filter))
            << "\n";
    return 0;
}
