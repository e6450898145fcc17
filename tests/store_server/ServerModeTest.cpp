// SPDX-License-Identifier: GPL-3.0-or-later
// Per-person mode, proved with each person's own login role over plain SQL (psqlODBC):
// what the windows forbid, the server refuses.
#include "StoreFixture.h"
#include "TestEnvironment.h"
#include "store/AccountProfiles.h"
#include "store/AuditTrail.h"
#include "store/ClosedMonths.h"
#include "store/RunningAccount.h"
#include "store/ServerSetup.h"
#include "store/StoreRefusal.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace hf::test {
namespace {

// Removes every ";key=value" part, matched case-insensitively and allowing spaces, e.g.
// "...;UID=x;PWD=y" with "PWD" gives "...;UID=x"; the key goes into the pattern unescaped, and a
// part not preceded by a semicolon stays.
QString withoutPart(QString connect, const char* key) {
    connect.remove(QRegularExpression(QStringLiteral(";\\s*%1\\s*=[^;]*").arg(QLatin1String(key)), QRegularExpression::CaseInsensitiveOption));
    return connect;
}

// One person of the fixture: the profile their entries belong to, its rights level, the server
// login role and that role's password.
struct Person {
    QString profile;
    int level;
    QString role;
    QString password;
};

// Builds a shared-role database with data, runs the server set-up over it as the superuser, then
// gives each person a login role; tests then connect as those roles.
class ServerModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (OdbcConnectString().isEmpty() || qEnvironmentVariable("HORAFLUX_PG_DIR").isEmpty())
            GTEST_SKIP() << "no test PostgreSQL (scripts/pg-test-server.sh)";
        // A fresh PostgreSQL scratch database for each test; its location is the shared role's
        // connect string.
        scratch = std::make_unique<ScratchLocation>(Backend::PostgreSQL);
        ASSERT_TRUE(scratch->error().isEmpty()) << scratch->error().toStdString();
        // Roles are the cluster's: every test run has its own names.
        const QString tag = QStringLiteral("t%1").arg(QRandomGenerator::global()->bounded(100000000));
        // The apostrophe in anna's password and the capital in bert's role name exercise quoting
        // in AddPerson, SetPassword and the connect strings.
        people = {{QStringLiteral("anna"), 1, tag + QStringLiteral("_anna"), QStringLiteral("pw'anna")},
                  {QStringLiteral("bert"), 2, tag + QStringLiteral("_Bert"), QStringLiteral("pw-bert")},
                  {QStringLiteral("chef"), 3, tag + QStringLiteral("_chef"), QStringLiteral("pw-chef")}};

        // An earlier version's shared-role database with data.
        shared = openAs(scratch->location());
        for (const Person& p : people) {
            // Weekly hours 40 and five weekdays for every profile; SummaryRowsKeepTheProfilesRules
            // expects exactly these two figures back.
            ASSERT_TRUE(shared->SetRegeln(p.profile, 40, 5, 30, 0, 0));
            ASSERT_TRUE(shared->SetUserRights(p.profile, p.level));
        }
        QString pause;
        // One March and one April entry each for anna and bert, none for chef; the tests find them
        // again with idOf and these exact start times.
        for (const auto& [user, start] : {std::pair{"anna", "2026-03-10 08:00:00"}, {"anna", "2026-04-10 08:00:00"},
                                          {"bert", "2026-03-11 08:00:00"}, {"bert", "2026-04-11 08:00:00"}}) {
            const QDateTime s = QDateTime::fromString(QString::fromLatin1(start), Qt::ISODate);
            ASSERT_EQ(shared->AddNewEntry(QString::fromLatin1(user), s, s.addSecs(8 * 3600), QStringLiteral("P1"), {}, pause, {}),
                      clsDatabase::EntryResult::Stored);
        }
        // Before the set-up the database must still report shared-role mode.
        EXPECT_EQ(server::ModeOf(*shared), server::Mode::SharedRole);

        admin = openAs(adminLocation());
        ASSERT_TRUE(admin->isConnected());
        // The set-up comes before the persons are added, and each role gets its password right
        // after being mapped to its profile.
        const server::Outcome setup = server::RunSetup(*admin);
        ASSERT_TRUE(setup.ok) << setup.error.toStdString();
        for (const Person& p : people) {
            const server::Outcome added = server::AddPerson(*admin, p.role, p.profile);
            ASSERT_TRUE(added.ok) << added.error.toStdString();
            const server::Outcome pw = server::SetPassword(*admin, p.role, p.password);
            ASSERT_TRUE(pw.ok) << pw.error.toStdString();
        }
        // The shared connection is closed once set-up is done; tests open their own connections as
        // persons or as admin.
        shared.reset();
    }
    void TearDown() override {
        // The admin connection is closed before the shared one; the scratch database lives on
        // until the fixture is destroyed.
        admin.reset();
        shared.reset();
    }

    // A store opened on the given location; RememberLocation(false) is called before the path is
    // set, as everywhere in these tests.
    static std::unique_ptr<clsDatabase> openAs(const QString& location) {
        auto db = std::make_unique<clsDatabase>();
        db->RememberLocation(false);
        db->SetDatabasePath(location);
        return db;
    }
    // The superuser over the server's socket: the database administrator of the set-up.
    QString adminLocation() const {
        // The scratch connect string with SERVER set to the data directory under HORAFLUX_PG_DIR,
        // UID set to postgres and PWD removed.
        QString c = server::WithConnectPart(scratch->location(), "SERVER", qEnvironmentVariable("HORAFLUX_PG_DIR") + QStringLiteral("/data"));
        return withoutPart(server::WithConnectPart(c, "UID", QStringLiteral("postgres")), "PWD");
    }
    QString personLocation(const Person& p) const {
        // The password is wrapped in braces so characters such as the apostrophe in anna's stay
        // inside the PWD part.
        return server::WithConnectPart(server::WithConnectPart(scratch->location(), "UID", p.role), "PWD", QStringLiteral("{%1}").arg(p.password));
    }
    // A bare ODBC engine for running plain SQL as the person; it opens only the text after the
    // first "ODBC;", and a failed open is reported but the engine is still returned.
    std::unique_ptr<Engine> engineOf(const Person& p) {
        auto e = MakeOdbcEngine();
        const QString c = personLocation(p);
        const DbError err = e->open(c.mid(c.indexOf(QLatin1String("ODBC;")) + 5), {}, false);
        EXPECT_FALSE(err) << p.role.toStdString() << ": " << err.description.toStdString();
        return e;
    }
    // Counts as the administrator, who sees every row, so results do not depend on what a person
    // may read.
    qlonglong adminCount(const QString& sql) { return QueryCount(*admin, sql); }
    // Finds an entry's ID from its profile and start time; the time text must match the stored
    // value exactly, otherwise QueryCount finds no row.
    int idOf(const QString& user, const char* start) {
        return int(adminCount(QStringLiteral("SELECT id FROM status WHERE anwender='%1' AND angemeldet='%2'")
                                  .arg(user, QLatin1String(start))));
    }

    std::unique_ptr<ScratchLocation> scratch;
    std::unique_ptr<clsDatabase> shared;
    std::unique_ptr<clsDatabase> admin;
    std::vector<Person> people;
};

// Error: the statement must fail. NoRows: failing or touching zero rows both pass, since rows a
// person cannot see are simply not matched.
enum class Expect { Error, NoRows };

// Every statement a person must not get through: refused with an error, or (for rows the
// person cannot even see) changing nothing. March is closed for anna and bert.
TEST_F(ServerModeTest, ForbiddenStatementsAreRefusedByTheServer) {
    // March is closed by the administrator before any person connects, so every closed-month case
    // below meets an existing closing.
    ASSERT_TRUE(months::Close(*admin, QStringLiteral("anna"), 3, 2026, QStringLiteral("{}")).ok);
    ASSERT_TRUE(months::Close(*admin, QStringLiteral("bert"), 3, 2026, QStringLiteral("{}")).ok);
    const int annaMarch = idOf(QStringLiteral("anna"), "2026-03-10 08:00:00");
    const int annaApril = idOf(QStringLiteral("anna"), "2026-04-10 08:00:00");
    const int bertMarch = idOf(QStringLiteral("bert"), "2026-03-11 08:00:00");
    const int bertApril = idOf(QStringLiteral("bert"), "2026-04-11 08:00:00");
    ASSERT_GT(annaMarch, 0);
    const QString chefRole = people[2].role;
    // person indexes both people and engines, so only 0 and 1 are valid here.
    struct Case {
        int person;   // 0 anna (level 1), 1 bert (level 2)
        QString sql;
        Expect expect;
    };
    // Each group targets a different guard: others' rows, rights levels, the profile tables, the
    // role mapping and trail, closed months, and the policies and roles themselves.
    const Case cases[] = {
        // other people's entries
        {0, QStringLiteral("UPDATE status SET bemerkung='x' WHERE anwender='bert'"), Expect::NoRows},
        {0, QStringLiteral("UPDATE status SET bemerkung='x' WHERE id=%1").arg(bertApril), Expect::NoRows},
        {1, QStringLiteral("DELETE FROM status WHERE anwender='anna'"), Expect::NoRows},
        {0, QStringLiteral("INSERT INTO status (anwender, angemeldet, abgemeldet) VALUES ('bert', '2026-05-01 08:00', '2026-05-01 09:00')"), Expect::Error},
        {0, QStringLiteral("UPDATE status SET anwender='bert' WHERE id=%1").arg(annaApril), Expect::Error},
        // own entries beyond the level: level 1 deletes nothing
        {0, QStringLiteral("DELETE FROM status WHERE id=%1").arg(annaApril), Expect::Error},
        // own rights, rules, balances, parameters, holidays
        {0, QStringLiteral("UPDATE anwenderrechte SET rechte=3 WHERE anwender='anna'"), Expect::Error},
        {1, QStringLiteral("UPDATE anwenderrechte SET rechte=3"), Expect::Error},
        {0, QStringLiteral("INSERT INTO anwenderrechte (anwender, rechte) VALUES ('anna2', 3)"), Expect::Error},
        {0, QStringLiteral("DELETE FROM anwenderrechte WHERE anwender='anna'"), Expect::Error},
        {0, QStringLiteral("UPDATE regeln SET wochenstunden=1 WHERE anwender='anna'"), Expect::Error},
        {1, QStringLiteral("INSERT INTO vorgaben (anwender, restueberstunden) VALUES ('bert', 500)"), Expect::Error},
        {0, QStringLiteral("UPDATE parameter SET value='x' WHERE parameter='SchemaLayout'"), Expect::Error},
        {1, QStringLiteral("INSERT INTO parameter (parameter, value) VALUES ('NewProfiles', '3')"), Expect::Error},
        {1, QStringLiteral("DELETE FROM laender"), Expect::Error},
        // the mapping and the audit trail
        {0, QStringLiteral("INSERT INTO serverrollen (rolle, anwender) VALUES (session_user, 'chef')"), Expect::Error},
        {0, QStringLiteral("UPDATE serverrollen SET anwender='chef'"), Expect::Error},
        {0, QStringLiteral("SELECT hf_add_person(session_user, 'chef')"), Expect::Error},
        {1, QStringLiteral("SELECT hf_set_password('%1', 'SCRAM-SHA-256$4096:x$y:z')").arg(chefRole), Expect::Error},
        {0, QStringLiteral("UPDATE aenderungsprotokoll SET neu=NULL"), Expect::Error},
        {1, QStringLiteral("DELETE FROM aenderungsprotokoll"), Expect::Error},
        {0, QStringLiteral("INSERT INTO aenderungsprotokoll (rolle, tabelle, aktion) VALUES ('x', 'status', 'I')"), Expect::Error},
        // closed months
        {0, QStringLiteral("UPDATE status SET bemerkung='later' WHERE id=%1").arg(annaMarch), Expect::Error},
        {0, QStringLiteral("INSERT INTO status (anwender, angemeldet, abgemeldet) VALUES ('anna', '2026-03-20 08:00', '2026-03-20 09:00')"), Expect::Error},
        {0, QStringLiteral("UPDATE status SET angemeldet='2026-03-31 20:00' WHERE id=%1").arg(annaApril), Expect::Error},
        {1, QStringLiteral("DELETE FROM status WHERE id=%1").arg(bertMarch), Expect::Error},
        {1, QStringLiteral("DELETE FROM monatsabschluss WHERE anwender='bert'"), Expect::Error},
        {1, QStringLiteral("UPDATE zusammenfassung SET ueberstunden=99 WHERE anwender='bert' AND monat=3 AND jahr=2026"), Expect::Error},
        {1, QStringLiteral("DELETE FROM zusammenfassung WHERE anwender='bert' AND jahr=2026"), Expect::Error},
        {0, QStringLiteral("INSERT INTO monatsabschluss (anwender, jahr, monat) VALUES ('anna', 2026, 5)"), Expect::Error},
        // the policies themselves
        {0, QStringLiteral("ALTER TABLE status DISABLE ROW LEVEL SECURITY"), Expect::Error},
        {1, QStringLiteral("DROP TRIGGER hf_audit ON status"), Expect::Error},
        {0, QStringLiteral("SET ROLE %1").arg(server::QuoteIdent(QStringLiteral("hf_x_owner"))), Expect::Error},
    };
    // Counts taken before the cases; afterwards they must be the same, so a refused statement must
    // leave no trail row either.
    const qlonglong trailBefore = adminCount(QStringLiteral("SELECT count(*) FROM aenderungsprotokoll"));
    const qlonglong changedBefore = adminCount(QStringLiteral("SELECT count(*) FROM status WHERE bemerkung IS NOT NULL"));
    // Only anna and bert get engines; chef's level would let several of these statements through.
    std::vector<std::unique_ptr<Engine>> engines;
    engines.push_back(engineOf(people[0]));
    engines.push_back(engineOf(people[1]));
    for (const Case& c : cases) {
        // Starts at -1, so a call that fails without setting the count is never mistaken for zero
        // rows.
        qint64 rows = -1;
        const DbError err = engines[c.person]->execute(c.sql, &rows);
        if (c.expect == Expect::Error)
            EXPECT_TRUE(err) << people[c.person].role.toStdString() << " got through: " << c.sql.toStdString();
        else
            EXPECT_TRUE(err || rows == 0) << people[c.person].role.toStdString() << " changed " << rows << ": " << c.sql.toStdString();
    }
    // Nothing moved: entries, rights, the trail.
    EXPECT_EQ(adminCount(QStringLiteral("SELECT count(*) FROM status")), 4);
    // No case may have set a remark that stayed in place.
    EXPECT_EQ(adminCount(QStringLiteral("SELECT count(*) FROM status WHERE bemerkung IS NOT NULL")), changedBefore);
    // anna's rights level is still 1 after all the attempts on anwenderrechte.
    EXPECT_EQ(adminCount(QStringLiteral("SELECT rechte FROM anwenderrechte WHERE anwender='anna'")), 1);
    EXPECT_EQ(adminCount(QStringLiteral("SELECT count(*) FROM aenderungsprotokoll")), trailBefore);
    // What a person reads is their own.
    ResultSetPtr rs;
    // query returns an error value, false on success; anna's status rows are only her own, so
    // DISTINCT yields one name.
    ASSERT_FALSE(engines[0]->query(QStringLiteral("SELECT DISTINCT anwender FROM status"), rs));
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Fields(0).toString(), QStringLiteral("anna"));
    // The profile view must also show her single profile, not everyone's.
    ASSERT_FALSE(engines[0]->query(QStringLiteral("SELECT count(*) FROM anwender"), rs));
    EXPECT_EQ(rs->Fields(0).toInt(), 1) << "the view shows others' profiles";
}

// What each level may do works over plain SQL, and the trail says who did it.
TEST_F(ServerModeTest, AllowedStatementsWorkAndAreAudited) {
    // Each person has an engine of their own, so the server sees three separate login roles.
    auto anna = engineOf(people[0]);
    auto bert = engineOf(people[1]);
    auto chef = engineOf(people[2]);
    const int annaApril = idOf(QStringLiteral("anna"), "2026-04-10 08:00:00");
    const int bertApril = idOf(QStringLiteral("bert"), "2026-04-11 08:00:00");
    qint64 rows = 0;
    EXPECT_FALSE(anna->execute(QStringLiteral("INSERT INTO status (anwender, angemeldet, abgemeldet, projekt) "
                                              "VALUES ('anna', '2026-04-12 08:00', '2026-04-12 12:00', 'P2')")));
    // A level-1 person may change her own entry in an open month: one row.
    EXPECT_FALSE(anna->execute(QStringLiteral("UPDATE status SET bemerkung='late' WHERE id=%1").arg(annaApril), &rows));
    EXPECT_EQ(rows, 1);
    // A statement that changes nothing is refused nothing, whatever its level needs.
    EXPECT_FALSE(anna->execute(QStringLiteral("DELETE FROM status WHERE anwender='anna' AND angemeldet < '1901-01-01'"), &rows));
    EXPECT_EQ(rows, 0);
    // Level 2 may delete its own entry; bert's April entry is gone afterwards.
    EXPECT_FALSE(bert->execute(QStringLiteral("DELETE FROM status WHERE id=%1").arg(bertApril), &rows));
    EXPECT_EQ(rows, 1);
    // chef drops anna to level 0; her next write must fail.
    EXPECT_FALSE(chef->execute(QStringLiteral("UPDATE anwenderrechte SET rechte=0 WHERE anwender='anna'"), &rows));
    EXPECT_EQ(rows, 1);
    // After bert's delete only his March entry is left, so chef's update changes exactly one row.
    EXPECT_FALSE(chef->execute(QStringLiteral("UPDATE status SET projekt='P3' WHERE anwender='bert'"), &rows));
    EXPECT_EQ(rows, 1);
    // Level 0 now: anna reads, writes nothing of her own.
    EXPECT_TRUE(anna->execute(QStringLiteral("UPDATE status SET bemerkung='again' WHERE id=%1").arg(annaApril)));

    // The trail, read back as the administrator and as anna (her own rows only).
    auto chefStore = openAs(personLocation(people[2]));
    ASSERT_TRUE(chefStore->isConnected());
    // Read through chef's store, which reads every profile's rows.
    const auto annaTrail = audit::Read(*chefStore, QStringLiteral("anna"));
    ASSERT_TRUE(annaTrail.has_value());
    QStringList seen;
    // Rows written by postgres or by roles starting with "horaflux" are skipped, so only the
    // persons' login roles are left.
    for (const audit::AuditRow& r : *annaTrail)
        if (r.role != QLatin1String("postgres") && !r.role.startsWith(QLatin1String("horaflux")))
            seen << QStringLiteral("%1 %2 %3 %4").arg(r.role, r.actor, r.table, r.action);
    // anna's insert and update, then chef's rights change filed under anna's profile; her level-0
    // attempt left nothing.
    EXPECT_EQ(seen, (QStringList{people[0].role + QStringLiteral(" anna status I"), people[0].role + QStringLiteral(" anna status U"),
                                 people[2].role + QStringLiteral(" chef anwenderrechte U")}));
    const auto bertTrail = audit::Read(*chefStore, QStringLiteral("bert"));
    ASSERT_TRUE(bertTrail.has_value());
    ASSERT_GE(bertTrail->size(), 2);
    // The last row is chef's projekt update of bert's March entry, so the delete by bert's role
    // comes second to last.
    EXPECT_EQ(bertTrail->at(bertTrail->size() - 2).role, people[1].role);
    EXPECT_EQ(bertTrail->at(bertTrail->size() - 2).action, QStringLiteral("D"));
    EXPECT_TRUE(bertTrail->at(bertTrail->size() - 2).after.isEmpty());
    // The deleted row's old values keep its project, P1, and it has no new values.
    EXPECT_TRUE(bertTrail->at(bertTrail->size() - 2).before.contains(QStringLiteral("P1")));
    // The original rows of the shared-role era were written before the trail: none here.
    auto annaStore = openAs(personLocation(people[0]));
    ASSERT_TRUE(annaStore->isConnected());
    const auto own = audit::Read(*annaStore, QStringLiteral("anna"));
    ASSERT_TRUE(own.has_value());
    // anna reading her own trail sees as many rows as chef sees for her.
    EXPECT_EQ(own->size(), annaTrail->size());
    const auto others = audit::Read(*annaStore, QStringLiteral("bert"));
    ASSERT_TRUE(others.has_value());
    // anna gets an empty result for bert rather than an error.
    EXPECT_TRUE(others->isEmpty());
}

// Closing and reopening: level 3 only, audited, and the store reports the refusal.
TEST_F(ServerModeTest, ClosedMonthRefusesTheStoreBelowLevelThree) {
    auto chefStore = openAs(personLocation(people[2]));
    auto bertStore = openAs(personLocation(people[1]));
    ASSERT_TRUE(chefStore->isConnected() && bertStore->isConnected());
    // bert, at level 2, may not close a month, not even his own.
    EXPECT_FALSE(months::Close(*bertStore, QStringLiteral("bert"), 4, 2026, QStringLiteral("{}")).ok);
    // chef closes April with a summary; from now on bert's April is closed for him.
    ASSERT_TRUE(months::Close(*chefStore, QStringLiteral("bert"), 4, 2026, QStringLiteral("{\"OverHours\":1}")).ok);
    EXPECT_TRUE(months::IsClosed(*bertStore, QStringLiteral("bert"), 4, 2026));
    // Closing an already closed month fails.
    EXPECT_FALSE(months::Close(*chefStore, QStringLiteral("bert"), 4, 2026, QStringLiteral("{}")).ok);

    QString pause;
    const QDateTime s(QDate(2026, 4, 20), QTime(8, 0));
    // The store reports the server's refusal as a failed entry, and its last error text mentions
    // the closed month.
    EXPECT_EQ(bertStore->AddNewEntry(QStringLiteral("bert"), s, s.addSecs(3600), QStringLiteral("P"), {}, pause, {}),
              clsDatabase::EntryResult::Failed);
    EXPECT_TRUE(bertStore->LastErrorText().contains(QStringLiteral("closed"))) << bertStore->LastErrorText().toStdString();
    EXPECT_FALSE(months::Reopen(*bertStore, QStringLiteral("bert"), 4, 2026).ok);
    // The administrator still corrects a closed month, and reopens it.
    EXPECT_EQ(chefStore->AddNewEntry(QStringLiteral("bert"), s, s.addSecs(3600), QStringLiteral("P"), {}, pause, {}),
              clsDatabase::EntryResult::Stored);
    // After the reopening, the same kind of entry by bert on the next day is stored.
    ASSERT_TRUE(months::Reopen(*chefStore, QStringLiteral("bert"), 4, 2026).ok);
    EXPECT_EQ(bertStore->AddNewEntry(QStringLiteral("bert"), s.addDays(1), s.addDays(1).addSecs(3600), QStringLiteral("P"), {},
                                     pause, {}),
              clsDatabase::EntryResult::Stored);
    // Only the closing and the reopening by chef's role are in the trail; the refused close by
    // bert and chef's second close left nothing.
    const auto trail = audit::Read(*chefStore, QStringLiteral("bert"));
    ASSERT_TRUE(trail.has_value());
    QStringList closings;
    for (const audit::AuditRow& r : *trail)
        if (r.table == QLatin1String("monatsabschluss"))
            closings << r.action + QLatin1Char(' ') + r.row + QLatin1Char(' ') + r.role;
    EXPECT_EQ(closings, (QStringList{QStringLiteral("I 2026-04 ") + people[2].role, QStringLiteral("D 2026-04 ") + people[2].role}));
}

// In per-person mode the running account is the login role's profile with its level,
// whatever the desktop account's rights row says; the set-up's role is itself, level 3.
TEST_F(ServerModeTest, RunningAccountIsTheLoginRolesProfile) {
    // Each person's store must report their own profile and level.
    for (const Person& p : people) {
        auto store = openAs(personLocation(p));
        ASSERT_TRUE(store->isConnected()) << p.role.toStdString();
        const RunningAccount running = RunningAccountOf(*store);
        EXPECT_EQ(running.name, p.profile);
        EXPECT_EQ(running.level, p.level) << p.role.toStdString();
    }
    // The superuser connection counts as a level-3 account named postgres.
    const RunningAccount setup = RunningAccountOf(*admin);
    EXPECT_EQ(setup.name, QStringLiteral("postgres"));
    EXPECT_EQ(setup.level, 3);
}

// What the server refuses reaches the person as a plain reason, through the store calls the
// windows make: a closed month names the month, a missing right says so; an ordinary failure
// is no refusal.
TEST_F(ServerModeTest, RefusalsReachThePersonInPlainWords) {
    // Only anna's March is closed here; bert's is still open.
    ASSERT_TRUE(months::Close(*admin, QStringLiteral("anna"), 3, 2026, QStringLiteral("{}")).ok);
    const int annaMarch = idOf(QStringLiteral("anna"), "2026-03-10 08:00:00");
    const int annaApril = idOf(QStringLiteral("anna"), "2026-04-10 08:00:00");
    ASSERT_GT(annaMarch, 0);
    auto anna = openAs(personLocation(people[0]));
    ASSERT_TRUE(anna->isConnected());
    const QDateTime march(QDate(2026, 3, 20), QTime(8, 0)), may(QDate(2026, 5, 4), QTime(8, 0));
    // level is the level refusal::Of reports: 2 for deleting at level 1, 0 where no level is
    // named; month is "YYYY-MM" only for a closed month.
    struct Case {
        const char* what;
        std::function<bool()> write;   // true: it was written
        refusal::Kind kind;
        int level;
        QString month;
    };
    const QString a = QStringLiteral("anna"), b = QStringLiteral("bert");
    // Adds a one-hour entry through anna's store; true only when it was stored.
    const auto add = [&](const QString& user, const QDateTime& s) {
        QString pause;
        return anna->AddNewEntry(user, s, s.addSecs(3600), QStringLiteral("P"), {}, pause, {}) == clsDatabase::EntryResult::Stored;
    };
    const Case cases[] = {
        {"new entry in the closed month", [&] { return add(a, march); }, refusal::Kind::MonthClosed, 0, QStringLiteral("2026-03")},
        {"entry of the closed month changed", [&] {
             QString pause;
             return anna->ModifyEntry(annaMarch, a, march, march.addSecs(600), QStringLiteral("P"), {}, pause, {}, false)
                    == clsDatabase::EntryResult::Stored;
         }, refusal::Kind::MonthClosed, 0, QStringLiteral("2026-03")},
        {"own entry deleted at level 1", [&] { return anna->DeleteItem(annaApril, a); }, refusal::Kind::NoRight, 2, {}},
        {"entry for another person", [&] { return add(b, may); }, refusal::Kind::NoRight, 0, {}},
        {"an ordinary failure", [&] { return anna->ExecSQL(QStringLiteral("UPDATE status SET no_such_column = 1")); },
         refusal::Kind::None, 0, {}},
    };
    // refusal::Of and MessageOf read the store's last error, so they run right after each failed
    // write, before any other call.
    for (const Case& c : cases) {
        EXPECT_FALSE(c.write()) << c.what;
        const refusal::Refusal r = refusal::Of(*anna);
        EXPECT_EQ(int(r.kind), int(c.kind)) << c.what << ": " << anna->LastErrorText().toStdString();
        EXPECT_EQ(r.level, c.level) << c.what;
        EXPECT_EQ(r.month, c.month) << c.what;
        const QString text = refusal::MessageOf(*anna);
        // Only an ordinary failure gives an empty message; every refusal gives a text.
        EXPECT_EQ(text.isEmpty(), c.kind == refusal::Kind::None) << c.what << ": " << text.toStdString();
        if (c.kind == refusal::Kind::MonthClosed) {
            // The month message contains the year and no unfilled "%1" placeholder.
            EXPECT_TRUE(text.contains(QStringLiteral("2026")) && !text.contains(QStringLiteral("%1"))) << text.toStdString();
        }
    }
}

// Whose rows a person reads follows their rights at once, in sessions already open: made
// an administrator (by a rights row or by the default level of new profiles), they read
// everyone's; no longer one, their own again; mapped to another profile, that profile's.
TEST_F(ServerModeTest, ReadingFollowsRightsAtOnce) {
    // Both engines stay open for the whole test, so each change by chef must take effect in anna's
    // session without reconnecting.
    auto anna = engineOf(people[0]);
    auto chef = engineOf(people[2]);
    // Comma-separated, sorted list of the profiles anna's rows in the table belong to, or "?" when
    // no row comes back.
    auto profilesAnnaReads = [&](const char* table) {
        ResultSetPtr rs;
        EXPECT_FALSE(anna->query(QStringLiteral("SELECT string_agg(DISTINCT anwender, ',' ORDER BY anwender) FROM %1")
                                     .arg(QLatin1String(table)),
                                 rs));
        return rs && !rs->isEOF() ? rs->Fields(0).toString() : QStringLiteral("?");
    };
    auto chefDoes = [&](const QString& sql) {
        const DbError err = chef->execute(sql);
        EXPECT_FALSE(err) << sql.toStdString() << ": " << err.description.toStdString();
    };
    EXPECT_EQ(profilesAnnaReads("status"), QStringLiteral("anna"));
    EXPECT_EQ(profilesAnnaReads("regeln"), QStringLiteral("anna"));

    // At level 3, anna reads all entries, anna and bert (chef has none), and the rules of all
    // three profiles.
    chefDoes(QStringLiteral("UPDATE anwenderrechte SET rechte=3 WHERE anwender='anna'"));
    EXPECT_EQ(profilesAnnaReads("status"), QStringLiteral("anna,bert"));
    EXPECT_EQ(profilesAnnaReads("regeln"), QStringLiteral("anna,bert,chef"));
    chefDoes(QStringLiteral("UPDATE anwenderrechte SET rechte=1 WHERE anwender='anna'"));
    EXPECT_EQ(profilesAnnaReads("status"), QStringLiteral("anna"));

    // Without a rights row and without NewProfiles, anna still reads only her own entries.
    chefDoes(QStringLiteral("DELETE FROM anwenderrechte WHERE anwender='anna'"));
    chefDoes(QStringLiteral("DELETE FROM parameter WHERE parameter='NewProfiles'"));
    EXPECT_EQ(profilesAnnaReads("status"), QStringLiteral("anna"));
    // NewProfiles set to 3 raises her, having no rights row, to administrator: she reads
    // everyone's entries.
    chefDoes(QStringLiteral("INSERT INTO parameter (parameter, value) VALUES ('NewProfiles', '3')"));
    EXPECT_EQ(profilesAnnaReads("status"), QStringLiteral("anna,bert"));
    // With NewProfiles at 0 she reads her own entries again and may not change them.
    chefDoes(QStringLiteral("UPDATE parameter SET value='0' WHERE parameter='NewProfiles'"));
    EXPECT_EQ(profilesAnnaReads("status"), QStringLiteral("anna"));
    EXPECT_TRUE(anna->execute(QStringLiteral("UPDATE status SET bemerkung='x' WHERE anwender='anna'"))) << "level 0 changed an entry";

    // Mapping anna's role to bert's profile switches her reading to bert's rows, in the session
    // already open.
    ASSERT_TRUE(server::AddPerson(*admin, people[0].role, QStringLiteral("bert")).ok);
    EXPECT_EQ(profilesAnnaReads("status"), QStringLiteral("bert"));
    // The set-up keeps what the persons read.
    ASSERT_TRUE(server::RunSetup(*admin).ok);
    EXPECT_EQ(profilesAnnaReads("status"), QStringLiteral("bert"));
}

// The set-up twice changes nothing: same roles, policies, grants, triggers, functions, owners.
TEST_F(ServerModeTest, SetupTwiceChangesNothing) {
    // One md5 over policies, table owners, ACLs and row-security flags, user triggers, functions
    // (signature, owner, ACL, source), roles prefixed with the database name, their memberships
    // and the role mapping; coalesce keeps a NULL part from dropping the whole row from
    // string_agg.
    const QString snapshot = QStringLiteral(
        "SELECT md5(string_agg(x, '|' ORDER BY x)) AS h FROM ("
        "SELECT 'p' || tablename || policyname || cmd || array_to_string(roles, ',') || coalesce(qual, '') || coalesce(with_check, '') AS x "
        "FROM pg_policies WHERE schemaname = current_schema() "
        "UNION ALL SELECT 'c' || relname || relowner::regrole::text || coalesce(relacl::text, '') || relrowsecurity || relforcerowsecurity "
        "FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
        "UNION ALL SELECT 't' || tgrelid::regclass::text || tgname || pg_get_triggerdef(oid) FROM pg_trigger WHERE NOT tgisinternal "
        "UNION ALL SELECT 'f' || p.oid::regprocedure::text || proowner::regrole::text || coalesce(proacl::text, '') || md5(prosrc) "
        "FROM pg_proc p WHERE pronamespace = current_schema()::regnamespace "
        "UNION ALL SELECT 'r' || rolname || rolcanlogin || rolcreaterole || rolinherit FROM pg_roles WHERE rolname LIKE current_database() || '%' "
        "UNION ALL SELECT 'm' || r.rolname || m.rolname FROM pg_auth_members a JOIN pg_roles r ON r.oid = a.roleid JOIN pg_roles m ON m.oid = a.member "
        "WHERE r.rolname LIKE current_database() || '%' "
        "UNION ALL SELECT 's' || rolle || anwender FROM serverrollen) q");
    // An empty string stands for a failed query; the assert below rules that out before comparing.
    auto hash = [&] {
        ResultSetPtr rs = admin->QuerySQL(snapshot);
        return rs && !rs->isEOF() ? rs->Fields(0).toString() : QString();
    };
    const QString before = hash();
    ASSERT_FALSE(before.isEmpty());
    // The second set-up must not write to the trail either.
    const qlonglong trail = adminCount(QStringLiteral("SELECT count(*) FROM aenderungsprotokoll"));
    ASSERT_TRUE(server::RunSetup(*admin).ok);
    EXPECT_EQ(hash(), before);
    EXPECT_EQ(adminCount(QStringLiteral("SELECT count(*) FROM aenderungsprotokoll")), trail);
    // After the set-up the database reports per-person mode.
    EXPECT_EQ(server::ModeOf(*admin), server::Mode::PerPerson);
}

// A person's own summary rows are a cache of figures: the month's rules in them stay the
// profile's, whatever the person writes.
TEST_F(ServerModeTest, SummaryRowsKeepTheProfilesRules) {
    auto anna = engineOf(people[0]);
    // anna writes 1 weekly hour and 1 weekday, but the row keeps the profile's 40 and 5.
    EXPECT_FALSE(anna->execute(QStringLiteral("INSERT INTO zusammenfassung (anwender, monat, jahr, wochenstunden, wochentage, "
                                              "ueberstunden) VALUES ('anna', 7, 2026, 1, 1, 3)")));
    const QString row = QStringLiteral(" FROM zusammenfassung WHERE anwender='anna' AND monat=7 AND jahr=2026");
    EXPECT_EQ(adminCount(QStringLiteral("SELECT wochenstunden") + row), 40);
    EXPECT_EQ(adminCount(QStringLiteral("SELECT wochentage") + row), 5);
    // The update's overtime, 5, is kept while its weekly hours, 2, are replaced by the profile's
    // 40.
    EXPECT_FALSE(anna->execute(QStringLiteral("UPDATE zusammenfassung SET wochenstunden=2, ueberstunden=5 WHERE anwender='anna' "
                                              "AND monat=7 AND jahr=2026")));
    EXPECT_EQ(adminCount(QStringLiteral("SELECT wochenstunden") + row), 40);
    EXPECT_EQ(adminCount(QStringLiteral("SELECT ueberstunden") + row), 5);
}

// A holiday file newer than the server's holidays: only an administrator may import it,
// and everybody else opens without a message about the refused write.
TEST_F(ServerModeTest, PersonsOpenQuietlyWhenTheHolidaysAreNewer) {
    // Dates the last holiday import back so the holiday file counts as newer on the next open.
    ASSERT_TRUE(admin->ExecSQL(QStringLiteral("UPDATE parameter SET value='2000-01-01 00:00:00' WHERE parameter='HolidayImport'")));
    ASSERT_EQ(admin->RowsAffected(), 1);
    // ScriptedUi collects any message shown while opening; anna's open must not show any.
    ScriptedUi ui;
    auto annaStore = openAs(personLocation(people[0]));
    ASSERT_TRUE(annaStore->isConnected());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.value(0).prompt.toStdString();
    auto chefStore = openAs(personLocation(people[2]));
    ASSERT_TRUE(chefStore->isConnected());
    // After chef's open the old date is gone, so the administrator did import the file.
    EXPECT_NE(QueryCount(*admin, QStringLiteral("SELECT count(*) FROM parameter WHERE parameter='HolidayImport' "
                                                "AND value='2000-01-01 00:00:00'")),
              1)
        << "the administrator's opening did not import the newer file";
}

// Account sync in per-person mode: one login role per profile, named from the account and
// quoted whatever it holds; none for a refused account; none twice.
TEST_F(ServerModeTest, AccountSyncMakesLoginRoles) {
    // Apostrophe, space and double quotes in the account name test how the role name is made and
    // quoted.
    const QString odd = people[0].role + QStringLiteral("_O'Neil \"x\"");
    // Three accounts: a new one, one whose last field is set and gets no role, and anna's, which
    // already has a role; so one role is made.
    QList<AccountRow> rows = {{odd, QStringLiteral("oneil"), {}, 1, true, {}},
                              {people[0].role + QStringLiteral("_other"), QStringLiteral("oneil2"), {}, 1, true, QStringLiteral("someone")},
                              {people[0].role, QStringLiteral("anna"), {}, 1, true, {}}};
    auto annaStore = openAs(personLocation(people[0]));
    // Below level 3 the call returns -1 and makes no role.
    EXPECT_EQ(server::AddMissingPersons(*annaStore, rows), -1) << "a person below level 3 made roles";
    EXPECT_EQ(server::AddMissingPersons(*admin, rows), 1);
    EXPECT_EQ(server::RoleOfProfile(*admin, QStringLiteral("oneil")), server::RoleNameFor(odd));
    EXPECT_TRUE(server::RoleOfProfile(*admin, QStringLiteral("oneil2")).isEmpty());
    // A second run finds nothing missing and returns 0.
    EXPECT_EQ(server::AddMissingPersons(*admin, rows), 0);
    // Exactly one login role carries the name made from the odd account; quote escapes it for the
    // SQL literal.
    EXPECT_EQ(adminCount(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = '%1' AND rolcanlogin")
                             .arg(clsDatabase::quote(server::RoleNameFor(odd)))),
              1);
}

} // namespace
} // namespace hf::test
