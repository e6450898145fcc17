// SPDX-License-Identifier: GPL-3.0-or-later
// Per-person mode against the shared role on the same data: a month's summary and the
// overtime balance, computed afresh (no stored summaries), on a PostgreSQL test server.
//
//   eval "$(bash scripts/pg-test-server.sh)"
//   build/bench/server_bench [--users N] [--years N] [--runs N] [--keep]
//
// It makes two databases on that server with the same data, sets up per-person mode in
// one with the superuser over the server's socket, gives the first profile a login role
// there, and times the shared role on the first against that person on the second, runs
// interleaved.
#include "DemoData.h"
#include "BenchTiming.h"

#include "accounting/clsCurUser.h"
#include "holidays/modHolidays.h"
#include "services/LocalTimeZone.h"
#include "services/Clock.h"
#include "services/Identity.h"
#include "store/ServerSetup.h"
#include "store/clsDatabase.h"
#include "store/engines/Engine.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

using namespace hf;

namespace {

std::unique_ptr<clsDatabase> open(const QString& location) {
    auto db = std::make_unique<clsDatabase>();
    db->RememberLocation(false);
    db->SetDatabasePath(location);
    return db;
}

struct Figures {
    bench::Timing summary;   // twelve months' summaries
    bench::Timing balance;   // the balance at the end of the year
    bench::Timing stored;    // the same with the months stored (nothing written)
};

// One store per mode, the runs interleaved, so a busy machine weighs on both alike.
std::pair<Figures, Figures> measure(const QString& shared, const QString& person, const QString& user, int year, int runs) {
    std::unique_ptr<clsDatabase> dbs[2] = {open(shared), open(person)};
    QList<double> wall[2][3], cpu[2][3];
    auto timed = [&](int mode, int what, const std::function<void()>& f) {
        clsDatabase& db = *dbs[mode];
        if (what < 2)
            db.ExecSQL(QStringLiteral("DELETE FROM Zusammenfassung WHERE Anwender='%1'").arg(clsDatabase::quote(user)));
        db.ClearSummary();
        ClearHolidayCalendarCache();
        QElapsedTimer t;
        const double c0 = bench::CpuNowMs();
        t.start();
        f();
        wall[mode][what] << t.nsecsElapsed() / 1e6;
        cpu[mode][what] << bench::CpuNowMs() - c0;
    };
    for (int i = 0; i < runs; ++i)
        for (int mode : {0, 1}) {
            clsDatabase& db = *dbs[mode];
            timed(mode, 0, [&] {
                clsCurUser u;
                u.Init(db, user);
                for (int m = 1; m <= 12; ++m)
                    db.GetSummary(u, m, year);
            });
            timed(mode, 1, [&] {
                clsCurUser u;
                u.Init(db, user);
                db.GetUeberstundenBis(u, 12, year, true);
            });
            timed(mode, 2, [&] {   // right after the one above: its months are stored
                clsCurUser u;
                u.Init(db, user);
                db.GetUeberstundenBis(u, 12, year, true);
            });
        }
    auto median = [](QList<double> v) {
        std::sort(v.begin(), v.end());
        return v.at(v.size() / 2);
    };
    Figures f[2];
    for (int mode : {0, 1}) {
        f[mode].summary = {median(wall[mode][0]), median(cpu[mode][0])};
        f[mode].balance = {median(wall[mode][1]), median(cpu[mode][1])};
        f[mode].stored = {median(wall[mode][2]), median(cpu[mode][2])};
    }
    return {f[0], f[1]};
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    hf::PinLocalTimeZone();   // as the programs do
    QCoreApplication app(argc, argv);
    hf::WireStoreEvents();
    QTextStream out(stdout);
    int users = 20, years = 3, runs = 7;
    bool keep = false;   // leaves the databases for a look at the server's side
    QStringList args = app.arguments();
    if (args.removeAll(QStringLiteral("--keep")) > 0)
        keep = true;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--users"))
            users = std::clamp(args[i + 1].toInt(), 1, 500);
        else if (args[i] == QLatin1String("--years"))
            years = std::clamp(args[i + 1].toInt(), 1, 30);
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    }
    const QString base = qEnvironmentVariable("HORAFLUX_TEST_ODBC");
    const QString socket = qEnvironmentVariable("HORAFLUX_PG_DIR");
    if (base.isEmpty() || socket.isEmpty()) {
        out << "server_bench: start the test server first: eval \"$(bash scripts/pg-test-server.sh)\"\n";
        return 2;
    }
    const QString name = QStringLiteral("hfbench_%1").arg(QCoreApplication::applicationPid());
    const QString names[2] = {name + QStringLiteral("_shared"), name};
    QString admin = server::WithConnectPart(server::WithConnectPart(base, "SERVER", socket + QStringLiteral("/data")), "UID", QStringLiteral("postgres"));
    admin.remove(QRegularExpression(QStringLiteral(";\\s*PWD=[^;]*"), QRegularExpression::CaseInsensitiveOption));
    for (const QString& n : names) {
        auto e = MakeOdbcEngine();
        if (e->open(admin.mid(admin.indexOf(QLatin1String("ODBC;")) + 5), {}, false)
            || e->execute(QStringLiteral("CREATE DATABASE %1 OWNER horaflux").arg(n))) {
            out << "server_bench: cannot create the database\n";
            return 1;
        }
    }
    Clock::setNow(QDateTime(QDate(2025, 1, 15), QTime(12, 0)));
    const int year = 2024;
    QString user;
    for (const QString& n : names) {   // the same data in both: the plan is fixed by the seed
        std::unique_ptr<clsDatabase> db = open(server::WithConnectPart(base, "DATABASE", n));
        const cli::DemoReport rep = cli::FillDemoData(*db, {users, years, 7}, Clock::today());
        if (!rep.ok || rep.users.isEmpty()) {
            out << "server_bench: the demo data was not written\n";
            return 1;
        }
        user = rep.users.first();
        db->SetUserRights(user, 2);
        // Both with their planner statistics, not whichever the autovacuum reached first.
        db->ExecSQL(QStringLiteral("ANALYZE"));
    }
    const QString shared = server::WithConnectPart(base, "DATABASE", names[0]);
    admin = server::WithConnectPart(admin, "DATABASE", name);
    const QString role = QStringLiteral("%1_person").arg(name);
    {
        std::unique_ptr<clsDatabase> db = open(admin);
        const server::Outcome setup = server::RunSetup(*db);
        const server::Outcome person = setup.ok ? server::AddPerson(*db, role, user) : setup;
        const server::Outcome pw = person.ok ? server::SetPassword(*db, role, QStringLiteral("bench")) : person;
        if (!pw.ok) {
            out << "server_bench: per-person mode was not set up: " << pw.error << "\n";
            return 1;
        }
    }
    const auto [before, after] =
        measure(shared, server::WithConnectPart(server::WithConnectPart(server::WithConnectPart(base, "DATABASE", name), "UID", role), "PWD", QStringLiteral("bench")), user,
                year, runs);

    out << QStringLiteral("%1 profiles, %2 years; %3, %4 runs (median wall / cpu ms)\n").arg(users).arg(years).arg(user).arg(runs);
    auto row = [&](const char* what, const bench::Timing& a, const bench::Timing& b) {
        out << QStringLiteral("%1  shared %2 / %3   per-person %4 / %5   ratio %6\n")
                   .arg(QString::fromLatin1(what).leftJustified(24))
                   .arg(a.wall, 0, 'f', 1)
                   .arg(a.cpu, 0, 'f', 1)
                   .arg(b.wall, 0, 'f', 1)
                   .arg(b.cpu, 0, 'f', 1)
                   .arg(b.wall / a.wall, 0, 'f', 2);
    };
    row("12 month summaries", before.summary, after.summary);
    row("balance at year's end", before.balance, after.balance);
    row("the same, months stored", before.stored, after.stored);

    if (keep) {
        out << QStringLiteral("kept: databases %1 (shared role) and %2 (person %3, password bench)\n").arg(names[0], name, role);
        return 0;
    }
    auto e = MakeOdbcEngine();
    const QString server = server::WithConnectPart(admin, "DATABASE", QStringLiteral("postgres"));
    if (!e->open(server.mid(server.indexOf(QLatin1String("ODBC;")) + 5), {}, false)) {
        for (const QString& n : names)
            e->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(n));
        const server::Names n = server::NamesFor(name, QStringLiteral("public"));
        e->execute(QStringLiteral("DROP ROLE IF EXISTS %1, %2, %3").arg(server::QuoteIdent(role), server::QuoteIdent(n.owner),
                                                                       server::QuoteIdent(n.people)));
    }
    return 0;
}
