// SPDX-License-Identifier: GPL-3.0-or-later
// The time sheet's analysis for a user with ten years of entries: (a) everything the
// analysis panels and the project list read for the shown month, summaries computed
// afresh; (b) the filter over "all dates" (its entry list and the filter analysis). Each
// beside one grouped query over the same rows through the same connection.
//
//   analysis_bench [--runs N]       SQLCipher file in a temporary folder; also PostgreSQL
//                                   when HORAFLUX_TEST_ODBC is set (scripts/pg-test-server.sh)
#include "DemoData.h"
#include "accounting/clsCurUser.h"
#include "accounting/clsSummary.h"
#include "holidays/modHolidays.h"
#include "services/Clock.h"
#include "store/clsDatabase.h"
#include "timesheet/analysis/FilterAnalysis.h"
#include "timesheet/analysis/Statistic.h"
#include "timesheet/worklist/WorkListRows.h"
#include "services/LocalTimeZone.h"
#include "BenchTiming.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>

using namespace hf;

namespace {

using bench::Timing;

// One grouped query over the user's entries, within [from, to) when both are valid.
int groupedQuery(clsDatabase& db, const QString& user, const QDate& from = {}, const QDate& to = {}) {
    QString sql = QStringLiteral("SELECT Projekt, Spezial, ") + db.sqlWorktime24()
                  + QStringLiteral(", count(*) AS Anzahl FROM Status WHERE Anwender='") + clsDatabase::quote(user) + QLatin1Char('\'');
    if (from.isValid() && to.isValid())
        sql += QStringLiteral(" AND Angemeldet >= ") + db.formatDate(QDateTime(from, QTime(0, 0)))
               + QStringLiteral(" AND Angemeldet < ") + db.formatDate(QDateTime(to, QTime(0, 0)));
    sql += QStringLiteral(" GROUP BY Projekt, Spezial");
    int groups = 0;
    for (ResultSetPtr rs = db.QuerySQL(sql); rs && !rs->isEOF(); rs->MoveNext())
        ++groups;
    return groups;
}

// What the window reads for a month that is not the current one: the month's and
// December's summaries, the project list, the state and the overtime balance both ways.
void analyseMonth(clsDatabase& db, const clsCurUser& user, const QDate& shown) {
    db.ClearSummary();
    const std::shared_ptr<clsSummary> s = db.GetSummary(user, shown.month(), shown.year());
    db.GetWorkInMonthByProject(user.User(), shown.month(), shown.year());
    db.GetSummary(user, 12, shown.year());
    if (s && s->Bundesland() >= 1)
        FindLaenderByID(db, s->Bundesland());
    db.GetUeberstundenBis(user, shown.month(), shown.year(), true);
    db.GetUeberstundenBis(user, shown.month(), shown.year(), false);
}

// The filter as the dialog sets it up for "all dates", then its list as the window reads it
// and the analysis summed from that list.
int filterAllDates(const std::shared_ptr<clsDatabase>& db, const QString& user, bool analysis = true) {
    timesheet::clsSimpleStatistic filter;
    filter.Init(db);
    filter.setUserConstraint(QStringList{user});
    filter.setTimeData(timesheet::Range::None);
    ResultSetPtr rs = filter.GetRecordSet();
    if (!rs)
        return 0;
    const QList<timesheet::EntryRecord> entries = timesheet::EntriesFromResult(*rs);
    if (analysis)
        timesheet::FilterAnalysisRows(entries);
    return int(entries.size());
}

bool run(QTextStream& out, const QString& engine, const QString& location, int runs) {
    auto db = std::make_shared<clsDatabase>();
    db->SetDatabasePath(location);
    if (!db->isConnected()) {
        out << engine << ": cannot open the store\n";
        return false;
    }
    cli::DemoOptions o;
    o.users = 1;
    o.years = 10;
    o.seed = 7;
    const cli::DemoReport demo = cli::FillDemoData(*db, o, Clock::today());
    if (!demo.ok)
        return false;
    clsCurUser user;
    user.Init(*db, demo.users.value(0));
    const QDate shown(2024, 11, 1);
    int rows = 0;
    for (int i = 0; i < 2; ++i) // warm the connection and the file cache
        analyseMonth(*db, user, shown), rows = filterAllDates(db, user.User());
    out << engine << ": " << demo.entries << " entries of " << user.User() << " (2015 to 2024), filter rows " << rows << "\n";

    const Timing month = bench::Median(runs, [&] { analyseMonth(*db, user, shown); });
    const Timing monthRef = bench::Median(runs, [&] { groupedQuery(*db, user.User(), shown, shown.addMonths(1)); });
    // The balance reads every month before the shown one: its rows are the fair measure.
    const Timing monthRefAll = bench::Median(runs, [&] { groupedQuery(*db, user.User(), QDate(1900, 1, 1), shown.addMonths(1)); });
    const Timing list = bench::Median(runs, [&] { filterAllDates(db, user.User(), false); });
    const Timing filter = bench::Median(runs, [&] { filterAllDates(db, user.User()); });
    timesheet::clsSimpleStatistic allDates;
    allDates.Init(db);
    allDates.setUserConstraint(QStringList{user.User()});
    allDates.setTimeData(timesheet::Range::None);
    ResultSetPtr allRows = allDates.GetRecordSet();
    const QList<timesheet::EntryRecord> allEntries = allRows ? timesheet::EntriesFromResult(*allRows) : QList<timesheet::EntryRecord>();
    const Timing analysis = bench::Median(runs, [&] { timesheet::FilterAnalysisRows(allEntries); });
    const Timing filterRef = bench::Median(runs, [&] { groupedQuery(*db, user.User()); });
    auto ms = [](double v) { return QString::number(v, 'f', 1).rightJustified(8); };
    auto line = [&](const char* name, const Timing& op, const Timing& ref) {
        out << "  " << QString::fromLatin1(name).leftJustified(28) << ms(op.wall) << ms(op.cpu) << ms(ref.wall) << ms(ref.cpu)
            << QString::number(op.wall / ref.wall, 'f', 1).rightJustified(8) << "x"
            << QString::number(op.cpu / ref.cpu, 'f', 1).rightJustified(7) << "x\n";
    };
    out << "  operation (ms, median)           wall     cpu  query wall  cpu   x wall  x cpu\n";
    line("analysis of 11/2024", month, monthRef);
    line("  same, rows up to 11/2024", month, monthRefAll);
    line("filter over all dates", filter, filterRef);
    line("  its entry list only", list, filterRef);
    line("  its analysis only", analysis, filterRef);
    return true;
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
    const QStringList args = app.arguments();
    const int at = int(args.indexOf(QStringLiteral("--runs")));
    const int runs = std::max(1, at >= 0 ? args.value(at + 1).toInt() : 7);
    Clock::setNow(QDateTime(QDate(2025, 1, 15), QTime(12, 0)));
    QTextStream out(stdout);
    bool ok = run(out, QStringLiteral("SQLCipher"), home.filePath(QStringLiteral("Horaflux.mdb")), runs);
    out.flush();
    const QString odbc = QString::fromLocal8Bit(qgetenv("HORAFLUX_TEST_ODBC"));
    if (!odbc.isEmpty())
        ok = run(out, QStringLiteral("PostgreSQL"), odbc, runs) && ok;
    return ok ? 0 : 1;
}
