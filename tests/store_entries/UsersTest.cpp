// SPDX-License-Identifier: GPL-3.0-or-later
#include "EntryHelpers.h"
#include "accounting/clsCurUser.h"
#include "services/Identity.h"
#include "store/RunningAccount.h"
#include "store/clsParameter.h"

namespace hf::test {
namespace {

const QString kUser = QStringLiteral("O'Neil");

class Users : public StoreFixture {
protected:
    // Without a rights argument only a rules row is written, so the user has no AnwenderRechte row
    // and takes the NewProfiles level; an ASSERT failing here returns from this helper only.
    void addProfile(const QString& user, int rights = clsDatabase::kNoRightsRow) {
        ASSERT_TRUE(db().SetRegeln(user, 40, 5, 30, 0, 0));
        if (rights != clsDatabase::kNoRightsRow) {
            ASSERT_TRUE(db().SetUserRights(user, rights));
        }
    }
    // Sorted so that the tests do not depend on the order in which the store returns its records.
    static QStringList names(const QList<clsDatabase::UserRecord>& records) {
        QStringList l;
        for (const auto& r : records)
            l << r.Anwender;
        l.sort();
        return l;
    }
    void setNewProfiles(const QString& value) {
        clsParameter p;
        p.Init(db(), QStringLiteral("NewProfiles"));
        ASSERT_TRUE(p.setValue(value));
    }
};

// Whichever program creates a database, file or server: its creator administers it, is
// recorded as its creator, and new profiles default to edit rights, not administration.
TEST_P(Users, CreatorOfANewDatabaseIsAdministrator) {
    // count() gives back the first column of the first row, here the creator's level itself: 3.
    EXPECT_EQ(count(QStringLiteral("SELECT Rechte FROM AnwenderRechte WHERE Anwender='") + clsDatabase::quote(GetWinBenutzer())
                    + QLatin1Char('\'')),
              3);
    // Exactly one rights row: the creator's.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AnwenderRechte")), 1);
    clsParameter p;
    ASSERT_TRUE(p.Init(db(), QStringLiteral("NewProfiles")));
    EXPECT_EQ(p.Value(), QStringLiteral("1"));
    EXPECT_EQ(db().NewProfilesRights(), 1);
    EXPECT_EQ(db().CreatorOfDatabase(), GetWinBenutzer());
}

// Without a parameter, or with one that names no level, new profiles edit their own
// entries: administration is never a default.
TEST_P(Users, DefaultLevelOfNewProfiles) {
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("DELETE FROM Parameter WHERE Parameter='NewProfiles'")));
    EXPECT_EQ(db().NewProfilesRights(), 1);   // no parameter
    addProfile(kUser);
    EXPECT_EQ(db().GetUserRights(kUser), 1);
    // kUser has no rights row, so its level follows the parameter each time: "3", "-1", "0", "2"
    // and "1" are taken as they are, while "7", "x" and "" fall back to 1.
    struct { const char* value; int level; } cases[] = {{"3", 3}, {"-1", -1}, {"0", 0}, {"2", 2}, {"1", 1}, {"7", 1}, {"x", 1}, {"", 1}};
    for (const auto& c : cases) {
        setNewProfiles(QString::fromLatin1(c.value));
        EXPECT_EQ(db().NewProfilesRights(), c.level) << c.value;
        EXPECT_EQ(db().GetUserRights(kUser), c.level) << c.value;
    }
    // Once a rights row exists, it decides the level rather than the parameter.
    ASSERT_TRUE(db().SetUserRights(kUser, 2));
    EXPECT_EQ(db().GetUserRights(kUser), 2);
    ASSERT_TRUE(db().SetUserRights(kUser, 0));
    EXPECT_EQ(db().GetUserRights(kUser), 0);
    // Two SetUserRights calls leave one row, so a second call changes that row in place.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AnwenderRechte WHERE Anwender='O''Neil'")), 1);
}

// The running account is the desktop account with its rights row, and without one the
// level new profiles get (no level at all included), on the file and on a shared server.
TEST_P(Users, RunningAccountFollowsItsRightsRow) {
    const QString me = GetWinBenutzer();
    EXPECT_EQ(RunningAccountOf(db()).name, me);
    EXPECT_EQ(RunningAccountOf(db()).level, 3);   // the creator
    ASSERT_TRUE(db().SetUserRights(QStringLiteral("stand-in.admin"), 3));
    ASSERT_TRUE(db().SetUserRights(me, 1));
    EXPECT_EQ(RunningAccountOf(db()).level, 1);
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("DELETE FROM AnwenderRechte WHERE Anwender='") + clsDatabase::quote(me) + QLatin1Char('\'')));
    // With the running account's rights row gone, its level follows NewProfiles, -1 included.
    for (const auto& [value, level] : {std::pair{"-1", -1}, {"0", 0}, {"2", 2}}) {
        setNewProfiles(QString::fromLatin1(value));
        EXPECT_EQ(RunningAccountOf(db()).level, level) << value;
    }
    EXPECT_EQ(RunningAccountOf(db()).name, me);
}

// Whoever asks and however: the last level-3 account is not demoted, deleted or renamed
// away, or nobody could give rights any more. With a second administrator it may go.
TEST_P(Users, LastAdministratorKeepsLevel3) {
    const QString admin = GetWinBenutzer();
    addProfile(admin, 3);
    addProfile(kUser, 1);
    ASSERT_EQ(db().CountAdministrators(), 1);
    // Every level below 3 is refused while the admin is the only administrator.
    for (const int level : {2, 1, 0, -1})
        EXPECT_FALSE(db().SetUserRights(admin, level)) << level;
    clsCurUser profile;
    profile.Init(db(), admin);
    // Whatever setRechte on the profile does, the stored level must still be 3, as checked below.
    profile.setRechte(1);
    EXPECT_FALSE(db().deleteUser(admin));
    EXPECT_FALSE(db().RenameUser(admin, QStringLiteral("someone")));
    EXPECT_EQ(db().GetUserRights(admin), 3);
    // FirstUse answers false here, for an account that already has a profile.
    EXPECT_FALSE(db().FirstUse(admin));
    EXPECT_TRUE(db().SetUserRights(admin, 3));   // keeping the level is no change

    // With kUser as the second administrator, admin may step down to 1; kUser is then the last
    // one, so its demotion and deletion are refused, while admin, now at level 1, may be deleted.
    ASSERT_TRUE(db().SetUserRights(kUser, 3));
    EXPECT_TRUE(db().SetUserRights(admin, 1));
    EXPECT_FALSE(db().SetUserRights(kUser, 0));
    EXPECT_FALSE(db().deleteUser(kUser));
    EXPECT_TRUE(db().deleteUser(admin));
}

TEST_P(Users, UsersByRightIncludeThoseWithoutRightsForTheDefaultLevel) {
    // Deleting the parameter first makes only the value set below decide the level of kUser, which
    // has no rights row.
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("DELETE FROM Parameter WHERE Parameter='NewProfiles'")));   // a new database has one
    addProfile(kUser);          // no rights row
    addProfile(QStringLiteral("admin"), 3);
    addProfile(QStringLiteral("viewer"), 0);
    setNewProfiles(QStringLiteral("3"));
    // With a default of 3, kUser, which has no row, counts as an administrator; with a default of
    // 0, it counts as a viewer.
    EXPECT_EQ(names(db().GetUsersByRight(3)), (QStringList{"O'Neil", "admin"}));
    EXPECT_EQ(names(db().GetUsersByRight(0)), QStringList{"viewer"});
    setNewProfiles(QStringLiteral("0"));
    EXPECT_EQ(names(db().GetUsersByRight(3)), QStringList{"admin"});
    EXPECT_EQ(names(db().GetUsersByRight(0)), (QStringList{"O'Neil", "viewer"}));
    const QList<clsDatabase::UserRecord> all = db().GetUserObjets();
    EXPECT_EQ(names(all), (QStringList{"O'Neil", "admin", "viewer"}));
    for (const auto& r : all) {
        if (r.Anwender == kUser) {
            // The record shows that kUser has no rights row, takes its weekly hours from the rules
            // and has no first logon, since it has no entries.
            EXPECT_EQ(r.Rechte, clsDatabase::kNoRightsRow);
            EXPECT_DOUBLE_EQ(r.Wochenstunden, 40);
            EXPECT_FALSE(r.ErsteAnmeldung.isValid());
        }
    }
}

TEST_P(Users, UsersFromEntriesAndRules) {
    put(db(), QStringLiteral("b"), apr(5, 8), apr(5, 9));
    put(db(), kUser, apr(5, 8), apr(5, 9));
    addProfile(kUser);
    addProfile(QStringLiteral("c"));
    QStringList users = db().GetUsers();
    ASSERT_EQ(users.size(), 3);
    // Names come from the entries (b, O'Neil) and from the rules (c, O'Neil); O'Neil is listed
    // once, and c, which has rules only, comes last.
    EXPECT_EQ(users.last(), QStringLiteral("c"));   // names from the entries come first
    users.sort();
    EXPECT_EQ(users, (QStringList{"O'Neil", "b", "c"}));
    const QList<clsDatabase::UserRecord> records = db().GetUserObjets();
    for (const auto& r : records)
        if (r.Anwender == kUser) {
            // First logon and last logoff are the start and end of the user's only entry.
            EXPECT_EQ(r.ErsteAnmeldung, apr(5, 8));
            EXPECT_EQ(r.LetzteAbmeldung, apr(5, 9));
        }
}

TEST_P(Users, RulesAndPresets) {
    // The nonzero presets for drive and state show that GetRegeln overwrites them with 0 for a
    // user whose rules were never set.
    double hours = 0, drive = 1;
    int days = 0, vacation = 0, state = 9;
    db().GetRegeln(kUser, hours, days, vacation, drive, state);
    EXPECT_EQ(std::make_tuple(hours, days, vacation, drive, state), std::make_tuple(40.0, 5, 30, 0.0, 0));
    // A German locale must not put a decimal comma into the statement.
    ASSERT_TRUE(db().SetRegeln(kUser, 38.5, 4, 28, 12.5, 7));
    db().GetRegeln(kUser, hours, days, vacation, drive, state);
    EXPECT_EQ(std::make_tuple(hours, days, vacation, drive, state), std::make_tuple(38.5, 4, 28, 12.5, 7));
    ASSERT_TRUE(db().SetRegeln(kUser, 20, 2, 10, 0, 1));
    db().GetRegeln(kUser, hours, days, vacation, drive, state);
    EXPECT_EQ(std::make_tuple(hours, days, vacation, drive, state), std::make_tuple(20.0, 2, 10, 0.0, 1));
    // Three SetRegeln calls for one user leave one rules row.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Regeln")), 1);

    // Without balances: the annual vacation of the rules, no overtime, sick days as passed.
    ASSERT_TRUE(db().SetRegeln(kUser, 40, 5, 28, 0, 0));
    // rest and over start at -1 so the values read back are visibly the store's; sick keeps the 4
    // passed in.
    double rest = -1, over = -1, sick = 4;
    db().GetVorgaben(kUser, rest, over, sick);
    EXPECT_EQ(std::make_tuple(rest, over, sick), std::make_tuple(28.0, 0.0, 4.0));
    ASSERT_TRUE(db().SetVorgaben(kUser, 2.5, -3.25, 1.5));
    // The second SetVorgaben replaces the first, and does not add to it.
    ASSERT_TRUE(db().SetVorgaben(kUser, 3.5, -4.25, 2));
    db().GetVorgaben(kUser, rest, over, sick);
    EXPECT_EQ(std::make_tuple(rest, over, sick), std::make_tuple(3.5, -4.25, 2.0));
    // NULL columns leave the caller's values.
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("UPDATE Vorgaben SET Krank = NULL")));
    sick = 9;
    db().GetVorgaben(kUser, rest, over, sick);
    EXPECT_EQ(sick, 9.0);
}

// The profile is spread over every table that deleteUser touches, and a second user is kept, to
// show that only O'Neil's data goes.
TEST_P(Users, DeleteUserKeepsOnlyLogonAndChangeStamps) {
    addProfile(kUser, 2);
    put(db(), kUser, apr(5, 8), apr(5, 9));
    ASSERT_TRUE(db().SetVorgaben(kUser, 1, 2, 3));
    ASSERT_TRUE(db().SetChange(kUser));
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO Zusammenfassung (Anwender, Monat, Jahr) VALUES ('O''Neil', 4, 2004)")));
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO AktAnwender (Anwender, Anmeldung) VALUES ('O''Neil', ")
                             + db().formatDate(apr(5, 8)) + QLatin1Char(')')));
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO GesperrteAnwender (Anwender) VALUES ('O''Neil')")));
    addProfile(QStringLiteral("keep"), 1);
    put(db(), QStringLiteral("keep"), apr(5, 8), apr(5, 9));

    ASSERT_TRUE(db().deleteUser(kUser));
    const QString where = QStringLiteral(" WHERE Anwender='O''Neil'");
    for (const char* t : {"Status", "Regeln", "Vorgaben", "Zusammenfassung", "AnwenderRechte", "GesperrteAnwender", "Anwender"})
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(t) + where), 0) << t;
    // Logon rows and change stamps stay after the delete; the loop above checks the seven tables
    // that are emptied.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AktAnwender") + where), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Aenderungsliste") + where), 1);
    EXPECT_EQ(names(db().GetUserObjets()), QStringList{"keep"});
    EXPECT_EQ(spansOf(db(), QStringLiteral("keep")).size(), 1);
}

TEST_P(Users, RenameUserMovesEntriesRulesAndBalances) {
    addProfile(kUser, 2);
    put(db(), kUser, apr(5, 8), apr(5, 9));
    ASSERT_TRUE(db().SetVorgaben(kUser, 1, 2, 3));
    // D'Arcy also tests quoting on the new name; entries and balances move to it.
    ASSERT_TRUE(db().RenameUser(kUser, QStringLiteral("D'Arcy")));
    EXPECT_EQ(spansOf(db(), QStringLiteral("D'Arcy")).size(), 1);
    EXPECT_TRUE(spansOf(db(), kUser).isEmpty());
    EXPECT_FALSE(db().FirstUse(QStringLiteral("D'Arcy")));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AnwenderRechte WHERE Anwender='O''Neil'")), 1);   // stays
    // Renaming onto a profile that exists fails as a whole.
    addProfile(QStringLiteral("taken"));
    // The failed rename leaves D'Arcy's entry where it was.
    EXPECT_FALSE(db().RenameUser(QStringLiteral("D'Arcy"), QStringLiteral("taken")));
    EXPECT_EQ(spansOf(db(), QStringLiteral("D'Arcy")).size(), 1);
}

TEST_P(Users, ChangeStamps) {
    EXPECT_FALSE(db().UserDataChanged(kUser));
    ASSERT_TRUE(db().SetChange(kUser));
    ASSERT_TRUE(db().SetChange(kUser));
    // Two stamps are cleared by the one RemoveChange below.
    EXPECT_TRUE(db().UserDataChanged(kUser));
    EXPECT_FALSE(db().UserDataChanged(QStringLiteral("other")));
    ASSERT_TRUE(db().RemoveChange(kUser));
    EXPECT_FALSE(db().UserDataChanged(kUser));
}

TEST_P(Users, CurrentUsers) {
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO AktAnwender (Anwender, Anmeldung, Computer) VALUES ('O''Neil', ")
                             + db().formatDate(apr(5, 8)) + QStringLiteral(", 'pc1')")));
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO AktAnwender (Anwender, Anmeldung, Abmeldung, Computer) VALUES ('gone', ")
                             + db().formatDate(apr(5, 8)) + QStringLiteral(", ") + db().formatDate(apr(5, 17))
                             + QStringLiteral(", 'pc2')")));
    // GetCurrentUsers lists every AktAnwender row, logged off or not; GetCurrentUsersLoggedOn
    // keeps only the row without Abmeldung.
    EXPECT_EQ(names(db().GetCurrentUsers()), (QStringList{"O'Neil", "gone"}));
    const QList<clsDatabase::UserRecord> on = db().GetCurrentUsersLoggedOn();
    ASSERT_EQ(on.size(), 1);
    EXPECT_EQ(on[0].Anwender, kUser);
    EXPECT_EQ(on[0].Computer, QStringLiteral("pc1"));
    EXPECT_EQ(on[0].Anmeldung, apr(5, 8));
    EXPECT_FALSE(on[0].Abmeldung.isValid());
}

TEST_P(Users, ProfilesForEveryAccount) {
    addProfile(QStringLiteral("known"), 1);
    // Rights but no rules: treated as new, its rights overwritten.
    ASSERT_TRUE(db().SetUserRights(QStringLiteral("half"), 0));
    setNewProfiles(QStringLiteral("1"));
    // The account running Profiles is an administrator and stays one.
    ASSERT_TRUE(db().SetUserRights(QStringLiteral("me"), 3));
    // known keeps level 1; half, whose rights row lacks rules, and O'Neil, who has nothing, get
    // the NewProfiles level 1; me, the account that runs the check, stays at 3.
    ASSERT_TRUE(db().CheckUserRightsAgainstDatabase({QStringLiteral("known"), QStringLiteral("half"), kUser, QStringLiteral("me")},
                                                    QStringLiteral("me")));
    EXPECT_EQ(names(db().GetUserObjets()), (QStringList{"O'Neil", "half", "known", "me"}));
    EXPECT_EQ(db().GetUserRights(QStringLiteral("known")), 1);
    EXPECT_EQ(db().GetUserRights(QStringLiteral("half")), 1);
    EXPECT_EQ(db().GetUserRights(kUser), 1);
    EXPECT_EQ(db().GetUserRights(QStringLiteral("me")), 3);
    // A second run changes nothing.
    ASSERT_TRUE(db().SetUserRights(QStringLiteral("me"), 2));
    // me now has rules, so its level 2 is left alone, and four rules rows show that no account was
    // added twice.
    ASSERT_TRUE(db().CheckUserRightsAgainstDatabase({QStringLiteral("me"), kUser}, QStringLiteral("me")));
    EXPECT_EQ(db().GetUserRights(QStringLiteral("me")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Regeln")), 4);
}

TEST_P(Users, ParameterWithApostrophe) {
    clsParameter p;
    // Init reports false when the parameter does not exist; setValue then creates it.
    EXPECT_FALSE(p.Init(db(), QStringLiteral("projectDef")));
    EXPECT_FALSE(p.exists());
    ASSERT_TRUE(p.setValue(QStringLiteral("Bob's list")));
    clsParameter q;
    ASSERT_TRUE(q.Init(db(), QStringLiteral("projectDef")));
    EXPECT_EQ(q.Value(), QStringLiteral("Bob's list"));
    ASSERT_TRUE(q.setValue(QStringLiteral("Ann's")));
    ASSERT_TRUE(p.Init(db(), QStringLiteral("projectDef")));
    EXPECT_EQ(p.Value(), QStringLiteral("Ann's"));
    // After writes through p and q there is one row, so a second setValue updates in place.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Parameter WHERE Parameter='projectDef'")), 1);
}

HF_INSTANTIATE_STORE_TESTS(Users);

} // namespace
} // namespace hf::test
