// Per-person mode against the shared role on the same data: a month's summary and the
// overtime balance, computed afresh (no stored summaries), on a PostgreSQL test server.
//
//   eval "$(bash scripts/pg-test-server.sh)"
//   build/bench/server_bench [--users N] [--years N] [--runs N]
//
// It makes a database of its own on that server, fills it as the shared role, measures,
// sets up per-person mode with the superuser over the server's socket, gives the first
// profile a login role and measures again as that person.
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

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

using namespace hf;

namespace {

QString withPart(QString connect, const char* key, const QString& value) {
    const QRegularExpression re(QStringLiteral("(^|;)\\s*%1\\s*=[^;]*").arg(QLatin1String(key)), QRegularExpression::CaseInsensitiveOption);
    if (connect.contains(re))
        connect.replace(re, QStringLiteral("\\1%1=%2").arg(QLatin1String(key), value));
    else
        connect += QStringLiteral(";%1=%2").arg(QLatin1String(key), value);
    return connect;
}

std::unique_ptr<clsDatabase> open(const QString& location) {
    auto db = std::make_unique<clsDatabase>();
    db->RememberLocation(false);
    db->SetDatabasePath(location);
    return db;
}

struct Figures {
    bench::Timing summary;   // twelve months' summaries
    bench::Timing balance;   // the balance at the end of the year
};

Figures measure(const QString& location, const QString& user, int year, int runs) {
    Figures f;
    std::unique_ptr<clsDatabase> db = open(location);
    auto fresh = [&] {
        db->ExecSQL(QStringLiteral("DELETE FROM Zusammenfassung WHERE Anwender='%1'").arg(clsDatabase::quote(user)));
        db->ClearSummary();
        ClearHolidayCalendarCache();
    };
    f.summary = bench::Median(runs, [&] {
        fresh();
        clsCurUser u;
        u.Init(*db, user);
        for (int m = 1; m <= 12; ++m)
            db->GetSummary(u, m, year);
    });
    f.balance = bench::Median(runs, [&] {
        fresh();
        clsCurUser u;
        u.Init(*db, user);
        db->GetUeberstundenBis(u, 12, year, true);
    });
    return f;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    hf::PinLocalTimeZone();   // as the programs do
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    int users = 20, years = 3, runs = 7;
    const QStringList args = app.arguments();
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
    QString admin = withPart(withPart(base, "SERVER", socket + QStringLiteral("/data")), "UID", QStringLiteral("postgres"));
    admin.remove(QRegularExpression(QStringLiteral(";\\s*PWD=[^;]*"), QRegularExpression::CaseInsensitiveOption));
    {
        auto e = MakeOdbcEngine();
        if (e->open(admin.mid(admin.indexOf(QLatin1String("ODBC;")) + 5), {}, false)
            || e->execute(QStringLiteral("CREATE DATABASE %1 OWNER horaflux").arg(name))) {
            out << "server_bench: cannot create the database\n";
            return 1;
        }
    }
    const QString shared = withPart(base, "DATABASE", name);
    admin = withPart(admin, "DATABASE", name);

    Clock::setNow(QDateTime(QDate(2025, 1, 15), QTime(12, 0)));
    const int year = 2024;
    QString user;
    {
        std::unique_ptr<clsDatabase> db = open(shared);
        const cli::DemoReport rep = cli::FillDemoData(*db, {users, years, 7}, Clock::today());
        if (!rep.ok || rep.users.isEmpty()) {
            out << "server_bench: the demo data was not written\n";
            return 1;
        }
        user = rep.users.first();
        db->SetUserRights(user, 2);
    }
    const Figures before = measure(shared, user, year, runs);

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
    const Figures after = measure(withPart(withPart(shared, "UID", role), "PWD", QStringLiteral("bench")), user, year, runs);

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

    auto e = MakeOdbcEngine();
    const QString server = withPart(admin, "DATABASE", QStringLiteral("postgres"));
    if (!e->open(server.mid(server.indexOf(QLatin1String("ODBC;")) + 5), {}, false)) {
        e->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        const server::Names n = server::NamesFor(name, QStringLiteral("public"));
        e->execute(QStringLiteral("DROP ROLE IF EXISTS %1, %2, %3").arg(server::QuoteIdent(role), server::QuoteIdent(n.owner),
                                                                       server::QuoteIdent(n.people)));
    }
    return 0;
}
