// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccountingFixture.h"
#include "services/modConst.h"
#include "session/Session.h"

using namespace hf;

namespace {

class ProfileTest : public hf::test::AccountingFixture {};

TEST_P(ProfileTest, UnknownUserHasDefaults) {
    clsCurUser u;
    EXPECT_FALSE(u.Init(db(), QStringLiteral("nobody")));
    EXPECT_FALSE(u.hasRegeln());
    EXPECT_EQ(u.UserName(), QStringLiteral("nobody"));
    EXPECT_HOURS(u.Wochenstunden(), 40);
    EXPECT_HOURS(u.Wochentage(), 5);
    EXPECT_HOURS(u.EstimatedWorktime(), 8);
    EXPECT_EQ(u.OvertimeKey(), QChar('-'));
}

TEST_P(ProfileTest, ReadsRulesPresetsAndEntries) {
    const QString user = QStringLiteral("O'Neill");
    rules(user, 38.5, 5, 28, 50, 0, 12.5, QStringLiteral("p"));
    presets(user, 3, 4, 5);
    exec(QStringLiteral("UPDATE Vorgaben SET Name='Pat O''Neill' WHERE Anwender='O''Neill'"));
    entry(user, QDateTime(QDate(2004, 3, 1), QTime(8, 0)), QDateTime(QDate(2004, 3, 1), QTime(12, 0)));
    entry(user, QDateTime(QDate(2004, 4, 2), QTime(9, 0)), QDateTime(QDate(2004, 4, 2), QTime(17, 30)));

    clsCurUser u;
    ASSERT_TRUE(u.Init(db(), user));
    EXPECT_TRUE(u.hasRegeln());
    EXPECT_EQ(u.User(), user);
    EXPECT_EQ(u.UserName(), QStringLiteral("Pat O'Neill"));
    EXPECT_HOURS(u.Wochenstunden(), 38.5);
    EXPECT_HOURS(u.EstimatedWorktime(), 7.7);
    EXPECT_HOURS(u.fahrtzeitanrechnung(), 50);
    EXPECT_HOURS(u.Jahresurlaub(), 28);
    EXPECT_HOURS(u.MaximumOvertime(), 12.5);
    EXPECT_EQ(u.OvertimeKey(), QChar('P'));   // stored in lower case
    EXPECT_FALSE(u.Selbststaendig());
    EXPECT_EQ(u.ErsteAnmeldung(), QDateTime(QDate(2004, 3, 1), QTime(8, 0)));
    EXPECT_EQ(u.LetzteAbmeldung(), QDateTime(QDate(2004, 4, 2), QTime(17, 30)));
    EXPECT_EQ(u.Angemeldet(), QDateTime(QDate(1111, 11, 11), QTime(0, 0)));   // no logon yet
    EXPECT_EQ(u.Rechte(), db().NewProfilesRights());                            // no rights row

    // The same profile from a row the caller already holds.
    ResultSetPtr rs = db().QuerySQL(QStringLiteral("SELECT * FROM Anwender WHERE Anwender='O''Neill'"));
    ASSERT_TRUE(rs && !rs->isEOF());
    clsCurUser fromRow;
    fromRow.InitFromRecord(db(), *rs);
    EXPECT_TRUE(fromRow.hasRegeln());
    EXPECT_EQ(fromRow.User(), user);
    EXPECT_EQ(fromRow.UserName(), u.UserName());
    EXPECT_HOURS(fromRow.Wochenstunden(), 38.5);
    EXPECT_EQ(fromRow.OvertimeKey(), QChar('P'));
    EXPECT_EQ(fromRow.LetzteAbmeldung(), u.LetzteAbmeldung());
}

// A server reads a balance's start with the profile; what was read so serves the next
// request for that user's start only, never one after a write or for another user.
TEST_P(ProfileTest, TheStartReadWithTheProfileIsNeverStale) {
    const QString user = QStringLiteral("O'Neill"), other = QStringLiteral("pat");
    rules(user, 38.5, 5, 28);
    presets(user, 3, 4, 5);
    presets(other, 1, 2, 3);
    exec(QStringLiteral("INSERT INTO AnwenderRechte (Anwender, Rechte) VALUES ('O''Neill', 1)"));   // Init reads nothing more
    entry(user, QDateTime(QDate(2004, 3, 1), QTime(8, 0)), QDateTime(QDate(2004, 3, 1), QTime(12, 0)));
    clsCurUser u;
    ASSERT_TRUE(u.Init(db(), user));
    QStringList sent;
    db().SetStatementObserver([&sent](const QString& sql) { sent << sql; });
    clsDatabase::UserStart start = db().GetUserStart(user);
    db().SetStatementObserver({});
    // On a server the start came with the profile; the file has no round trip to save.
    EXPECT_EQ(sent.size(), GetParam() == hf::test::Backend::PostgreSQL ? 0 : 1) << sent.join(u'\n').toStdString();
    EXPECT_HOURS(start.restUeberstunden, 4);
    EXPECT_HOURS(start.hours, 38.5);
    EXPECT_EQ(start.firstEntry, QDateTime(QDate(2004, 3, 1), QTime(8, 0)));

    ASSERT_TRUE(u.Init(db(), user));
    presets(user, 3, 9, 5);
    EXPECT_HOURS(db().GetUserStart(user).restUeberstunden, 9);

    ASSERT_TRUE(u.Init(db(), user));
    EXPECT_HOURS(db().GetUserStart(other).restUeberstunden, 2);

    ASSERT_TRUE(u.Init(db(), user));
    exec(QStringLiteral("UPDATE Vorgaben SET RestUeberstunden=7 WHERE Anwender='O''Neill'"));
    EXPECT_HOURS(db().GetUserStart(user).restUeberstunden, 7);
}

TEST_P(ProfileTest, SettersWriteThrough) {
    const QString user = QStringLiteral("O'Neill");
    rules(user, 40, 5);
    presets(user, 0, 0, 0);
    clsCurUser u;
    ASSERT_TRUE(u.Init(db(), user));
    u.setUserName(QStringLiteral("Pat O'Neill"));
    u.setMaximumOvertime(7.25);
    u.setOvertimeKey('C');
    u.setSelbststaendig(true);
    u.setRechte(2);
    u.setRechte(3);   // second time: an update of the same row

    clsCurUser again;
    ASSERT_TRUE(again.Init(db(), user));
    EXPECT_EQ(again.UserName(), QStringLiteral("Pat O'Neill"));
    EXPECT_HOURS(again.MaximumOvertime(), 7.25);
    EXPECT_EQ(again.OvertimeKey(), QChar('C'));
    EXPECT_TRUE(again.Selbststaendig());
    EXPECT_EQ(again.Rechte(), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AnwenderRechte WHERE Anwender='O''Neill'")), 1);

    u.setOvertimeKey('X');
    u.setSelbststaendig(false);
    ASSERT_TRUE(again.Init(db(), user));
    EXPECT_EQ(again.OvertimeKey(), QChar('-'));
    EXPECT_FALSE(again.Selbststaendig());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Regeln WHERE KeyUeberstunden='-'")), 1);
}

// A new profile has rules but no balances row: its name must still be stored, and the
// balances it reads must not change by it (28 vacation days from the rules, 0 overtime).
TEST_P(ProfileTest, NameOfAProfileWithoutBalancesIsStored) {
    const QString user = QStringLiteral("neu");
    rules(user, 40, 5, 28);
    clsCurUser u;
    ASSERT_TRUE(u.Init(db(), user));
    EXPECT_TRUE(u.setUserName(QStringLiteral("Nina O'Neu")));
    clsCurUser again;
    ASSERT_TRUE(again.Init(db(), user));
    EXPECT_EQ(again.UserName(), QStringLiteral("Nina O'Neu"));
    double rest = -1, over = -1, sick = 0;
    db().GetVorgaben(user, rest, over, sick);
    EXPECT_HOURS(rest, 28);
    EXPECT_HOURS(over, 0);
    EXPECT_TRUE(u.setUserName(QStringLiteral("Nina")));   // now an update
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Vorgaben WHERE Anwender='neu' AND Name='Nina'")), 1);

    // Rules setters of a user without a rules row write nothing and say so.
    clsCurUser ghost;
    EXPECT_FALSE(ghost.Init(db(), QStringLiteral("ghost")));
    EXPECT_FALSE(ghost.setMaximumOvertime(5));
    EXPECT_FALSE(ghost.setOvertimeKey('C'));
    EXPECT_FALSE(ghost.setSelbststaendig(true));
}

TEST_P(ProfileTest, UpdateInsertsTheRulesRowOnce) {
    clsCurUser u;
    EXPECT_FALSE(u.Init(db(), QStringLiteral("newbie")));
    u.Update();
    u.Update();
    EXPECT_TRUE(u.hasRegeln());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Regeln WHERE Anwender='newbie'")), 1);
    clsCurUser again;
    EXPECT_TRUE(again.Init(db(), QStringLiteral("newbie")));
}

TEST_P(ProfileTest, LogonAndLogoffStamps) {
    const QString user = QStringLiteral("O'Neill");
    rules(user, 40, 5);
    clsCurUser u;
    ASSERT_TRUE(u.Init(db(), user));
    const QDateTime off(QDate(2004, 5, 3), QTime(17, 0));
    u.SetAbgemeldet(off);   // no row yet: inserted
    ASSERT_TRUE(u.Init(db(), user));
    EXPECT_EQ(u.Abgemeldet(), off);

    const QDateTime on(QDate(2004, 5, 4), QTime(7, 45));
    u.SetAngemeldet(on, QStringLiteral("ws-07"));   // a new logon clears the logoff
    clsCurUser again;
    ASSERT_TRUE(again.Init(db(), user));
    EXPECT_EQ(again.Angemeldet(), on);
    EXPECT_EQ(again.Computer(), QStringLiteral("ws-07"));
    EXPECT_EQ(again.Abgemeldet(), QDateTime(QDate(1111, 11, 11), QTime(0, 0)));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AktAnwender WHERE Anwender='O''Neill'")), 1);

    u.SetAngemeldet(on.addDays(1), QStringLiteral("ws-08"));
    ASSERT_TRUE(again.Init(db(), user));
    EXPECT_EQ(again.Computer(), QStringLiteral("ws-08"));
}

TEST_P(ProfileTest, LastEntryInMonth) {
    const QString user = QStringLiteral("O'Neill");
    rules(user, 40, 5);
    // Starts on 30 April, ends on 1 May: it belongs to April, its end is April's last.
    entry(user, QDateTime(QDate(2004, 4, 30), QTime(8, 0)), QDateTime(QDate(2004, 4, 30), QTime(12, 0)));
    entry(user, QDateTime(QDate(2004, 4, 30), QTime(22, 0)), QDateTime(QDate(2004, 5, 1), QTime(1, 0)));
    const clsCurUser u = profile(user);
    EXPECT_EQ(u.GetLastEntryInMonth(2004, 4), QDateTime(QDate(2004, 5, 1), QTime(1, 0)));
    EXPECT_EQ(u.GetLastEntryInMonth(2004, 5), QDateTime(QDate(1111, 11, 11), QTime(0, 0)));
}

TEST_P(ProfileTest, CurrentUserIsLoadedFromTheCurrentStore) {
    rules(QStringLiteral("O'Neill"), 38.5, 5);
    auto store = std::make_shared<clsDatabase>();
    store->SetDatabasePath(location());
    ASSERT_TRUE(store->isConnected());
    SetCurrentDatabase(store);
    InitCurrentUser(QStringLiteral("O'Neill"));
    const std::shared_ptr<clsCurUser> current = CurrentUser();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->User(), QStringLiteral("O'Neill"));
    EXPECT_TRUE(current->hasRegeln());
    EXPECT_HOURS(current->EstimatedWorktime(), 7.7);
    EXPECT_EQ(current->database(), store.get());
    // Only the watcher's globals let go of the store; the scratch database goes with the test.
    SetProgram(Program::Watcher);
    SetCurrentDatabase(nullptr);
    SetProgram(Program::Tool);
    EXPECT_FALSE(CurrentDatabase());
}

HF_ACCOUNTING_BACKENDS(ProfileTest);

} // namespace
