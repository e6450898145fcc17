// SPDX-License-Identifier: GPL-3.0-or-later
// The working-time check of a heavy user's year against that user's month summary: the
// check must cost less than the summary a user opens every day.
//
//   worktime_bench [--odbc "ODBC;..."] [--runs N] [--years N] [--seed S]
//
// The data is the one of `hfctl demo --users 1 --years N --seed S` (10 years by default)
// with "now" in mid-January after the last year. Without --odbc it works on a fresh
// SQLCipher file in a temporary folder; a server database must be a throwaway one (the
// demo user is rewritten).
#include "BenchTiming.h"
#include "DemoData.h"

#include "accounting/clsCurUser.h"
#include "holidays/modHolidays.h"
#include "services/Clock.h"
#include "services/LocalTimeZone.h"
#include "store/clsDatabase.h"
#include "worktime/WorkTimeSource.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

using namespace hf;

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());
    PinLocalTimeZone();
    QCoreApplication app(argc, argv);
    hf::WireStoreEvents();
    QTextStream out(stdout);
    QString location = home.filePath(QStringLiteral("Horaflux.mdb"));
    int years = 10, runs = 7, seed = 7;
    const QStringList args = app.arguments();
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
        else {
            out << "usage: worktime_bench [--odbc \"ODBC;...\"] [--runs N] [--years N] [--seed S]\n";
            return 2;
        }
    }
    Clock::setNow(QDateTime(QDate(2025, 1, 15), QTime(12, 0)));
    const int lastYear = Clock::today().year() - 1;

    cli::DemoOptions o;
    o.users = 1;
    o.years = years;
    o.seed = seed;
    const QString user = cli::PlanDemoData(o, QDate(lastYear, 12, 31), {}, nullptr, nullptr).users.value(0).login;
    auto open = [&] {
        auto db = std::make_unique<clsDatabase>();
        db->SetDatabasePath(location);
        return db;
    };
    {
        std::unique_ptr<clsDatabase> db = open();
        if (!db->isConnected())
            return 1;
        db->deleteUser(user);
        const cli::DemoReport rep = cli::FillDemoData(*db, o, Clock::today());
        if (!rep.ok)
            return 1;
        out << "data:    " << rep.entries << " entries of " << user << ", " << lastYear - years + 1 << "-01 to " << lastYear
            << "-12\n";
        clsCurUser u;
        u.Init(*db, user);
        db->GetUeberstundenBis(u, 12, lastYear, true);   // the months stored, as after any earlier use
    }

    int findings = -1;
    const QDate from(lastYear, 1, 1), to(lastYear, 12, 31);
    const bench::Timing check = bench::Median(runs, [&] {
        std::unique_ptr<clsDatabase> db = open();
        ClearHolidayCalendarCache();
        clsCurUser u;
        u.Init(*db, user);
        const worktime::ProfileCheck c =
            worktime::CheckProfile(*db, u, worktime::ReadWorkTimeRules(worktime::WorkTimeRulesPath()), from, to);
        findings = c.error == worktime::ProfileCheck::Error::None ? int(c.findings.size()) : -1;
    });
    const bench::Timing summary = bench::Median(runs, [&] {
        std::unique_ptr<clsDatabase> db = open();
        ClearHolidayCalendarCache();
        clsCurUser u;
        u.Init(*db, user);
        db->GetSummary(u, 6, lastYear);
    });
    const bench::Timing open_ = bench::Median(runs, [&] { open(); });
    if (findings < 0) {
        out << "the check failed\n";
        return 1;
    }
    out << "check of " << lastYear << " (" << findings << " findings), with opening: wall "
        << QString::number(check.wall, 'f', 2) << " ms, cpu " << QString::number(check.cpu, 'f', 2) << " ms\n";
    out << "month summary 6/" << lastYear << ", with opening:        wall " << QString::number(summary.wall, 'f', 2)
        << " ms, cpu " << QString::number(summary.cpu, 'f', 2) << " ms\n";
    out << "opening alone:                                  wall " << QString::number(open_.wall, 'f', 2) << " ms, cpu "
        << QString::number(open_.cpu, 'f', 2) << " ms\n";
    // On a file the process's CPU time is the whole cost and the steadier figure; on a
    // server the server's share only shows in wall time.
    const bool server = location.contains(QLatin1String("ODBC;"), Qt::CaseInsensitive);
    const double bench::Timing::*field = server ? &bench::Timing::wall : &bench::Timing::cpu;
    const double c = check.*field - open_.*field, s = summary.*field - open_.*field;
    out << "without opening, " << (server ? "wall" : "cpu") << ": check " << QString::number(c, 'f', 2) << " ms, summary "
        << QString::number(s, 'f', 2) << " ms, ratio " << QString::number(s > 0 ? c / s : 0, 'f', 2) << "\n";
    return c < s ? 0 : 3;
}
