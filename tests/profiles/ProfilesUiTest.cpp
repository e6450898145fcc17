// SPDX-License-Identifier: GPL-3.0-or-later
// Longer than most: the cases share one fixture (a store, a directory, the main window).
// The windows of Profiles, offscreen, on a database file of their own: start-up, view
// modes and layout, drops onto the tree, both list panels, the user commands, the
// options page of new profiles and the rules dialog; the domain view against the
// throwaway directory and against one that never answers.
#include "ScriptedUi.h"

#include "services/Identity.h"
#include "services/LdapDirectory.h"
#include "services/Localize.h"
#include "services/SettingKeys.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "services/ui/QtUserInterface.h"
#include "store/clsDatabase.h"
#include "store/clsParameter.h"
#include "ui/BulkCreation.h"
#include "ui/Main.h"
#include "ui/Seams.h"
#include "ui/frmPrgOptionen.h"
#include "ui/frmUserContextMenu.h"
#include "ui/ucrRightViewGroup.h"
#include "ui/ucrRightViewRessource.h"
#include "ui/ucrTreeView.h"
#include "wizard/clsDBAssistent.h"
#include "wizard/frmRegeln.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace hf;
using namespace hf::profiles;

namespace {

// Fetches registered string n of a section through clsLocalize, so the checks compare against the
// localized text of a numbered message and not against a literal.
QString message(const char* section, int n) {
    clsLocalize l;
    l.Init(QStringLiteral("ZU-Vuvaduza"), QString::fromLatin1(section));
    return l.getRegisteredString(n);
}

// Each case gets its own temporary directory and database file, with its rules and rights rows
// removed and "NewProfiles" set to "-1". SetUp replaces the account source and the rules dialog
// with scripted ones. TearDown clears every seam, setting key and environment variable the cases
// touch, so nothing carries over into the next case.
class ProfilesUi : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgram(Program::Profiles);
        InstallWidgetHooks();
        ASSERT_TRUE(m_dir.isValid());
        // The database file lives inside m_dir, so the temporary directory removes it when the
        // fixture is destroyed.
        m_path = m_dir.filePath(QStringLiteral("profiles.mdb"));
        m_db = std::make_shared<clsDatabase>();
        m_db->SetDatabasePath(m_path);
        ASSERT_TRUE(m_db->isConnected());
        // A new database already holds its creator's profile. Deleting all rules and rights rows
        // lets started() and each case choose every level themselves.
        ASSERT_TRUE(m_db->ExecSQL(QStringLiteral("DELETE FROM Regeln")));
        ASSERT_TRUE(m_db->ExecSQL(QStringLiteral("DELETE FROM AnwenderRechte")));
        clsParameter p;
        p.Init(*m_db, QStringLiteral("NewProfiles"));
        // With "-1" new profiles get no rights. The local-accounts case depends on this when neu1
        // and neu2 come out at -1.
        ASSERT_TRUE(p.setValue(QStringLiteral("-1")));
        // own is the running account name. The start-up, drop and delete checks all compare
        // against it.
        own = GetWinBenutzer();
        // HORAFLUX_DB points every window at this case's file. The wizard cases unset it so that
        // no database is named.
        qputenv("HORAFLUX_DB", m_path.toLocal8Bit());
        // The default account source lists nobody, so filling the local panel creates no profiles
        // unless a case installs its own list.
        SetAccountSource({[] { return QStringList(); }, {}});
        rulesDialogs.clear();
        // The runner records the user whose rules dialog would open and returns false, as a
        // cancelled dialog does. No real dialog ever blocks the offscreen test.
        SetRulesDialogRunner([this](const QString& user, QWidget*) {
            rulesDialogs << user;
            return false;
        });
    }
    void TearDown() override {
        // The answer to the bulk-creation question is remembered once given. Forgetting it here
        // keeps one case's answer out of the next.
        ForgetBulkCreationAnswer();
        SetRulesDialogRunner({});
        SetProcessStarter({});
        SetAccountSource({});
        SetProgramFolder({});
        // Saving default DirectorySettings drops the URI and password that the directory cases
        // stored.
        SaveDirectorySettings(DirectorySettings{});
        ResetPDCStatus();
        // The view-mode check marks and the start option are stored as setting keys outside the
        // database file, so they are deleted explicitly.
        for (const char* key : {Key::MenuSymbols, Key::MenuDetails, Key::MenuList, Key::HFStartWith})
            DeleteKey(QString::fromLatin1(key));
        qunsetenv("HORAFLUX_DB");
    }
    // When the ASSERT fails it leaves only this void helper; the calling case goes on running.
    void profile(const QString& user, int rights) { ASSERT_TRUE(m_db->CreateProfiles({{user, rights}})); }
    // The main window after its start-up as an administrator.
    std::unique_ptr<Main> started() {
        // The running account is given level 3 before Load, because the level-2 case shows that
        // Load fails for a lower level.
        profile(own, 3);
        auto w = std::make_unique<Main>();
        // EXPECT and not ASSERT, because gtest's ASSERT cannot be used in a function that returns
        // a value. The window is returned even when Load fails.
        EXPECT_TRUE(w->Load());
        return w;
    }
    int rights(const QString& user) { return m_db->GetUserRights(user); }
    qlonglong count(const QString& sql) {
        ResultSetPtr rs = m_db->QuerySQL(sql);
        // Gives -1 when the query fails or returns no row, so a broken query never passes as a
        // count of zero.
        return rs && !rs->isEOF() ? rs->Fields(0).toLongLong() : -1;
    }
    // Collects the prompt of every message shown through the scripted UI, in the order they were
    // shown.
    QStringList prompts() const {
        QStringList p;
        for (const auto& m : ui.messages)
            p << m.prompt;
        return p;
    }

    // The scripted UI records messages with their flags, status texts and tips, and answers
    // questions with whatever answer() last set.
    test::ScriptedUi ui;
    QTemporaryDir m_dir;
    QString m_path;
    std::shared_ptr<clsDatabase> m_db;
    QString own;
    QStringList rulesDialogs;
};

// ---- start-up -----------------------------------------------------------------------

TEST_F(ProfilesUi, LevelTwoUserGetsMessageThreeAndNothingIsWritten) {
    // A level-2 running account with an account source that would add neu1 and neu2. The row
    // counts taken before Load prove that a refused start writes nothing.
    profile(own, 2);
    profile(QStringLiteral("anna"), 1);
    SetAccountSource({[] { return QStringList{QStringLiteral("neu1"), QStringLiteral("neu2")}; }, {}});
    const qlonglong rightsRows = count(QStringLiteral("SELECT count(*) FROM AnwenderRechte"));
    const qlonglong rulesRows = count(QStringLiteral("SELECT count(*) FROM Regeln"));
    Main w;
    // Load fails for a level-2 account and the window is never shown.
    EXPECT_FALSE(w.Load());
    // Message 3, and how to become an administrator: the account, its level, the command.
    ASSERT_FALSE(ui.messages.isEmpty());
    // The last message begins with message 3 of "Main" and names the account, the command line
    // that gives it level 3, and the database path.
    const QString refusal = ui.messages.last().prompt;
    EXPECT_TRUE(refusal.startsWith(message("Main", 3))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("hfctl user rights ") + own + QStringLiteral(" 3"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(m_path)) << refusal.toStdString();
    // The counts are unchanged, so neither neu1 nor neu2 got a rights or rules row during the
    // refused start.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AnwenderRechte")), rightsRows);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Regeln")), rulesRows);
    EXPECT_EQ(rights(own), 2);
    EXPECT_FALSE(w.isVisible());
}

// First start: no database named anywhere. The wizard runs (its Profiles pages); finished,
// the window shows the administrators; cancelled, message 1 and the end.
TEST_F(ProfilesUi, FirstStartRunsTheWizard) {
    profile(own, 3);
    // With HORAFLUX_DB unset and the Datenbank key deleted, no database is named anywhere, so Load
    // calls the wizard runner.
    qunsetenv("HORAFLUX_DB");
    DeleteKey(QString::fromLatin1(Key::Datenbank));
    QStringList pages;
    bool finish = false;
    // The runner records the page list it was given. When finish is set it points the store at
    // this case's file and reports success; otherwise it reports a cancel.
    clsDBAssistent::SetRunner([&](clsDatabase& store, const QStringList& types, int, QObject*) {
        pages = types;
        if (finish)
            store.SetDatabasePath(m_path);
        return finish;
    });
    {
        // Each window lives in its own block, so the first is destroyed before the second starts.
        Main w;
        // A cancelled wizard makes Load fail with message 1 of "Main". Only the two pages
        // "ucrDBSettingsOpen" and "ucrEnd" were requested.
        EXPECT_FALSE(w.Load());
        EXPECT_TRUE(prompts().contains(message("Main", 1)));
        EXPECT_EQ(pages, (QStringList{QStringLiteral("ucrDBSettingsOpen"), QStringLiteral("ucrEnd")}));
    }
    finish = true;
    {
        Main w;
        // A finished wizard lets Load succeed on the file the runner chose, with the group view
        // showing level 3.
        EXPECT_TRUE(w.Load());
        EXPECT_TRUE(w.groupView()->isVisible());
        EXPECT_EQ(w.groupView()->Level(), 3);
        EXPECT_EQ(CurrentDatabase()->GetDatabasePath(), m_path);
    }
    // The runner is reset, or later cases that unset the database would call this lambda after its
    // captured locals are gone.
    clsDBAssistent::SetRunner({});
}

TEST_F(ProfilesUi, AdministratorSeesTheAdministratorsGroup) {
    auto w = started();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Horaflux Profiles v1.30"));
    EXPECT_TRUE(w->groupView()->isVisible());
    EXPECT_FALSE(w->resourceView()->isVisible());
    EXPECT_EQ(w->groupView()->Level(), 3);
    // Start-up selects node "A", shows the tip keyed "DragDrop", and fills the group view with the
    // level-3 profiles, the own account among them.
    EXPECT_EQ(w->treeView()->SelectedKey(), QStringLiteral("A"));
    EXPECT_TRUE(ui.tips.contains(QStringLiteral("DragDrop")));
    bool listed = false;
    // Looks for own in column 0 of every row rather than at a fixed row.
    for (int r = 0; r < w->groupView()->model()->rowCount(); ++r)
        listed |= w->groupView()->model()->item(r, 0)->text() == own;
    EXPECT_TRUE(listed);
    // At start nothing is selected: the three profile commands are off.
    for (const char* name : {"menuProperties", "menuDeleteProfil", "menuStartHoraflux", "tb_ProfilProperties",
                             "tb_DeleteProfil", "tb_StartHoraflux"})
        EXPECT_FALSE(w->action(QString::fromLatin1(name))->isEnabled()) << name;
}

// ---- view modes and layout -----------------------------------------------------------

TEST_F(ProfilesUi, StoredViewModesAreRestored) {
    // Each case stores three check marks as "True" or "False". A style of -1 marks the case
    // without a mode, where no panel style is checked.
    const struct { const char* s; const char* d; const char* l; ViewMode mode; int style; } cases[] = {
        {"False", "True", "True", ViewMode::Details, 3},
        {"False", "False", "True", ViewMode::List, 2},
        {"True", "True", "False", ViewMode::Symbols, 0},
        {"False", "False", "False", ViewMode::None, -1},
    };
    for (const auto& c : cases) {
        SaveKey(QString::fromLatin1(Key::MenuSymbols), QString::fromLatin1(c.s));
        SaveKey(QString::fromLatin1(Key::MenuDetails), QString::fromLatin1(c.d));
        SaveKey(QString::fromLatin1(Key::MenuList), QString::fromLatin1(c.l));
        // A new Main for each pass, so LoadState reads the keys just written.
        Main w;
        w.LoadState();
        EXPECT_EQ(w.CurrentViewMode(), c.mode) << c.s << c.d << c.l;
        // Exactly one view action is checked for a restored mode, and none when the mode is None.
        const int checked = int(w.action(QStringLiteral("menuSymbols"))->isChecked())
                            + int(w.action(QStringLiteral("menuDetails"))->isChecked())
                            + int(w.action(QStringLiteral("menuList"))->isChecked());
        EXPECT_EQ(checked, c.mode == ViewMode::None ? 0 : 1);
        if (c.style >= 0) {
            EXPECT_EQ(w.groupView()->ViewStyle(), c.style);
            EXPECT_EQ(w.resourceView()->ViewStyle(), c.style);
        }
        // After the click the mode is NextViewMode of the old one. SaveState then writes the list
        // mark as true only when the new mode is List; for example, Details steps to Symbols and
        // the list mark is stored false.
        w.ViewButtonClick();   // does nothing without a mode, else steps on
        EXPECT_EQ(w.CurrentViewMode(), NextViewMode(c.mode));
        w.SaveState();
        EXPECT_EQ(SettingIsTrue(ReadKey(QString::fromLatin1(Key::MenuList))), NextViewMode(c.mode) == ViewMode::List);
    }
}

TEST_F(ProfilesUi, SplitterAndWindowKeepOnePixel) {
    auto w = started();
    w->resize(800, 500);
    // Lets the resize take effect before the splitter moves.
    QCoreApplication::processEvents();
    // A drag far past the left edge stops the left pane at 1 pixel. A drag far to the right stops
    // the right pane at 1. Dragging back widens it again, so the pane was never collapsed to zero.
    w->DragSplitter(-5000);
    EXPECT_EQ(w->LeftWidth(), 1);
    w->DragSplitter(3000);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->RightWidth(), 1);
    w->DragSplitter(-2800);
    EXPECT_GT(w->RightWidth(), 1);
}

// ---- drops onto the tree ----------------------------------------------------------------

TEST_F(ProfilesUi, ThreeNamesOntoEditWithOneRefresh) {
    auto w = started();
    // Three level-0 profiles. Clearing the statuses makes the count below cover only this drop.
    for (const char* n : {"anna", "bert", "o'neil"})
        profile(QString::fromLatin1(n), 0);
    ui.statuses.clear();
    // One drop text onto "E" holds all three names, each ending in ";".
    w->treeView()->DropNames(QStringLiteral("E"), QStringLiteral("anna;bert;o'neil;"));
    for (const char* n : {"anna", "bert", "o'neil"})
        EXPECT_EQ(rights(QString::fromLatin1(n)), 1) << n;
    // The whole drop shows a single status, not one per name; the join prints all statuses when
    // this fails.
    EXPECT_EQ(ui.statuses.size(), 1) << ui.statuses.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w->groupView()->Level(), 3);   // the selected node, not the target, is refreshed
    // All three names already had profiles, so the rules dialog was never asked for.
    EXPECT_TRUE(rulesDialogs.isEmpty());
}

TEST_F(ProfilesUi, OwnAccountOntoNoRightsIsRefused) {
    auto w = started();
    profile(QStringLiteral("anna"), 1);
    // The own account is dropped onto "N" together with anna. Message 12 of "ucrTreeView" refuses
    // only the own account, which keeps level 3, while anna still moves to -1.
    w->treeView()->DropNames(QStringLiteral("N"), own + QStringLiteral(";anna;"));
    EXPECT_TRUE(prompts().contains(message("ucrTreeView", 12)));
    EXPECT_EQ(rights(own), 3);
    EXPECT_EQ(rights(QStringLiteral("anna")), -1);
}

// Without profile the rules dialog comes first; cancelled, the account still gets the
// level but no rules row, so no group lists it.
TEST_F(ProfilesUi, AccountWithoutProfileGetsRulesDialogFirst) {
    auto w = started();
    // "neu" has no profile, so the rules runner is called first. It returns false, yet "neu" still
    // gets level 1 and no rules row.
    w->treeView()->DropNames(QStringLiteral("E"), QStringLiteral("neu;weg"));
    EXPECT_EQ(rulesDialogs, QStringList{QStringLiteral("neu")});   // "weg" lost: no final ";"
    EXPECT_EQ(rights(QStringLiteral("neu")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Regeln WHERE Anwender='neu'")), 0);
    // "weg" never reached the store: without a final ";" it was not parsed, so it has no rights
    // row.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AnwenderRechte WHERE Anwender='weg'")), 0);
}

TEST_F(ProfilesUi, OnlyGroupNodesTakeDrops) {
    auto w = started();
    // The five level nodes take drops. The container nodes and a null node do not.
    for (const char* key : {"N", "L", "E", "V", "A"})
        EXPECT_TRUE(GroupDropTree::AcceptsDrop(w->treeView()->Node(QString::fromLatin1(key)))) << key;
    for (const char* key : {"Groups", "Ressources", "Net", "Local"})
        EXPECT_FALSE(GroupDropTree::AcceptsDrop(w->treeView()->Node(QString::fromLatin1(key)))) << key;
    EXPECT_FALSE(GroupDropTree::AcceptsDrop(nullptr));
}

// The lists hand the tree the text it reads.
TEST_F(ProfilesUi, DragTextOfASelection) {
    auto w = started();
    // Two more level-3 profiles, selected below in reverse order.
    profile(QStringLiteral("anna"), 3);
    profile(QStringLiteral("bert"), 3);
    w->ShowGroupMembers(3);
    ucrRightViewGroup* g = w->groupView();
    g->SelectNames({QStringLiteral("bert"), QStringLiteral("anna")});
    QModelIndexList indexes;
    // Builds the index list a drag of whole rows would give, with columns 0 and 1 of each selected
    // row, and asks the model for its drag data.
    for (int r = 0; r < g->model()->rowCount(); ++r)
        if (g->SelectedNames().contains(g->model()->item(r, 0)->text()))
            indexes << g->model()->index(r, 0) << g->model()->index(r, 1);
    // mimeData returns a new object owned by the caller, so the unique_ptr frees it.
    std::unique_ptr<QMimeData> data(g->model()->mimeData(indexes));
    // The text parses to two names and ends in ";", so the tree's parser keeps the last name too.
    EXPECT_EQ(NamesFromDragText(data->text()).size(), 2);
    EXPECT_TRUE(data->text().endsWith(QLatin1Char(';')));
    // Drags from the group panel are moves and drags from the resource panel are copies.
    EXPECT_EQ(g->model()->supportedDragActions(), Qt::MoveAction);
    EXPECT_EQ(w->resourceView()->model()->supportedDragActions(), Qt::CopyAction);
}

// ---- list panels -----------------------------------------------------------------------

TEST_F(ProfilesUi, LocalAccountsGetProfilesWithTheDefaultLevel) {
    auto w = started();
    // The source lists own, neu1, neu2 and "pc7$".
    SetAccountSource({[this] { return QStringList{own, QStringLiteral("neu1"), QStringLiteral("neu2"), QStringLiteral("pc7$")}; }, {}});
    w->treeView()->Select(QStringLiteral("Local"));
    // A click on "Local" swaps the group panel for the resource panel, fills it, and creates
    // profiles for accounts that have none.
    w->treeView()->NodeClick();
    ucrRightViewRessource* r = w->resourceView();
    EXPECT_TRUE(r->isVisible());
    EXPECT_FALSE(w->groupView()->isVisible());
    // Three rows for four accounts: "pc7$" is not listed.
    ASSERT_EQ(r->model()->rowCount(), 3);
    EXPECT_EQ(rights(own), 3);
    // neu1 and neu2 get -1 from the "NewProfiles" value set in SetUp and a rules row each. own
    // keeps 3.
    EXPECT_EQ(rights(QStringLiteral("neu1")), -1);
    EXPECT_EQ(rights(QStringLiteral("neu2")), -1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Regeln WHERE Anwender IN ('neu1','neu2')")), 2);
    // The rights column of a new profile shows the text registered under -1 in
    // "ucrRightViewRessource".
    EXPECT_EQ(r->model()->item(1, 2)->text(), message("ucrRightViewRessource", -1));
    // One account without rights in the selection: every command off.
    r->SelectNames({own});
    EXPECT_TRUE(w->action(QStringLiteral("menuProperties"))->isEnabled());
    // Adding neu1, which has no rights, to the selection turns all three commands off.
    r->SelectNames({own, QStringLiteral("neu1")});
    for (const char* name : {"menuProperties", "menuDeleteProfil", "menuStartHoraflux"})
        EXPECT_FALSE(w->action(QString::fromLatin1(name))->isEnabled()) << name;
    // The new ones land in the group without rights.
    w->ShowGroupMembers(-1);
    // Both new profiles are listed in the group of level -1.
    EXPECT_EQ(w->groupView()->model()->rowCount(), 2);
}

TEST_F(ProfilesUi, GroupViewShowsDashesAndRefusesNoRightsDoubleClick) {
    auto w = started();
    // A level -1 profile in the group view of "N".
    profile(QStringLiteral("anna"), -1);
    w->ShowGroupMembers(-1);
    ucrRightViewGroup* g = w->groupView();
    ASSERT_EQ(g->model()->rowCount(), 1);
    // Columns 3, 4, 7 and 8 of a row in "N" show "---".
    for (int c : {3, 4, 7, 8})
        EXPECT_EQ(g->model()->item(0, c)->text(), QStringLiteral("---")) << c;
    // A double-click on a row of "N" gives message 11 of "ucrRightViewGroup" and opens no rules
    // dialog.
    emit g->details()->doubleClicked(g->model()->index(0, 0));
    EXPECT_TRUE(prompts().contains(message("ucrRightViewGroup", 11)));
    EXPECT_TRUE(rulesDialogs.isEmpty());
    // Rows of "N" never reach the commands.
    g->SelectNames({QStringLiteral("anna")});
    // Selecting that row still gives the context menu no profiles.
    EXPECT_TRUE(w->userContextMenu()->Profiles().isEmpty());
    // Elsewhere a double-click opens the rules of the row's profile.
    w->ShowGroupMembers(3);
    // In the level-3 group, a double-click on row 0 calls the rules runner with that row's name.
    emit g->details()->doubleClicked(g->model()->index(0, 0));
    EXPECT_EQ(rulesDialogs, QStringList{g->model()->item(0, 0)->text()});
}

TEST_F(ProfilesUi, NetOutsideADomainReportsMessageTwelve) {
    auto w = started();
    ui.statuses.clear();
    // With no directory configured by this case, the network fill ends at once: not busy, no rows,
    // and message 12 of "ucrRightViewRessource" as the status.
    w->ShowNetworkRessources();
    EXPECT_FALSE(w->resourceView()->Busy());
    EXPECT_EQ(w->resourceView()->model()->rowCount(), 0);
    EXPECT_TRUE(ui.statuses.contains(message("ucrRightViewRessource", 12)));
}

// ---- user commands ------------------------------------------------------------------------

TEST_F(ProfilesUi, DeletingASelectionKeepsOwnProfile) {
    auto w = started();
    profile(QStringLiteral("anna"), 3);
    profile(QStringLiteral("bert"), 3);
    w->ShowGroupMembers(3);
    w->groupView()->SelectNames({QStringLiteral("anna"), QStringLiteral("bert")});
    // Two selected rows enable delete only; properties and start stay off.
    EXPECT_FALSE(w->action(QStringLiteral("menuProperties"))->isEnabled());
    EXPECT_TRUE(w->action(QStringLiteral("menuDeleteProfil"))->isEnabled());
    EXPECT_FALSE(w->action(QStringLiteral("tb_StartHoraflux"))->isEnabled());
    // Answering No: the question contains the count 2 and both rules rows stay.
    ui.answer(Msg::No);
    w->action(QStringLiteral("menuDeleteProfil"))->trigger();
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.messages.last().prompt.contains(QLatin1Char('2'))) << ui.messages.last().prompt.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Regeln WHERE Anwender IN ('anna','bert')")), 2);
    // With anna and own selected and Yes given, anna's rules row goes. own keeps level 3, message
    // 4 of "frmUserContextMenu" is shown, and the menu is flagged for an update.
    w->groupView()->SelectNames({QStringLiteral("anna"), own});
    ui.answer(Msg::Yes);
    w->action(QStringLiteral("menuDeleteProfil"))->trigger();
    EXPECT_TRUE(prompts().contains(message("frmUserContextMenu", 4)));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Regeln WHERE Anwender='anna'")), 0);
    EXPECT_EQ(rights(own), 3);
    EXPECT_TRUE(w->userContextMenu()->HasToUpdate());
}

TEST_F(ProfilesUi, StartingTheTimeSheetProgram) {
    auto w = started();
    QTemporaryDir folder;
    // An empty program folder and a process starter that only records the command line and reports
    // success.
    SetProgramFolder(folder.path());
    QStringList started;
    SetProcessStarter([&started](const QString& program, const QStringList& args) {
        started << program + QLatin1Char(' ') + args.join(QLatin1Char(' '));
        return true;
    });
    w->ShowGroupMembers(3);
    w->groupView()->SelectNames({own});
    // No program beside Profiles: message 6, nothing started.
    SaveKey(QString::fromLatin1(Key::HFStartWith), QStringLiteral("1"));
    // The folder holds no program file yet, so the start shows message 6 of "frmUserContextMenu"
    // and starts nothing.
    w->action(QStringLiteral("tb_StartHoraflux"))->trigger();
    EXPECT_TRUE(prompts().contains(message("frmUserContextMenu", 6)));
    EXPECT_TRUE(started.isEmpty());
    // An owner-executable file under the program's name, so the start check finds a program in the
    // folder.
    QFile exe(folder.filePath(QStringLiteral("Horaflux")));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.write("#!/bin/sh\n");
    exe.close();
    exe.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // "0" and "1" start the file with "-p" or "-fp" followed by own. "2" starts nothing and adds
    // no message, which the unchanged message count shows.
    const struct { const char* value; const char* option; } cases[] = {{"0", "-p"}, {"1", "-fp"}, {"2", nullptr}};
    for (const auto& c : cases) {
        started.clear();
        const qsizetype shown = ui.messages.size();
        SaveKey(QString::fromLatin1(Key::HFStartWith), QString::fromLatin1(c.value));
        w->action(QStringLiteral("menuStartHoraflux"))->trigger();
        if (c.option) {
            EXPECT_EQ(started, QStringList{exe.fileName() + QLatin1Char(' ') + QString::fromLatin1(c.option) + QLatin1Char(' ') + own});
        } else {
            EXPECT_TRUE(started.isEmpty());
            EXPECT_EQ(ui.messages.size(), shown);
        }
    }
}

TEST_F(ProfilesUi, NewProfilesPageReadsAndStoresTheLevel) {
    auto w = started();
    clsParameter p;
    p.Init(*m_db, QStringLiteral("NewProfiles"));
    // A value that names no level, and no value at all: the page shows the level that
    // applies (1) and says that the database names none.
    for (const char* sql : {"UPDATE Parameter SET Value='7' WHERE Parameter='NewProfiles'",
                            "DELETE FROM Parameter WHERE Parameter='NewProfiles'"}) {
        ASSERT_TRUE(m_db->ExecSQL(QString::fromLatin1(sql)));
        frmPrgOptionen dialog(w.get());
        // Five entries, one per level from -1 to 3, at index = level + 1.
        EXPECT_EQ(dialog.newProfiles()->levels()->count(), 5);
        EXPECT_EQ(dialog.newProfiles()->levels()->currentIndex(), 2) << sql;
        EXPECT_FALSE(dialog.newProfiles()->note()->isHidden()) << sql;
        EXPECT_EQ(m_db->NewProfilesRights(), 1);
    }
    // With "3" stored the page shows index 4 and hides the note. Choosing index 2 and pressing OK
    // stores "1".
    ASSERT_TRUE(p.setValue(QStringLiteral("3")));
    {
        frmPrgOptionen dialog(w.get());
        EXPECT_EQ(dialog.newProfiles()->levels()->currentIndex(), 4);
        EXPECT_TRUE(dialog.newProfiles()->note()->isHidden());
        dialog.newProfiles()->levels()->setCurrentIndex(2);
        dialog.OKButton_Click();
        EXPECT_TRUE(dialog.IsOK());
    }
    clsParameter back;
    back.Init(*m_db, QStringLiteral("NewProfiles"));
    EXPECT_EQ(back.Value(), QStringLiteral("1"));
    // The group "E" now also lists profiles without rights row.
    ASSERT_TRUE(m_db->ExecSQL(QStringLiteral("INSERT INTO Regeln (Anwender) VALUES ('ohne')")));
    w->ShowGroupMembers(1);
    EXPECT_EQ(w->groupView()->model()->rowCount(), 1);
}

TEST_F(ProfilesUi, DirectorySettingsPageStoresThePasswordEnciphered) {
    auto w = started();
    frmPrgOptionen dialog(w.get());
    dialog.directory()->findChild<QLineEdit*>(QStringLiteral("txtUri"))->setText(QStringLiteral("http://nope"));
    dialog.OKButton_Click();
    EXPECT_FALSE(dialog.IsOK());
    EXPECT_TRUE(prompts().contains(message("ucrDirectory", 1)));
    dialog.directory()->findChild<QLineEdit*>(QStringLiteral("txtUri"))->setText(QStringLiteral("ldap://dc.firma.de/"));
    dialog.directory()->findChild<QLineEdit*>(QStringLiteral("txtBaseDn"))->setText(QStringLiteral("dc=firma,dc=de"));
    dialog.directory()->findChild<QLineEdit*>(QStringLiteral("txtBindPassword"))->setText(QStringLiteral("Geheim1"));
    dialog.OKButton_Click();
    EXPECT_TRUE(dialog.IsOK());
    // The password reads back as entered, but the raw setting key does not contain it in plain
    // text.
    EXPECT_EQ(ReadDirectorySettings().bindPassword, QStringLiteral("Geheim1"));
    EXPECT_FALSE(ReadKey(QString::fromLatin1(Key::DirectoryBindPwd)).contains(QStringLiteral("Geheim1")));
}

// A rules page that refuses and a presets page that passes: the presets are stored, the
// dialog stays open.
TEST_F(ProfilesUi, RulesDialogStoresWhatPassesAndStaysOpen) {
    auto w = started();
    profile(QStringLiteral("anna"), 1);
    InitCurrentUser(QStringLiteral("anna"));
    // The rules-and-presets form of the current user anna: its title ends with "(anna)" and it has
    // two tabs.
    frmRegeln dialog(frmRegeln::Form::RulesAndPresets, w.get());
    EXPECT_TRUE(dialog.windowTitle().endsWith(QStringLiteral("(anna)"))) << dialog.windowTitle().toStdString();
    EXPECT_EQ(dialog.tabs()->count(), 2);
    // Eight weekdays are refused, so OK leaves the dialog open, but the name on the presets page
    // is stored in Vorgaben all the same. Five weekdays pass.
    dialog.findChild<QLineEdit*>(QStringLiteral("objWochentage"))->setText(QStringLiteral("8"));
    dialog.findChild<QLineEdit*>(QStringLiteral("objName"))->setText(QStringLiteral("Anna Berger"));
    dialog.OKButton_Click();
    EXPECT_FALSE(dialog.IsOK());
    ResultSetPtr rs = m_db->QuerySQL(QStringLiteral("SELECT Name FROM Vorgaben WHERE Anwender='anna'"));
    ASSERT_TRUE(rs && !rs->isEOF());
    EXPECT_EQ(rs->Fields(0).toString().trimmed(), QStringLiteral("Anna Berger"));
    dialog.findChild<QLineEdit*>(QStringLiteral("objWochentage"))->setText(QStringLiteral("5"));
    dialog.OKButton_Click();
    EXPECT_TRUE(dialog.IsOK());
    // TearDown does not reset the current user, so it is set back to own here.
    InitCurrentUser(own);
}

// ---- the domain view ----------------------------------------------------------------------

TEST_F(ProfilesUi, NetListsEveryPersonOfTheDirectory) {
    const QString uri = qEnvironmentVariable("HORAFLUX_TEST_LDAP_URI");
    // This case needs a running test directory server named by the environment; without one it is
    // skipped.
    if (uri.isEmpty())
        GTEST_SKIP() << "HORAFLUX_TEST_LDAP_URI is not set: start scripts/ldap-test-server.sh";
    DirectorySettings s;
    s.uri = uri;
    s.baseDn = qEnvironmentVariable("HORAFLUX_TEST_LDAP_BASE");
    s.bindDn = qEnvironmentVariable("HORAFLUX_TEST_LDAP_BINDDN");
    s.bindPassword = qEnvironmentVariable("HORAFLUX_TEST_LDAP_PASSWORD");
    SaveDirectorySettings(s);
    ResetPDCStatus();
    // Clearing the scripted account source makes the panel ask the configured directory.
    SetAccountSource({});
    auto w = started();
    w->treeView()->Select(QStringLiteral("Net"));
    w->treeView()->NodeClick();
    ucrRightViewRessource* r = w->resourceView();
    // Polls while running the event loop until the fill ends, for at most 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!r->Busy(), 20000);
    const int people = qEnvironmentVariableIntValue("HORAFLUX_TEST_LDAP_PEOPLE");
    // Every person of the directory is listed under the prefix "HORAFLUX\", and each of them now
    // has a rules row.
    ASSERT_EQ(r->model()->rowCount(), people);
    for (int i = 0; i < r->model()->rowCount(); ++i) {
        const QString name = r->model()->item(i, 0)->text();
        EXPECT_TRUE(name.startsWith(QLatin1String("HORAFLUX\\person"))) << name.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Regeln WHERE Anwender LIKE 'HORAFLUX%'")), people);
    EXPECT_EQ(r->Server(), QStringLiteral("\\\\127.0.0.1"));
}

// A directory that takes the connection and never answers: the window keeps working and
// the time-out is named within seconds. Nothing is remembered: once the directory answers,
// the next click lists it.
TEST_F(ProfilesUi, SilentDirectoryGivesUpWithoutFreezingAndIsAskedAgain) {
    QTcpServer silent;
    // The server listens but never reads or replies, so a client connects and then waits.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    DirectorySettings s;
    s.uri = QStringLiteral("ldap://127.0.0.1:%1/").arg(silent.serverPort());
    s.baseDn = QStringLiteral("dc=firma,dc=de");
    // A two-second time-out, so the whole wait fits well inside the 8-second poll.
    s.timeoutSeconds = 2;
    SaveDirectorySettings(s);
    ResetPDCStatus();
    SetAccountSource({});
    auto w = started();
    ui.statuses.clear();
    QElapsedTimer t;
    t.start();
    w->ShowNetworkRessources();
    // The call returns at once and the panel stays busy while the directory is asked.
    EXPECT_LT(t.elapsed(), 500);   // the call returns at once
    EXPECT_TRUE(w->resourceView()->Busy());
    int ticks = 0;
    QTimer timer;
    // The timer ticks every 50 ms only while the event loop runs; more than 5 ticks show the
    // window was not blocked.
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(50);
    QTRY_VERIFY_WITH_TIMEOUT(!w->resourceView()->Busy(), 8000);
    EXPECT_LT(t.elapsed(), 8000);
    EXPECT_GT(ticks, 5);   // the event loop ran while the directory was asked
    // The failure text begins with message 20 and appears both as a status and as a message.
    EXPECT_TRUE(w->resourceView()->Failure().startsWith(message("ucrRightViewRessource", 20)))
        << w->resourceView()->Failure().toStdString();
    EXPECT_TRUE(ui.statuses.contains(w->resourceView()->Failure()));
    EXPECT_TRUE(prompts().contains(w->resourceView()->Failure()));
    EXPECT_EQ(w->resourceView()->model()->rowCount(), 0);

    // The directory answers again: the next click asks it and lists its people.
    const QString uri = qEnvironmentVariable("HORAFLUX_TEST_LDAP_URI");
    // The rest needs a directory that answers; without one the case ends here.
    if (uri.isEmpty())
        GTEST_SKIP() << "HORAFLUX_TEST_LDAP_URI is not set: start scripts/ldap-test-server.sh";
    s.uri = uri;
    s.baseDn = qEnvironmentVariable("HORAFLUX_TEST_LDAP_BASE");
    s.bindDn = qEnvironmentVariable("HORAFLUX_TEST_LDAP_BINDDN");
    s.bindPassword = qEnvironmentVariable("HORAFLUX_TEST_LDAP_PASSWORD");
    SaveDirectorySettings(s);
    // The same window with new settings: the earlier time-out is not remembered, so this click
    // asks the directory.
    w->ShowNetworkRessources();
    QTRY_VERIFY_WITH_TIMEOUT(!w->resourceView()->Busy(), 20000);
    EXPECT_TRUE(w->resourceView()->Failure().isEmpty()) << w->resourceView()->Failure().toStdString();
    EXPECT_EQ(w->resourceView()->model()->rowCount(), qEnvironmentVariableIntValue("HORAFLUX_TEST_LDAP_PEOPLE"));
    // The directory's display name fills the Name column of accounts whose profile has none.
    EXPECT_EQ(w->resourceView()->model()->item(0, 1)->text(), QStringLiteral("Person 0001"));

    // Refused credentials and a missing base are told apart.
    const struct { const char* what; int message; } cases[] = {{"password", 22}, {"base", 23}};
    for (const auto& c : cases) {
        DirectorySettings wrong = s;
        // c.what is a char pointer, so it is wrapped in a QByteArray to compare text and not
        // addresses.
        if (QByteArray(c.what) == "password")
            wrong.bindPassword = QStringLiteral("falsch");
        else
            wrong.baseDn = QStringLiteral("ou=nirgends,") + s.baseDn;
        SaveDirectorySettings(wrong);
        w->ShowNetworkRessources();
        QTRY_VERIFY_WITH_TIMEOUT(!w->resourceView()->Busy(), 20000);
        EXPECT_TRUE(w->resourceView()->Failure().startsWith(message("ucrRightViewRessource", c.message)))
            << c.what << ": " << w->resourceView()->Failure().toStdString();
    }
}

// ---- default level, long names, selection, filter, rights without a drag -------------------

// A default of 3 is applied to many new profiles only after the administrator agreed, and
// asked once; "No" gives no rights. Without the parameter nobody new is an administrator.
TEST_F(ProfilesUi, BulkCreationAsksOnceBeforeMakingAdministrators) {
    auto w = started();
    clsParameter p;
    p.Init(*m_db, QStringLiteral("NewProfiles"));
    // With a default of 3, filling the panel with neu1 and neu2 asks first.
    ASSERT_TRUE(p.setValue(QStringLiteral("3")));
    SetAccountSource({[this] { return QStringList{own, QStringLiteral("neu1"), QStringLiteral("neu2")}; }, {}});
    ui.messages.clear();
    // Answering No: exactly one message, with the YesNo buttons and the second button as default.
    // neu1 gets no rights and own keeps 3.
    ui.answer(Msg::No);
    w->ShowLocalRessources();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].flags & 7, int(Msg::YesNo));
    EXPECT_EQ(ui.messages[0].flags & 0x300, int(Msg::DefaultButton2));
    EXPECT_EQ(rights(QStringLiteral("neu1")), -1);
    EXPECT_EQ(rights(own), 3);
    // Asked once: a later fill with another new account uses the answer.
    SetAccountSource({[] { return QStringList{QStringLiteral("neu3")}; }, {}});
    // The remembered No applies to neu3 without a second question.
    w->ShowLocalRessources();
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(rights(QStringLiteral("neu3")), -1);

    // With the answer forgotten and the parameter deleted, neu4 gets level 1 without any question,
    // and own stays the only administrator.
    ForgetBulkCreationAnswer();
    ASSERT_TRUE(m_db->ExecSQL(QStringLiteral("DELETE FROM Parameter WHERE Parameter='NewProfiles'")));
    SetAccountSource({[] { return QStringList{QStringLiteral("neu4")}; }, {}});
    w->ShowLocalRessources();
    EXPECT_EQ(ui.messages.size(), 1);   // nothing to ask
    EXPECT_EQ(rights(QStringLiteral("neu4")), 1);
    EXPECT_EQ(m_db->CountAdministrators(), 1);
}

TEST_F(ProfilesUi, CollidingLongNamesGetNoProfileAndAreNamed) {
    auto w = started();
    // Both names are longer than 50 characters and share their first 50, so cut to 50 they would
    // be the same name.
    const QString alpha = QStringLiteral("verylongaccountname.department.of.research.and.development.alpha");
    const QString beta = QStringLiteral("verylongaccountname.department.of.research.and.development.beta");
    SetAccountSource({[&] { return QStringList{own, alpha, beta, QStringLiteral("neu1")}; }, {}});
    ui.messages.clear();
    w->ShowLocalRessources();
    ucrRightViewRessource* r = w->resourceView();
    ASSERT_EQ(r->model()->rowCount(), 4);
    // Four rows but only two rules rows, for own and neu1. A single message names both long
    // accounts.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Regeln")), 2);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].prompt.contains(alpha) && ui.messages[0].prompt.contains(beta))
        << ui.messages[0].prompt.toStdString();
    // Their rows carry the full names and take no commands; a drop gives them nothing.
    r->SelectNames({alpha});
    EXPECT_FALSE(w->action(QStringLiteral("menuProperties"))->isEnabled());
    w->treeView()->DropNames(QStringLiteral("E"), DragText({alpha}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AnwenderRechte WHERE Anwender LIKE 'verylong%'")), 0);
    EXPECT_TRUE(rulesDialogs.isEmpty());
    // Shown once per run, not at every fill.
    w->ShowLocalRessources();
    EXPECT_EQ(ui.messages.size(), 2);   // the message of the refused drop only
}

// One rule for the commands in every view: a row selected in the icon view enables them
// as the same row selected in the report does.
TEST_F(ProfilesUi, CommandsFollowTheSelectionInEveryViewMode) {
    auto w = started();
    w->ShowGroupMembers(3);
    ucrRightViewGroup* g = w->groupView();
    for (ViewMode mode : {ViewMode::Symbols, ViewMode::List, ViewMode::Details}) {
        w->SetViewMode(mode);
        // Each pass starts from no selection.
        g->details()->selectionModel()->clearSelection();
        // What a click on the first item selects in that view.
        QAbstractItemView* view = mode == ViewMode::Details ? static_cast<QAbstractItemView*>(g->details())
                                                            : static_cast<QAbstractItemView*>(g->icons());
        // The report view selects the whole row. The icon views select just the index, since
        // NoUpdate adds no flag to ClearAndSelect.
        view->selectionModel()->select(view->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect
                                           | (mode == ViewMode::Details ? QItemSelectionModel::Rows
                                                                        : QItemSelectionModel::NoUpdate));
        // Either way the selection is own, all three commands are on, and the first context-menu
        // action is enabled.
        EXPECT_EQ(g->SelectedNames(), QStringList{own}) << int(mode);
        for (const char* name : {"menuProperties", "menuDeleteProfil", "menuStartHoraflux"})
            EXPECT_TRUE(w->action(QString::fromLatin1(name))->isEnabled()) << name << " " << int(mode);
        EXPECT_TRUE(w->userContextMenu()->menuContext()->actions().first()->isEnabled()) << int(mode);
    }
}

TEST_F(ProfilesUi, FilterBoxNarrowsTheListAndTheSelection) {
    auto w = started();
    QStringList many;
    // Names konto0000 to konto1999, zero-padded to four digits.
    for (int i = 0; i < 2000; ++i)
        many << QStringLiteral("konto%1").arg(i, 4, 10, QLatin1Char('0'));
    SetAccountSource({[many] { return many; }, {}});
    w->ShowLocalRessources();
    ucrRightViewRessource* r = w->resourceView();
    ASSERT_EQ(r->shown()->rowCount(), 2000);
    r->SelectNames({QStringLiteral("konto0001"), QStringLiteral("konto1999")});
    EXPECT_EQ(w->userContextMenu()->SelectedNames().size(), 2);
    // "KONTO19" keeps konto1900 to konto1999, 100 rows, which shows the match ignores case.
    // konto0001 is filtered away and drops out of the menu's selection.
    r->filter()->setText(QStringLiteral("KONTO19"));
    EXPECT_EQ(r->shown()->rowCount(), 100);
    // A row filtered away leaves the selection.
    EXPECT_EQ(w->userContextMenu()->SelectedNames(), QStringList{QStringLiteral("konto1999")});
    r->filter()->clear();
    // Clearing the filter shows all 2000 rows again.
    EXPECT_EQ(r->shown()->rowCount(), 2000);
}

// Rights from the context menu and its keys, as a drop onto the group gives them.
TEST_F(ProfilesUi, RightsFromTheContextMenuAndTheKeyboard) {
    auto w = started();
    profile(QStringLiteral("anna"), -1);
    profile(QStringLiteral("bert"), -1);
    w->ShowGroupMembers(-1);
    frmUserContextMenu* menu = w->userContextMenu();
    // The level-1 action is off without a selection. With two rows selected it is on, has the
    // shortcut Ctrl+1, and sets both to level 1.
    EXPECT_FALSE(menu->rightsAction(1)->isEnabled());
    w->groupView()->SelectNames({QStringLiteral("anna"), QStringLiteral("bert")});
    ASSERT_TRUE(menu->rightsAction(1)->isEnabled());
    EXPECT_EQ(menu->rightsAction(1)->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));
    menu->rightsAction(1)->trigger();
    EXPECT_EQ(rights(QStringLiteral("anna")), 1);
    EXPECT_EQ(rights(QStringLiteral("bert")), 1);
    // The keys work from the window: Ctrl+2 on a selection in the group "E".
    w->ShowGroupMembers(1);
    w->groupView()->SelectNames({QStringLiteral("anna")});
    // The window must be active and the list focused for the shortcut to reach the window
    // offscreen.
    QApplication::setActiveWindow(w.get());
    w->groupView()->details()->setFocus();
    QTest::keyClick(w->groupView()->details(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(rights(QStringLiteral("anna")), 2);
    // One's own level is refused as on a drop.
    w->ShowGroupMembers(3);
    w->groupView()->SelectNames({own});
    // The no-rights action on own is refused with the drop's message 12 and own keeps level 3.
    menu->rightsAction(0)->trigger();
    EXPECT_EQ(rights(own), 3);
    EXPECT_TRUE(prompts().contains(message("ucrTreeView", 12)));
}

// The delete question answers "No" to Enter.
TEST_F(ProfilesUi, DeleteQuestionDefaultsToNo) {
    auto w = started();
    profile(QStringLiteral("anna"), 1);
    w->ShowGroupMembers(1);
    w->groupView()->SelectNames({QStringLiteral("anna")});
    ui.answer(Msg::No);
    w->action(QStringLiteral("menuDeleteProfil"))->trigger();
    ASSERT_FALSE(ui.messages.isEmpty());
    // The masked flags equal DefaultButton2, so Enter answers No.
    EXPECT_EQ(ui.messages.last().flags & 0x300, int(Msg::DefaultButton2));
}

// Where the wizard stores the database is where the next start reads it, and a database
// named by a file in HORAFLUX_DB is that file, whatever its name.
TEST_F(ProfilesUi, SecondStartOpensWhatTheWizardChoseAndAFileInTheEnvironment) {
    profile(own, 3);
    // Unsetting the variable and deleting the key in both the program's settings and the shared
    // section leaves no database named anywhere.
    qunsetenv("HORAFLUX_DB");
    DeleteKey(QString::fromLatin1(Key::Datenbank));
    DeleteSetting(kApplication, kSharedSection, QString::fromLatin1(Key::Datenbank));
    int wizards = 0;
    clsDBAssistent::SetRunner([&](clsDatabase& store, const QStringList&, int, QObject*) {
        ++wizards;
        store.SetDatabasePath(m_path);
        return true;
    });
    // Two starts with Unload between them: only the first runs the wizard, and the second opens
    // the path the wizard stored.
    for (int start = 0; start < 2; ++start) {
        Main w;
        EXPECT_TRUE(w.Load());
        EXPECT_EQ(CurrentDatabase()->GetDatabasePath(), m_path);
        w.Unload();
    }
    EXPECT_EQ(wizards, 1);
    clsDBAssistent::SetRunner({});

    // A copy under another file name, named in HORAFLUX_DB, is opened as it is.
    const QString other = m_dir.filePath(QStringLiteral("last.db"));
    ASSERT_TRUE(QFile::copy(m_path, other));
    qputenv("HORAFLUX_DB", other.toLocal8Bit());
    Main w;
    EXPECT_TRUE(w.Load());
    EXPECT_EQ(CurrentDatabase()->GetDatabasePath(), other);
}

} // namespace
