// SPDX-License-Identifier: GPL-3.0-or-later
// The profile dialog's operations on the SQLCipher file and on PostgreSQL: each one asks
// the store again for the running account's level, and the dialog leaves the opening
// profile current whatever was done in it.
#include "StoreFixture.h"

#include "services/SettingKeys.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "store/clsDatabase.h"
#include "timesheet/options/ProfileAdmin.h"
#include "timesheet/options/PageFrames.h"
#include "timesheet/options/frmProfil.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

using namespace hf;
using namespace hf::timesheet;

namespace {

// Tests ProfileAdmin's rules and frmProfil's buttons on each backend, using four profiles whose
// names contain quotes, a semicolon and non-ASCII letters. The fixture gives them levels 3, 2, 0
// and -1. It sets the start-profile key to the sentinel unchanged, so a test can tell whether
// anything wrote it. ProfileAdmin takes the store, the running account and the open profile. Tests
// replace frmProfil's rules runner and name asker with lambdas, so the property and add operations
// run without real prompts. program() makes a shared connection and a current profile the way the
// running program has them, and TearDown closes that connection only when a test opened it.
const QString kAdmin = QStringLiteral("root'admin");
const QString kAnna = QStringLiteral("anna; DROP");
const QString kIvan = QStringLiteral("\u0418\u0432\u0430\u043D");
// Gets level -1 in SetUp: the profile list leaves this profile out, but its Regeln row stays.
const QString kGone = QStringLiteral("gone");

class Profiles : public hf::test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        SetProgram(Program::TimeSheet);
        for (const QString& u : {kAdmin, kAnna, kIvan, kGone})
            ASSERT_TRUE(db().SetRegeln(u, 40, 5, 30, 0, 0)) << u.toStdString();
        ASSERT_TRUE(db().SetUserRights(kAdmin, 3));
        ASSERT_TRUE(db().SetUserRights(kAnna, 2));
        ASSERT_TRUE(db().SetUserRights(kIvan, 0));
        ASSERT_TRUE(db().SetUserRights(kGone, -1));
        SaveKey(QString::fromLatin1(Key::StartProfil), QStringLiteral("unchanged"));
    }
    void TearDown() override {
        if (m_shared) {
            m_shared->CloseDatabase();
            m_shared.reset();
        }
        StoreFixture::TearDown();
    }
    // The program's globals on a store of the scratch database, with profile current.
    std::shared_ptr<clsDatabase> program(const QString& profile) {
        // Keeps the connection in m_shared so TearDown closes it; the dialogs then see this store
        // and this profile as current.
        m_shared = std::shared_ptr<clsDatabase>(openStore());
        SetCurrentDatabase(m_shared);
        InitCurrentUser(profile);
        return m_shared;
    }
    // Counts the Regeln rows for user, quoting the name so apostrophes stay inside the literal.
    int rowsOf(const QString& user) {
        return int(count(QStringLiteral("SELECT COUNT(*) FROM Regeln WHERE Anwender='") + clsDatabase::quote(user)
                         + QStringLiteral("'")));
    }
    static QString startProfil() { return ReadKey(QString::fromLatin1(Key::StartProfil)); }

    std::shared_ptr<clsDatabase> m_shared;
};

TEST_P(Profiles, EveryOperationNeedsTheRunningAccountToBeAdministrator) {
    struct Case { QString account; bool allowed; };
    // Only the level-3 account may act; levels 2, 0 and -1 get NotAllowed from every operation.
    const Case cases[] = {{kAdmin, true}, {kAnna, false}, {kIvan, false}, {kGone, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account.toStdString());
        ProfileAdmin admin(db(), c.account, c.account);
        EXPECT_EQ(admin.allowed(), c.allowed);
        const auto expected = c.allowed ? ProfileAdmin::Outcome::Done : ProfileAdmin::Outcome::NotAllowed;
        EXPECT_EQ(admin.MaySwitch(), expected);
        EXPECT_EQ(admin.CheckNewName(QStringLiteral("new one"), {}), expected);
        EXPECT_EQ(admin.SetStartProfile(kAnna), expected);
        // SetStartProfile writes the key only when the account is allowed; the key is reset so the
        // next case starts from the sentinel.
        EXPECT_EQ(startProfil(), c.allowed ? kAnna : QStringLiteral("unchanged"));
        SaveKey(QString::fromLatin1(Key::StartProfil), QStringLiteral("unchanged"));
        if (!c.allowed) {
            EXPECT_EQ(admin.Remove(kGone), ProfileAdmin::Outcome::NotAllowed);
            EXPECT_EQ(rowsOf(kGone), 1);
        }
    }
    // Rights taken away while the dialog is open count at once.
    ProfileAdmin admin(db(), kAdmin, kAdmin);
    // The level is lowered after the ProfileAdmin was built, and Remove still refuses, because
    // each operation reads the level from the store again.
    ASSERT_TRUE(db().SetUserRights(kAdmin, 1));
    EXPECT_EQ(admin.Remove(kAnna), ProfileAdmin::Outcome::NotAllowed);
    EXPECT_EQ(rowsOf(kAnna), 1);
}

TEST_P(Profiles, ListShowsProfilesWithRightsAndTheirNames) {
    ProfileAdmin admin(db(), kAdmin, kAdmin);
    QStringList names;
    // The level -1 profile is not listed; isRunningAccount marks only the row of the running
    // account passed to the constructor.
    for (const ProfileRow& r : admin.Profiles()) {
        names << r.name;
        EXPECT_EQ(r.isRunningAccount, r.name == kAdmin);
    }
    names.sort();
    QStringList expected{kAdmin, kAnna, kIvan};
    expected.sort();
    EXPECT_EQ(names, expected);
}

TEST_P(Profiles, RemoveRefusesOwnAndOpenProfileAndDeletesOthers) {
    // Running as kAdmin with kIvan open: removing either of them is refused and both rows stay,
    // while kAnna's row is deleted.
    ProfileAdmin admin(db(), kAdmin, kIvan);
    EXPECT_EQ(admin.Remove(kAdmin), ProfileAdmin::Outcome::OwnProfile);
    EXPECT_EQ(admin.Remove(kIvan), ProfileAdmin::Outcome::OpenProfile);
    EXPECT_EQ(rowsOf(kAdmin), 1);
    EXPECT_EQ(rowsOf(kIvan), 1);
    EXPECT_EQ(admin.Remove(kAnna), ProfileAdmin::Outcome::Done);
    EXPECT_EQ(rowsOf(kAnna), 0);
    EXPECT_EQ(rowsOf(kIvan), 1);
}

TEST_P(Profiles, NewNameMustBeFree) {
    ProfileAdmin admin(db(), kAdmin, kAdmin);
    // The name is checked against the given list: a listed name gives Exists, blanks only give
    // Empty, and quotes and semicolons are accepted.
    EXPECT_EQ(admin.CheckNewName(kIvan, {kAdmin, kIvan}), ProfileAdmin::Outcome::Exists);
    EXPECT_EQ(admin.CheckNewName(QStringLiteral("  "), {kAdmin}), ProfileAdmin::Outcome::Empty);
    EXPECT_EQ(admin.CheckNewName(QStringLiteral("O'Neil; x"), {kAdmin}), ProfileAdmin::Outcome::Done);
    // A start profile that is not in the list falls back to the list's first entry; a listed one
    // is kept.
    EXPECT_EQ(ProfileAdmin::ChooseStartProfile(QStringLiteral("nobody"), {kAnna, kIvan}), kAnna);
    EXPECT_EQ(ProfileAdmin::ChooseStartProfile(kIvan, {kAnna, kIvan}), kIvan);
}

TEST_P(Profiles, PropertiesOfAnotherProfileLeaveTheCurrentOneAndNeedNoReload) {
    program(kAdmin);
    frmProfil dialog(m_shared, kAdmin);
    ASSERT_TRUE(dialog.Load());
    QString seenDuringRules;
    // Records which profile was current while the rules ran, and returns true as if the rules were
    // saved.
    dialog.setRulesRunner([&] {
        seenDuringRules = CurrentUserName();
        return true;
    });
    for (int i = 0; i < dialog.lstUsers()->topLevelItemCount(); ++i)
        if (dialog.lstUsers()->topLevelItem(i)->text(0) == kIvan)
            dialog.lstUsers()->setCurrentItem(dialog.lstUsers()->topLevelItem(i));
    dialog.cmdProperties_Click();
    // The chosen profile was current only while its rules ran; afterwards the opening profile is
    // back and, since only another profile changed, no reload is needed.
    EXPECT_EQ(seenDuringRules, kIvan);
    EXPECT_EQ(CurrentUserName(), kAdmin);
    EXPECT_FALSE(dialog.reload());
    // The opening profile's own rules saved: the main window reloads.
    for (int i = 0; i < dialog.lstUsers()->topLevelItemCount(); ++i)
        if (dialog.lstUsers()->topLevelItem(i)->text(0) == kAdmin)
            dialog.lstUsers()->setCurrentItem(dialog.lstUsers()->topLevelItem(i));
    // Saving the opening profile's own rules does ask the main window to reload.
    dialog.cmdProperties_Click();
    EXPECT_TRUE(dialog.reload());
}

TEST_P(Profiles, CancelAfterPropertiesLeavesTheOpeningProfile) {
    // kAnna is the current profile while the dialog runs as kAdmin.
    program(kAnna);
    {
        frmProfil dialog(m_shared, kAdmin);
        ASSERT_TRUE(dialog.Load());
        // The runner returns false as if the rules were cancelled; Cancel then leaves success
        // false, kAnna current and the start key untouched.
        dialog.setRulesRunner([] { return false; });
        dialog.lstUsers()->setCurrentItem(dialog.lstUsers()->topLevelItem(0));
        dialog.cmdProperties_Click();
        dialog.cmdCancel_Click();
        EXPECT_FALSE(dialog.success());
    }
    EXPECT_EQ(CurrentUserName(), kAnna);
    EXPECT_EQ(startProfil(), QStringLiteral("unchanged"));
}

TEST_P(Profiles, AddingAnExistingNameAddsNothing) {
    program(kAdmin);
    frmProfil dialog(m_shared, kAdmin);
    ASSERT_TRUE(dialog.Load());
    const int rows = dialog.lstUsers()->topLevelItemCount();
    bool rulesShown = false;
    dialog.setRulesRunner([&] { rulesShown = true; return true; });
    // The asker returns a name that is already listed: no row is added to the list or the combo,
    // no rules run, and one Information message appears.
    dialog.setNameAsker([] { return kAnna; });
    ui.messages.clear();
    dialog.cmdAddProfil_Click();
    EXPECT_EQ(dialog.lstUsers()->topLevelItemCount(), rows);
    EXPECT_EQ(dialog.objUsers()->count(), rows);
    EXPECT_FALSE(rulesShown);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Information"));
    // A new name gets a row and its rules at once.
    dialog.setNameAsker([] { return QStringLiteral("neu \u00DC'"); });
    dialog.cmdAddProfil_Click();
    EXPECT_EQ(dialog.lstUsers()->topLevelItemCount(), rows + 1);
    EXPECT_TRUE(rulesShown);
    EXPECT_EQ(CurrentUserName(), kAdmin);
}

TEST_P(Profiles, OkOfANonAdministratorChoosesNothing) {
    program(kAnna);
    frmProfil dialog(m_shared, kAnna);
    ASSERT_TRUE(dialog.Load());
    // A level-2 account picks a start profile and a row, yet OK records no choice and writes no
    // start key, and Properties runs no rules.
    dialog.objUsers()->setCurrentIndex(dialog.objUsers()->findText(kIvan));
    dialog.lstUsers()->setCurrentItem(dialog.lstUsers()->topLevelItem(0));
    dialog.cmdOK_Click();
    EXPECT_FALSE(dialog.success());
    EXPECT_TRUE(dialog.chosenProfile().isEmpty());
    EXPECT_EQ(startProfil(), QStringLiteral("unchanged"));
    dialog.lstUsers()->setCurrentItem(dialog.lstUsers()->topLevelItem(0));
    dialog.setRulesRunner([] { ADD_FAILURE() << "rules shown to a non-administrator"; return true; });
    dialog.cmdProperties_Click();
    EXPECT_EQ(CurrentUserName(), kAnna);
}

TEST_P(Profiles, OkOfAnAdministratorStoresTheStartProfileAndTheChoice) {
    program(kAdmin);
    frmProfil dialog(m_shared, kAdmin);
    ASSERT_TRUE(dialog.Load());
    // The combo sets the start profile and the list's current row sets the profile to switch to:
    // OK stores kIvan in the key and reports kAnna as chosen.
    dialog.objUsers()->setCurrentIndex(dialog.objUsers()->findText(kIvan));
    for (int i = 0; i < dialog.lstUsers()->topLevelItemCount(); ++i)
        if (dialog.lstUsers()->topLevelItem(i)->text(0) == kAnna)
            dialog.lstUsers()->setCurrentItem(dialog.lstUsers()->topLevelItem(i));
    dialog.cmdOK_Click();
    EXPECT_TRUE(dialog.success());
    EXPECT_EQ(dialog.chosenProfile(), kAnna);
    EXPECT_EQ(startProfil(), kIvan);
}

TEST_P(Profiles, NewProfileGetsItsOwnRulesThroughTheRulesDialog) {
    program(kAdmin);
    const QString fresh = QStringLiteral("N\u00E9o 'new'; x");
    frmProfil dialog(m_shared, kAdmin);
    ASSERT_TRUE(dialog.Load());
    dialog.setNameAsker([&] { return fresh; });
    // Runs the real rules dialog while the new profile is current and enters 12 weekly hours.
    dialog.setRulesRunner([&] {
        RulesDialog rules(m_shared);
        rules.findChild<QLineEdit*>(QStringLiteral("objWochenarbeitszeit"))->setText(QStringLiteral("12"));
        rules.OKButton_Click();
        return rules.isOK();
    });
    dialog.cmdAddProfil_Click();
    EXPECT_EQ(CurrentUserName(), kAdmin);
    // The new profile is not the opening one, so no reload is asked for. Its row holds 12 hours
    // while kAdmin keeps 40, and ProfileAdmin lists it.
    EXPECT_FALSE(dialog.reload());
    EXPECT_EQ(rowsOf(fresh), 1);
    double hours = 0, drive = 0;
    int days = 0, vacation = 0, state = 0;
    db().GetRegeln(fresh, hours, days, vacation, drive, state);
    EXPECT_DOUBLE_EQ(hours, 12);
    db().GetRegeln(kAdmin, hours, days, vacation, drive, state);
    EXPECT_DOUBLE_EQ(hours, 40);
    ProfileAdmin admin(db(), kAdmin, kAdmin);
    bool listed = false;
    for (const ProfileRow& r : admin.Profiles())
        listed = listed || r.name == fresh;
    EXPECT_TRUE(listed);
}

// Runs each Profiles test on every store backend.
HF_INSTANTIATE_STORE_TESTS(Profiles);

} // namespace
