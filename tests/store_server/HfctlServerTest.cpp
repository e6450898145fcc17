// SPDX-License-Identifier: GPL-3.0-or-later
// The same refusals through hfctl, as each person runs it with their own connect string.
#include "HfctlRun.h"
#include "StoreFixture.h"
#include "TestEnvironment.h"
#include "store/ServerSetup.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace hf::test {
namespace {

// Runs hfctl as separate processes: first under the shared role, then after the server set-up, as
// each person with their own login role and password.
TEST(HfctlServer, SharedRoleWarnsThenEachPersonIsHeldToTheirLevel) {
    if (OdbcConnectString().isEmpty() || qEnvironmentVariable("HORAFLUX_PG_DIR").isEmpty())
        GTEST_SKIP() << "no test PostgreSQL (scripts/pg-test-server.sh)";
    ScratchLocation scratch(Backend::PostgreSQL);
    ASSERT_TRUE(scratch.error().isEmpty());
    const QString shared = scratch.location();
    // The administrator's connect string points SERVER at the data directory under HORAFLUX_PG_DIR
    // and logs in as postgres, with any "; PWD=..." part removed case-insensitively.
    QString adminDb = server::WithConnectPart(shared, "SERVER", qEnvironmentVariable("HORAFLUX_PG_DIR") + QStringLiteral("/data"));
    adminDb = server::WithConnectPart(adminDb, "UID", QStringLiteral("postgres"));
    adminDb.remove(QRegularExpression(QStringLiteral(";\\s*PWD=[^;]*"), QRegularExpression::CaseInsensitiveOption));

    // Everything up to the set-up runs over the shared connect string, as every person did before
    // per-person mode.
    ASSERT_EQ(hfctl({QStringLiteral("init")}, shared).exitCode, 0);
    // anna gets level 1 and chef level 3; the refusals below depend on these levels.
    for (const auto& [user, level] : {std::pair{"anna", "1"}, {"chef", "3"}})
        ASSERT_EQ(hfctl({QStringLiteral("user"), QStringLiteral("set"), QString::fromLatin1(user), QStringLiteral("--rights"),
                         QString::fromLatin1(level)},
                        shared)
                      .exitCode,
                  0);
    // An entry for anna in March 2026, written before the set-up, so the month chef closes below
    // is not empty.
    ASSERT_EQ(hfctl({QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("anna"), QStringLiteral("2026-03-02 08:00"),
                     QStringLiteral("2026-03-02 16:00"), QStringLiteral("--force")},
                    shared)
                  .exitCode,
              0);
    // In shared-role mode the first warning of the check must say that anyone can change any
    // record.
    const CliRun check = hfctl({QStringLiteral("--json"), QStringLiteral("db"), QStringLiteral("check")}, shared);
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_TRUE(check.json().value(QStringLiteral("Warnings")).toArray().first().toString().contains(QStringLiteral("change any record")))
        << check.out.toStdString();

    // The set-up runs twice and must succeed both times, so a second run over an already set-up
    // server is expected to work.
    for (int run = 0; run < 2; ++run) {
        const CliRun setup = hfctl({QStringLiteral("server"), QStringLiteral("setup")}, adminDb);
        ASSERT_EQ(setup.exitCode, 0) << setup.err.toStdString();
    }
    // Roles belong to the whole cluster, so each run uses a random prefix, and the trail is
    // filtered by it later.
    const QString tag = QStringLiteral("c%1").arg(QRandomGenerator::global()->bounded(100000000));
    QMap<QString, QString> as;
    for (const char* who : {"anna", "chef"}) {
        const QString role = tag + QLatin1Char('_') + QLatin1String(who);
        const CliRun person = hfctl({QStringLiteral("server"), QStringLiteral("person"), role, QStringLiteral("--profile"),
                                     QString::fromLatin1(who)},
                                    adminDb);
        ASSERT_EQ(person.exitCode, 0) << person.err.toStdString();
        clsDatabase admin;
        admin.RememberLocation(false);
        admin.SetDatabasePath(adminDb);
        // The password holds a semicolon, so the person's connect string wraps it in braces;
        // without them the semicolon would end the PWD part.
        ASSERT_TRUE(server::SetPassword(admin, role, QStringLiteral("pw;") + QLatin1String(who)).ok);
        as[QString::fromLatin1(who)] = server::WithConnectPart(server::WithConnectPart(shared, "UID", role), "PWD", QStringLiteral("{pw;%1}").arg(QLatin1String(who)));
    }

    // One hfctl call: whose connect string it uses, its arguments, the exit code expected and,
    // optionally, a pattern the refusal's error text must match.
    struct Case {
        const char* who;
        QStringList args;
        int exitCode;
        const char* says = "";   // in the message of a refusal, in either language
    };
    // Order matters: chef closes March first so anna's March entry is refused, anna's April entry
    // succeeds, and chef reopens March last.
    const Case cases[] = {
        {"chef", {QStringLiteral("month"), QStringLiteral("close"), QStringLiteral("anna"), QStringLiteral("2026-03")}, 0},
        {"anna", {QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("anna"), QStringLiteral("2026-03-03 08:00"),
                  QStringLiteral("2026-03-03 16:00"), QStringLiteral("--force")}, 1, "2026 (is closed|ist abgeschlossen)"},
        {"anna", {QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("chef"), QStringLiteral("2026-04-03 08:00"),
                  QStringLiteral("2026-04-03 16:00"), QStringLiteral("--force")}, 1},
        {"anna", {QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("anna"), QStringLiteral("2026-04-03 08:00"),
                  QStringLiteral("2026-04-03 16:00"), QStringLiteral("--force")}, 0},
        {"anna", {QStringLiteral("user"), QStringLiteral("set"), QStringLiteral("anna"), QStringLiteral("--rights"), QStringLiteral("3")}, 1},
        {"anna", {QStringLiteral("month"), QStringLiteral("reopen"), QStringLiteral("anna"), QStringLiteral("2026-03")}, 1},
        {"anna", {QStringLiteral("audit"), QStringLiteral("chef")}, 1},
        {"anna", {QStringLiteral("server"), QStringLiteral("person"), QStringLiteral("anna2"), QStringLiteral("--profile"),
                  QStringLiteral("chef")}, 1},
        {"chef", {QStringLiteral("month"), QStringLiteral("reopen"), QStringLiteral("anna"), QStringLiteral("2026-03")}, 0},
    };
    for (const Case& c : cases) {
        // Each call uses only the person's own connect string, so any refusal comes from the
        // server and not from a shared login.
        const CliRun r = hfctl(c.args, as.value(QString::fromLatin1(c.who)));
        EXPECT_EQ(r.exitCode, c.exitCode) << c.who << ": hfctl " << c.args.join(QLatin1Char(' ')).toStdString() << "\n"
                                          << r.err.toStdString();
        // An empty pattern skips the text check; the pattern accepts either the English or the
        // German wording.
        if (*c.says) {
            EXPECT_TRUE(r.err.contains(QRegularExpression(QString::fromLatin1(c.says)))) << r.err.toStdString();
        }
    }
    // The trail as anna reads it: her entry, the closing and the reopening, each by its role.
    const CliRun trail = hfctl({QStringLiteral("--json"), QStringLiteral("audit"), QStringLiteral("anna"), QStringLiteral("--from"),
                                QStringLiteral("2000-01-01")},
                               as.value(QStringLiteral("anna")));
    // The audit call runs as anna, so it also shows that she may read her own trail.
    ASSERT_EQ(trail.exitCode, 0) << trail.err.toStdString();
    QStringList seen;
    for (const QJsonValue& v : QJsonDocument::fromJson(trail.out.toUtf8()).array()) {
        const QJsonObject o = v.toObject();
        // Rows written by the shared role or by earlier runs lack this run's prefix and are
        // skipped.
        if (!o.value(QStringLiteral("Role")).toString().startsWith(tag))
            continue;
        // Every kept row must name hfctl as the program that wrote it.
        EXPECT_EQ(o.value(QStringLiteral("Program")).toString(), QStringLiteral("hfctl"));
        seen << QStringLiteral("%1 %2 %3").arg(o.value(QStringLiteral("Profile")).toString(),
                                                  o.value(QStringLiteral("Table")).toString(), o.value(QStringLiteral("Action")).toString());
    }
    // anna's refused calls leave nothing; chef's reopening appears as a delete of the closing row.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("chef monatsabschluss I"), QStringLiteral("anna status I"),
                                 QStringLiteral("chef monatsabschluss D")}));
}

} // namespace
} // namespace hf::test
