// SPDX-License-Identifier: GPL-3.0-or-later
// The project-list, rules and profile dialogs as a user drives them, on the SQLCipher file
// and on PostgreSQL (messages answered by the scripted user interface).
#include "StoreFixture.h"

#include "services/Clock.h"
#include "services/Identity.h"
#include "services/SettingKeys.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "services/modUtil.h"
#include "store/clsDatabase.h"
#include "store/clsParameter.h"
#include "timesheet/options/PageFrames.h"
#include "timesheet/options/frmProfil.h"
#include "timesheet/projects/frmProjects.h"
#include "timesheet/ui/HFMain.h"
#include "wizard/clsDBAssistent.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace hf;
using namespace hf::timesheet;

namespace {

// Drives the project-list, rules and profile dialogs through their public slots on a scratch store
// for each backend. It checks what the dialogs write to the store and which messages reached the
// scripted interface. The Dialogs fixture seeds SimpleProjects rows and counts them. message()
// fetches a registered localized string, so expected prompts are compared with the program's own
// text. The profile-switch test builds a file store at a temporary path and starts the main window
// on it. It answers the modal profile dialog from a zero-delay timer, so the dialog is handled
// while runCommand is still running.
QString message(const char* section, int n) {
    clsLocalize l;
    l.Init(ProgramName(), QString::fromLatin1(section));
    return l.getRegisteredString(n);
}

// Runs once per store backend through HF_INSTANTIATE_STORE_TESTS below; SetUp selects the
// time-sheet program after the base fixture has prepared the store.
class Dialogs : public hf::test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        SetProgram(Program::TimeSheet);
    }
    void addRow(const QString& id, const QString& desc) {
        // Both values pass through clsDatabase::quote, so ids containing apostrophes stay one SQL
        // literal; a failed insert aborts the test at once.
        ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO SimpleProjects (Project, Description) VALUES ('")
                                 + clsDatabase::quote(id) + QStringLiteral("', '") + clsDatabase::quote(desc)
                                 + QStringLiteral("')")));
    }
    int rows() { return int(count(QStringLiteral("SELECT COUNT(*) FROM SimpleProjects"))); }
    // Clears the selection first, then selects every top-level item whose first column equals
    // text, so a text that is not listed leaves nothing selected.
    static void select(QTreeWidget* list, const QString& text) {
        list->clearSelection();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == text)
                list->topLevelItem(i)->setSelected(true);
    }
};

// On a fresh store Load checks the free option and disables the list; checking the defined option
// enables it, and no message is shown.
TEST_P(Dialogs, ProjectListOpensFreeOnANewDatabaseWithTheListDisabled) {
    frmProjects dialog(db());
    dialog.Load();
    EXPECT_TRUE(dialog.chkFreeProject()->isChecked());
    EXPECT_FALSE(dialog.lstProjects()->isEnabled());
    dialog.chkDefinedProject()->setChecked(true);
    EXPECT_TRUE(dialog.lstProjects()->isEnabled());
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_P(Dialogs, ProjectListMessagesAndOneWriteOnOk) {
    addRow(QStringLiteral("Dup"), QStringLiteral("1"));
    addRow(QStringLiteral("Dup"), QStringLiteral("2"));
    addRow(QStringLiteral("Keep"), QStringLiteral("k"));
    frmProjects dialog(db());
    dialog.Load();
    // Load reports the duplicate id once, with %s replaced by it, and drops one of the two Dup
    // rows from the table: three rows before, two after. The title is the program's title string.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].prompt, message("frmProjects", 8).replace(QStringLiteral("%s"), QStringLiteral("Dup")));
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Horaflux v1.72"));
    EXPECT_EQ(rows(), 2);
    ui.messages.clear();

    dialog.chkDefinedProject()->setChecked(true);
    QStringList answers{QStringLiteral("Keep"), QStringLiteral("k2")};
    // Stands in for the input prompt: it fills id and description from answers and reports a
    // cancel when the id is empty.
    dialog.setProjectAsker([&](QString& id, QString& desc) {
        id = answers.value(0);
        desc = answers.value(1);
        return !id.isEmpty();
    });
    // Keep is already listed, so adding it again shows message 3 and changes nothing.
    dialog.cmdAdd_Click();   // exists
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].prompt, message("frmProjects", 3));
    ui.messages.clear();
    dialog.lstProjects()->clearSelection();
    dialog.cmdEdit_Click();   // nothing selected
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].prompt, message("frmProjects", 4));
    ui.messages.clear();

    // Removing asks; No keeps the project.
    select(dialog.lstProjects(), QStringLiteral("Dup"));
    // ui.answer sets the reply that the next confirmation receives; with No the list keeps both
    // items.
    ui.answer(Msg::No);
    dialog.cmdRemove_Click();
    EXPECT_EQ(dialog.lstProjects()->topLevelItemCount(), 2);
    select(dialog.lstProjects(), QStringLiteral("Dup"));
    ui.answer(Msg::Yes);
    dialog.cmdRemove_Click();
    EXPECT_EQ(dialog.lstProjects()->topLevelItemCount(), 1);
    // An id with an apostrophe and a semicolon and a non-ASCII description, so both must survive
    // quoting into the table.
    answers = {QStringLiteral("\u00C9t\u00E9 'x'; y"), QStringLiteral("\u0437\u0438\u043C\u0430")};
    dialog.cmdAdd_Click();
    EXPECT_EQ(dialog.lstProjects()->topLevelItemCount(), 2);
    EXPECT_EQ(rows(), 2);   // nothing written yet
    // OK writes the whole list in one step: the removed Dup leaves the table, the new row appears,
    // and projectDef holds 2 for the defined-list mode.
    dialog.OKButton_Click();
    EXPECT_TRUE(dialog.isOK());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SimpleProjects WHERE Project='Dup'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SimpleProjects WHERE Description='\u0437\u0438\u043C\u0430'")), 1);
    clsParameter p;
    p.Init(db(), QStringLiteral("projectDef"));
    EXPECT_EQ(p.Value(), QStringLiteral("2"));
}

TEST_P(Dialogs, RulesDialogStaysOpenOnBadInputAndSavesGoodInput) {
    const QString user = QStringLiteral("r\u00F6ger's");
    // Seeds rules for a user whose name contains an apostrophe; the dialog then works through the
    // program's current database and user, set from a second connection.
    ASSERT_TRUE(db().SetRegeln(user, 40, 5, 30, 0, 0));
    std::shared_ptr<clsDatabase> shared(openStore());
    SetCurrentDatabase(shared);
    InitCurrentUser(user);
    {
        RulesDialog dialog(shared);
        auto* hours = dialog.findChild<QLineEdit*>(QStringLiteral("objWochenarbeitszeit"));
        ASSERT_TRUE(hours);
        // With non-numeric hours, OK shows a message and leaves the dialog not accepted, so the
        // user can correct the input.
        hours->setText(QStringLiteral("abc"));
        dialog.OKButton_Click();
        EXPECT_FALSE(dialog.isOK());
        EXPECT_FALSE(ui.messages.isEmpty());
        hours->setText(QStringLiteral("30"));
        dialog.OKButton_Click();
        EXPECT_TRUE(dialog.isOK());
    }
    double h = 0, drive = 0;
    int days = 0, vacation = 0, state = 0;
    // Reads back through the fixture's own connection, showing that the dialog saved 30 weekly
    // hours over the shared one.
    db().GetRegeln(user, h, days, vacation, drive, state);
    EXPECT_DOUBLE_EQ(h, 30);
    // Closes the connection opened by openStore before the fixture tears the store down.
    shared->CloseDatabase();
}

// Runs every TEST_P above once for each store backend.
HF_INSTANTIATE_STORE_TESTS(Dialogs);

// "Profil wechseln": the chosen profile becomes current and the window shows it.
TEST(ProfileSwitchInMainWindow, ChosenProfileBecomesCurrent) {
    test::ScriptedUi ui;
    SetProgram(Program::TimeSheet);
    // Clears any forced user, so the startup profile is the OS account; the assertion after
    // Startup checks this.
    CurrentUserInfo()->ForceDifferentUser(QString());
    const QString me = GetWinBenutzer();
    const QString other = QStringLiteral("Zo\u00EB O'Hara");
    // A fixed clock keeps the main window's date-dependent view the same from run to run.
    Clock::setNow(QDateTime(QDate(2024, 3, 12), QTime(10, 0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Horaflux.mdb"));
    // Points the program at the temporary file; the stored profile and database keys are deleted
    // so values from other runs cannot override it.
    qputenv("HORAFLUX_DB", path.toLocal8Bit());
    DeleteKey(QString::fromLatin1(Key::StartProfil));
    DeleteKey(QString::fromLatin1(Key::Datenbank));
    // A stub runner that returns false keeps the database assistant from running during Startup.
    clsDBAssistent::SetRunner([](clsDatabase&, const QStringList&, int, QObject*) { return false; });
    {
        clsDatabase db;
        db.SetDatabasePath(path);
        ASSERT_TRUE(db.isConnected());
        // me gets level 3 and other gets level 1; the running account must be me, the
        // administrator, for the switch to be offered.
        for (const QString& u : {me, other}) {
            ASSERT_TRUE(db.SetRegeln(u, 40, 5, 30, 0, 0));
            ASSERT_TRUE(db.SetUserRights(u, u == me ? 3 : 1));
        }
        db.CloseDatabase();
    }
    {
        HFMain w;
        ASSERT_TRUE(w.Startup({}));
        ASSERT_EQ(CurrentUserName(), me);
        bool seen = false;
        // Fires once the modal profile dialog's event loop is running inside runCommand. It picks
        // the visible frmProfil among the top-level widgets, selects other and presses OK.
        QTimer::singleShot(0, [&] {
            frmProfil* dialog = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* d = qobject_cast<frmProfil*>(top); d && d->isVisible())
                    dialog = d;
            }
            if (!dialog)
                return;
            seen = true;
            for (int i = 0; i < dialog->lstUsers()->topLevelItemCount(); ++i)
                if (dialog->lstUsers()->topLevelItem(i)->text(0) == other)
                    dialog->lstUsers()->setCurrentItem(dialog->lstUsers()->topLevelItem(i));
            dialog->cmdOK_Click();
        });
        w.runCommand(QStringLiteral("menuChangeUser"));
        // seen proves that the dialog was found; without a dialog the lambda returns without
        // acting.
        ASSERT_TRUE(seen);
        EXPECT_EQ(CurrentUserName(), other);
        bool labelled = false;
        // Some label must end with the new profile name, which shows that the window updated its
        // display.
        for (QLabel* l : w.findChildren<QLabel*>())
            labelled = labelled || l->text().endsWith(other);
        EXPECT_TRUE(labelled);
    }
    // Restores the global runner, environment, clock and start-profile key for later tests.
    clsDBAssistent::SetRunner({});
    qunsetenv("HORAFLUX_DB");
    Clock::setNow({});
    DeleteKey(QString::fromLatin1(Key::StartProfil));
}

} // namespace
