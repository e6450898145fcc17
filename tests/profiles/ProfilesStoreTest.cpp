// SPDX-License-Identifier: GPL-3.0-or-later
// Creating, re-levelling and deleting profiles: each one transaction, never the last
// administrator, on both back ends.
#include "StoreFixture.h"
#include "logic/ProfilesLogic.h"
#include "store/AccountProfiles.h"
#include "store/clsParameter.h"

#include <QElapsedTimer>
#include <QProcess>

using namespace hf;
using namespace hf::test;
using namespace hf::profiles;

namespace {

class ProfilesStoreTest : public StoreFixture {
protected:
    // A new database already holds its creator's profile; these tests start from none.
    void SetUp() override {
        StoreFixture::SetUp();
        ASSERT_TRUE(db().ExecSQL(QStringLiteral("DELETE FROM Regeln")));
        ASSERT_TRUE(db().ExecSQL(QStringLiteral("DELETE FROM AnwenderRechte")));
    }
    // A complete profile: entries, rules, balances, a summary, rights, logon row.
    void makeProfile(const QString& user, int rights) {
        ASSERT_TRUE(db().CreateProfiles({{user, rights}}));
        const QString q = clsDatabase::quote(user);
        ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO Vorgaben (Anwender, RestUrlaub) VALUES ('%1', 3)").arg(q)));
        ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO Zusammenfassung (Anwender, Monat, Jahr) VALUES ('%1', 1, 2026)").arg(q)));
        ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO AktAnwender (Anwender, Computer) VALUES ('%1', 'ws1')").arg(q)));
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO Status (Anwender, Projekt) VALUES ('%1', 'P%2')").arg(q).arg(i)));
    }
    qlonglong rowsOf(const QString& table, const QString& user) {
        return count(QStringLiteral("SELECT count(*) FROM %1 WHERE Anwender='%2'").arg(table, clsDatabase::quote(user)));
    }
    qlonglong dataRows(const QString& user) {
        qlonglong n = 0;
        for (const char* t : {"Status", "Regeln", "Vorgaben", "Zusammenfassung", "AnwenderRechte"})
            n += rowsOf(QString::fromLatin1(t), user);
        return n;
    }
    void setNewProfiles(const QString& value) {
        clsParameter p;
        p.Init(db(), QStringLiteral("NewProfiles"));
        ASSERT_TRUE(p.setValue(value));
    }
};

TEST_P(ProfilesStoreTest, ThousandsOfAccountsInOneTransaction) {
    setNewProfiles(QStringLiteral("1"));
    QStringList accounts;
    for (int i = 0; i < 3000; ++i)
        accounts << QStringLiteral("FIRMA\\user%1").arg(i, 5, 10, QLatin1Char('0'));
    accounts << QStringLiteral("FIRMA\\o'neil") << QStringLiteral("FIRMA\\me");
    // An account that has rights but no rules is new all the same; the running account
    // (made administrator when it created the database) keeps its level.
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO AnwenderRechte (Anwender, Rechte) VALUES ('FIRMA\\user00007', 0)")));
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO AnwenderRechte (Anwender, Rechte) VALUES ('FIRMA\\me', 3)")));
    QElapsedTimer t;
    t.start();
    QList<AccountRow> rows;
    ASSERT_TRUE(SyncAccounts(db(), accounts, QStringLiteral("FIRMA\\me"), db().NewProfilesRights(), rows).ok);
    const qint64 ms = t.elapsed();
    EXPECT_LT(ms, 20000);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Regeln")), 3002);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AnwenderRechte")), 3002);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AnwenderRechte WHERE Rechte=1")), 3001);
    EXPECT_EQ(db().GetUserRights(QStringLiteral("FIRMA\\me")), 3);
    EXPECT_EQ(db().GetUserRights(QStringLiteral("FIRMA\\user00007")), 1);
    EXPECT_EQ(db().GetUserRights(QStringLiteral("FIRMA\\o'neil")), 1);
    ASSERT_EQ(rows.size(), accounts.size());
    for (const AccountRow& r : rows)
        EXPECT_TRUE(r.hasProfile) << r.profile.toStdString();
    // A second listing finds everything and writes nothing.
    ASSERT_EQ(SyncAccounts(db(), accounts, QStringLiteral("FIRMA\\me"), 1, rows).created, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Regeln")), 3002);
}

// A statement that fails half-way through the creation leaves no profile at all.
TEST_P(ProfilesStoreTest, CreationIsAllOrNothing) {
    QList<clsDatabase::NewProfile> profiles;
    for (int i = 0; i < 450; ++i)
        profiles.append({QStringLiteral("u%1").arg(i), 1});
    // A rules row already there: the third batch of statements breaks the key.
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO Regeln (Anwender) VALUES ('u420')")));
    EXPECT_FALSE(db().CreateProfiles(profiles));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Regeln")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AnwenderRechte")), 0);
}

TEST_P(ProfilesStoreTest, DeleteRemovesEverythingButLogonRows) {
    makeProfile(QStringLiteral("boss"), 3);
    makeProfile(QStringLiteral("o'neil"), 1);
    ASSERT_EQ(dataRows(QStringLiteral("o'neil")), 9);
    EXPECT_EQ(db().DeleteProfile(QStringLiteral("o'neil")), clsDatabase::ProfileChange::Done);
    EXPECT_EQ(dataRows(QStringLiteral("o'neil")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("AktAnwender"), QStringLiteral("o'neil")), 1);
    EXPECT_EQ(dataRows(QStringLiteral("boss")), 9);
}

TEST_P(ProfilesStoreTest, LastAdministratorIsKept) {
    setNewProfiles(QStringLiteral("1"));
    makeProfile(QStringLiteral("boss"), 3);
    makeProfile(QStringLiteral("anna"), 1);
    EXPECT_EQ(db().CountAdministrators(), 1);
    EXPECT_EQ(db().DeleteProfile(QStringLiteral("boss")), clsDatabase::ProfileChange::LastAdministrator);
    EXPECT_EQ(dataRows(QStringLiteral("boss")), 9);
    EXPECT_EQ(db().SetRightsOfProfiles({QStringLiteral("boss"), QStringLiteral("anna")}, 1),
              clsDatabase::ProfileChange::LastAdministrator);
    EXPECT_EQ(db().GetUserRights(QStringLiteral("boss")), 3);
    EXPECT_EQ(db().GetUserRights(QStringLiteral("anna")), 1);
    // With a second administrator the first may go.
    EXPECT_EQ(db().SetRightsOfProfiles({QStringLiteral("anna")}, 3), clsDatabase::ProfileChange::Done);
    EXPECT_EQ(db().SetRightsOfProfiles({QStringLiteral("boss")}, -1), clsDatabase::ProfileChange::Done);
    EXPECT_EQ(db().GetUserRights(QStringLiteral("boss")), -1);
    EXPECT_EQ(db().DeleteProfile(QStringLiteral("anna")), clsDatabase::ProfileChange::LastAdministrator);
}

// Profiles without rights row count as administrators only where the default level was
// set to 3; without a "NewProfiles" row they edit their own entries and nothing more.
TEST_P(ProfilesStoreTest, UsersWithoutRightsRowAreAdministratorsOnlyByChoice) {
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("DELETE FROM Parameter WHERE Parameter='NewProfiles'")));
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO Regeln (Anwender) VALUES ('carl')")));
    makeProfile(QStringLiteral("boss"), 3);
    EXPECT_EQ(db().GetUserRights(QStringLiteral("carl")), 1);
    EXPECT_EQ(db().CountAdministrators(), 1);
    EXPECT_EQ(db().DeleteProfile(QStringLiteral("boss")), clsDatabase::ProfileChange::LastAdministrator);
    setNewProfiles(QStringLiteral("3"));
    EXPECT_EQ(db().CountAdministrators(), 2);
    EXPECT_EQ(db().DeleteProfile(QStringLiteral("boss")), clsDatabase::ProfileChange::Done);
    EXPECT_EQ(db().DeleteProfile(QStringLiteral("carl")), clsDatabase::ProfileChange::LastAdministrator);
}

// Bulk creation without a "NewProfiles" row: nobody becomes an administrator, also not
// the running account when it holds no level 3 (the store's own check and the sync alike).
TEST_P(ProfilesStoreTest, BulkCreationWithoutParameterMakesNoAdministrator) {
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("DELETE FROM Parameter WHERE Parameter='NewProfiles'")));
    makeProfile(QStringLiteral("boss"), 3);
    QStringList accounts;
    for (int i = 0; i < 40; ++i)
        accounts << QStringLiteral("FIRMA\\p%1").arg(i);
    QList<AccountRow> rows;
    const SyncResult r = SyncAccounts(db(), accounts, QStringLiteral("FIRMA\\p3"), db().NewProfilesRights(), rows);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.created, 40);
    ASSERT_TRUE(db().CheckUserRightsAgainstDatabase({QStringLiteral("q1"), QStringLiteral("me")}, QStringLiteral("me")));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AnwenderRechte WHERE Rechte=3")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AnwenderRechte WHERE Rechte=1")), 42);
    EXPECT_EQ(db().CountAdministrators(), 1);
}

// Names cut to 50 characters that would meet: both long accounts are refused, named in
// each other's row, and counted; the one that fits keeps its own name; nothing is merged.
TEST_P(ProfilesStoreTest, CollidingLongNamesAreRefusedNeverMerged) {
    setNewProfiles(QStringLiteral("1"));
    const QString alpha = QStringLiteral("FIRMA\\verylongaccountname.department.of.research.and.development.alpha");
    const QString beta = QStringLiteral("FIRMA\\verylongaccountname.department.of.research.and.development.beta");
    const QString fits = QStringLiteral("FIRMA\\") + QString(44, QLatin1Char('y'));   // 50 characters
    const QString cutToFits = fits + QStringLiteral("-zwei");
    const QString longAlone = QStringLiteral("FIRMA\\") + QString(60, QLatin1Char('z'));
    ASSERT_EQ(fits.size(), 50);
    const QStringList accounts{QStringLiteral("FIRMA\\anna"), alpha, beta, fits, cutToFits, longAlone, QStringLiteral("FIRMA\\anna")};
    QList<AccountRow> rows;
    const SyncResult r = SyncAccounts(db(), accounts, QString(), 1, rows);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.created, 3);   // anna, the one that fits, the long one that meets nobody
    EXPECT_EQ(r.refused, 3);
    ASSERT_EQ(rows.size(), 6);   // the same account twice is one row
    EXPECT_EQ(rows[1].collidesWith, beta);
    EXPECT_EQ(rows[2].collidesWith, alpha);
    EXPECT_FALSE(rows[3].refused());
    EXPECT_EQ(rows[4].collidesWith, fits);
    EXPECT_FALSE(rows[5].refused());
    EXPECT_EQ(rows[5].profile, longAlone.left(50));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Regeln")), 3);
    EXPECT_EQ(rowsOf(QStringLiteral("Regeln"), alpha.left(50)), 0);
    // Listing again creates nothing and still refuses them.
    EXPECT_EQ(SyncAccounts(db(), accounts, QString(), 1, rows).created, 0);
    EXPECT_EQ(RefusedAccounts(MatchAccounts(db(), accounts)), 3);
    // The store's own check refuses them as well.
    ASSERT_TRUE(db().CheckUserRightsAgainstDatabase({alpha, beta}, QString()));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Regeln")), 3);
}

TEST_P(ProfilesStoreTest, DeletingASelectionKeepsOwnProfile) {
    makeProfile(QStringLiteral("me"), 3);
    makeProfile(QStringLiteral("anna"), 1);
    makeProfile(QStringLiteral("bert"), 2);
    const QList<DeleteResult> r = DeleteProfiles(db(), {QStringLiteral("anna"), QStringLiteral("me"), QStringLiteral("bert")},
                                                 QStringLiteral("me"));
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].outcome, DeleteOutcome::Deleted);
    EXPECT_EQ(r[1].outcome, DeleteOutcome::Own);
    EXPECT_EQ(r[2].outcome, DeleteOutcome::Deleted);
    EXPECT_EQ(dataRows(QStringLiteral("me")), 9);
    EXPECT_EQ(dataRows(QStringLiteral("anna")) + dataRows(QStringLiteral("bert")), 0);
}

// A process killed while it deletes a profile leaves the profile whole.
TEST_P(ProfilesStoreTest, DeleteKilledHalfWayLeavesProfileWhole) {
    makeProfile(QStringLiteral("boss"), 3);
    makeProfile(QStringLiteral("anna"), 1);
    db().CloseDatabase();
    QProcess helper;
    helper.start(QStringLiteral(HF_PROFILES_HELPER), {QStringLiteral("deletemid"), location(), QStringLiteral("anna")});
    bool ready = false;
    while (!ready && helper.waitForReadyRead(60000))
        ready = helper.readAllStandardOutput().contains("ready");
    ASSERT_TRUE(ready) << helper.readAllStandardError().toStdString();
    helper.kill();
    helper.waitForFinished(10000);
    db().SetDatabasePath(location());
    ASSERT_TRUE(db().isConnected());
    EXPECT_EQ(dataRows(QStringLiteral("anna")), 9);
    EXPECT_EQ(db().DeleteProfile(QStringLiteral("anna")), clsDatabase::ProfileChange::Done);
    EXPECT_EQ(dataRows(QStringLiteral("anna")), 0);
}

HF_INSTANTIATE_STORE_TESTS(ProfilesStoreTest);

} // namespace
