// SPDX-License-Identifier: GPL-3.0-or-later
// Longer than most: the cases share one main-window fixture on both back ends.
// The main window offscreen on a real store: start-up, rights, work list and refresh.
#include "timesheet/ui/HFMain.h"
#include "timesheet/worklist/WorkListModel.h"
#include "timesheet/app/MonthClosing.h"
#include "accounting/clsCurUser.h"
#include "services/Clock.h"
#include "services/Identity.h"
#include "services/Localize.h"
#include "services/SettingKeys.h"
#include "services/ui/frmAbout.h"
#include "services/ui/frmLocalize.h"
#include "services/modConst.h"
#include "store/ClosedMonths.h"
#include "timesheet/entries/HistoryDialog.h"
#include "session/Session.h"
#include "store/clsDatabase.h"
#include "wizard/clsDBAssistent.h"
#include "TimeSheetWindowTest.h"
#include "StoreFixture.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QApplication>
#include <QTimer>
#include <QCalendarWidget>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTest>

using namespace hf;
using namespace hf::timesheet;

namespace {

// Reads registered string n of the HFMain section for the running program in the current language,
// so prompts are compared without hard-coded wording.
QString hfMainMessage(int n) {
    clsLocalize l;
    l.Init(ProgramName(), QStringLiteral("HFMain"));
    return l.getRegisteredString(n);
}

// Every test time falls in 2024; the fixture's clock is at(3, 12, 10), so "today" is 12 March and
// the window starts on March.
QDateTime at(int m, int d, int h, int min = 0) { return QDateTime(QDate(2024, m, d), QTime(h, min)); }

class MainWindow : public test::TimeSheetWindowTest {
protected:
    // Pins the clock at 12 March 2024, 10:00, so entries on 12 March are today's and are selected
    // at start.
    MainWindow() : TimeSheetWindowTest(at(3, 12, 10)) {}
    // A store with profiles (name, rights); the first is the account running the tests.
    std::unique_ptr<clsDatabase> store(std::initializer_list<std::pair<QString, int>> profiles) {
        // The store is created at location(), which SetUp also puts in HORAFLUX_DB, so the
        // window's Startup opens this same file. The returned store stays open next to the window.
        auto db = std::make_unique<clsDatabase>();
        db->SetDatabasePath(location());
        EXPECT_TRUE(db->isConnected());
        // Each profile gets its rules before its rights; giveRights adds the extra administrator
        // row first for any level below 3.
        for (const auto& [name, rights] : profiles) {
            EXPECT_TRUE(db->SetRegeln(name, 40, 5, 30, 50, 102));   // Bayern, drive time at 50 %
            EXPECT_TRUE(giveRights(*db, name, rights));
        }
        return db;
    }
    // store() uses whatever this returns, so a derived fixture can place the store elsewhere.
    virtual QString location() const { return path; }
    // Turns a command line into arguments; for example, "x -p" becomes {"x", "-p"}.
    static QStringList words(const char* line) { return QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts); }
    // Entry rows are keyed "id" plus the database ID, and find returns a negative row when the key
    // is absent.
    static bool entryRow(const HFMain& w, int id) { return w.workListModel()->find(QStringLiteral("id%1").arg(id)) >= 0; }
    // Stores one entry for project P1 with no pause.
    static int addEntry(clsDatabase& db, const QString& user, const QDateTime& from, const QDateTime& to, const char* kind = "") {
        QString pause = QStringLiteral("00:00:00");
        EXPECT_EQ(db.AddNewEntry(user, from, to, QStringLiteral("P1"), QStringLiteral("Arbeit"), pause, QString::fromUtf8(kind)),
                  clsDatabase::EntryResult::Stored);
        // The new ID is read back as the largest ID in Status. This holds because each test adds
        // its rows one at a time; 0 stands for a failed query.
        ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT max(ID) AS m FROM Status"));
        return rs && !rs->isEOF() ? rs->Fields(QStringLiteral("m")).toInt() : 0;
    }

};

// With HORAFLUX_DB unset there is no store, so Startup runs the wizard. The runner counts its
// calls and cancels, and exactly one prompt, message 1, must follow.
TEST_F(MainWindow, WizardCancelledOnFirstStartShowsMessageOneAndNothingElse) {
    qunsetenv("HORAFLUX_DB");
    int shown = 0;
    clsDBAssistent::SetRunner([&](clsDatabase&, const QStringList&, int, QObject*) {
        ++shown;
        return false;
    });
    HFMain w;
    EXPECT_FALSE(w.Startup({}));
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].prompt, hfMainMessage(1));
    // Guards the comparison above: two empty strings would also compare equal.
    EXPECT_FALSE(hfMainMessage(1).isEmpty());
    EXPECT_FALSE(w.isVisible());
}

// A rights value below 0 must end the start with message 20 alone, before the window shows.
TEST_F(MainWindow, NoRightsEndsWithMessageTwenty) {
    store({{me, -1}});
    HFMain w;
    EXPECT_FALSE(w.Startup({}));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].prompt, hfMainMessage(20));
    EXPECT_FALSE(w.isVisible());
}

// Each line ends in a switch that wants a name ("-p", "-FP", "x -p"). The one message must name
// that switch, and the store file must not exist, so the start failed before anything was created.
TEST_F(MainWindow, SwitchWithoutNameEndsBeforeAnythingIsWritten) {
    for (const char* line : {"-p", "-FP", "x -p"}) {
        HFMain w;
        EXPECT_FALSE(w.Startup(words(line))) << line;
        ASSERT_EQ(ui.messages.size(), 1) << line;
        EXPECT_TRUE(ui.messages[0].prompt.contains(words(line).last())) << line;
        EXPECT_FALSE(QFile::exists(path)) << line;
        ui.messages.clear();
    }
}

// Each case lists the account's own level, the remembered start profile, the command line, and
// then the expected profile, acting account and rights. The fourth case acts as Anna, so its level
// is Anna's 1, not the administrator's 3.
TEST_F(MainWindow, ProfileSwitchFollowsTheRunningAccount) {
    struct Case {
        const char* name;
        int myRights;
        const char* startProfil;
        const char* line;
        QString profile;
        QString acting;
        int rights;
    } cases[] = {
        {"-p from a non-administrator is ignored", 1, "", "-p Anna", me, me, 1},
        {"administrator: first switch, any case", 3, "", "-P Anna -p Bert", QStringLiteral("Anna"), me, 3},
        {"start profile of an administrator and -fp from a non-administrator", 2, "boss", "-fp Anna", me, me, 2},
        {"administrator's -fp makes the named account act", 3, "", "-fp Anna", QStringLiteral("Anna"), QStringLiteral("Anna"), 1},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder and store, so profiles, rights and the start profile of
        // one case never reach the next.
        QTemporaryDir caseDir;
        path = caseDir.filePath(QStringLiteral("Horaflux.mdb"));
        qputenv("HORAFLUX_DB", path.toLocal8Bit());
        store({{me, c.myRights}, {QStringLiteral("Anna"), 1}, {QStringLiteral("Bert"), 1}, {QStringLiteral("boss"), 3}});
        SaveKey(QString::fromLatin1(Key::StartProfil), QString::fromLatin1(c.startProfil));
        {
            // The window lives in this scope so it is gone before the forced account is reset
            // below.
            HFMain w;
            ASSERT_TRUE(w.Startup(words(c.line))) << c.name;
            EXPECT_EQ(CurrentUserName(), c.profile) << c.name;
            ASSERT_TRUE(CurrentUser()) << c.name;
            EXPECT_EQ(CurrentUser()->User(), c.profile) << c.name;
            EXPECT_EQ(CurrentUserInfo()->GetWinBenutzer(), c.acting) << c.name;
            EXPECT_EQ(w.rightsLevel(), c.rights) << c.name;
        }
        // A -fp case makes another account act; resetting here keeps the next case running as the
        // test account.
        CurrentUserInfo()->ForceDifferentUser(QString());
        EXPECT_TRUE(ui.messages.isEmpty()) << c.name;
        ui.messages.clear();
    }
}

TEST_F(MainWindow, RightsLevelsEnableTheirCommands) {
    struct Case {
        int level;
        bool edit, remove, exportImport, admin;
    } cases[] = {{0, false, false, false, false}, {1, true, false, false, false}, {2, true, true, true, false}, {3, true, true, true, true}};
    for (const Case& c : cases) {
        QTemporaryDir caseDir;
        path = caseDir.filePath(QStringLiteral("Horaflux.mdb"));
        qputenv("HORAFLUX_DB", path.toLocal8Bit());
        auto db = store({{me, c.level}});
        // The entry is today's, so a row is selected at start and the selection does not hold the
        // edit and delete commands back.
        addEntry(*db, me, at(3, 12, 8), at(3, 12, 9));   // today: its row is selected at start
        HFMain w;
        ASSERT_TRUE(w.Startup({})) << c.level;
        for (const char* name : {"menuNew", "menuSerie", "menuModify", "tbNeuerEintrag", "tbEintragBearbeiten"})
            EXPECT_EQ(w.action(QString::fromLatin1(name))->isEnabled(), c.edit) << c.level << name;
        for (const char* name : {"menuDelete", "tbEintragLoeschen", "tbExport"})
            EXPECT_EQ(w.action(QString::fromLatin1(name))->isEnabled(), c.remove) << c.level << name;
        for (const char* menu : {"menuExport", "menuImport"})
            EXPECT_EQ(w.findChild<QMenu*>(QString::fromLatin1(menu))->menuAction()->isEnabled(), c.exportImport) << c.level << menu;
        // Administrator commands are hidden, not just disabled, below level 3, so their visibility
        // is checked.
        for (const char* name : {"menuChangeUser", "menuEditProjects", "tbProfiles", "tbEditProject"})
            EXPECT_EQ(w.action(QString::fromLatin1(name))->isVisible(), c.admin) << c.level << name;
        EXPECT_EQ(w.action(QStringLiteral("menuRegeln"))->isEnabled(), c.admin) << c.level;
        EXPECT_EQ(w.action(QStringLiteral("menuOptions"))->isEnabled(), c.edit) << c.level;
        // Each start shows one tip; clearing keeps the count per case.
        EXPECT_EQ(ui.tips.size(), 1) << c.level;
        ui.tips.clear();
    }
}

// A command is enabled by one rule wherever it appears, and what is disabled does not run:
// a view-only account's Options button neither shows nor opens the settings, and editing
// or deleting waits for a selected entry.
TEST_F(MainWindow, OneRuleEnablesAndAllowsACommandEverywhere) {
    for (int level : {0, 2}) {
        QTemporaryDir caseDir;
        path = caseDir.filePath(QStringLiteral("Horaflux.mdb"));
        qputenv("HORAFLUX_DB", path.toLocal8Bit());
        auto db = store({{me, level}});
        // 4 March is not today (12 March), so nothing is selected at start and the entry commands
        // must be off.
        const int id = addEntry(*db, me, at(3, 4, 8), at(3, 4, 12));   // not today: nothing selected at start
        HFMain w;
        ASSERT_TRUE(w.Startup({})) << level;
        const bool edit = level >= 1;
        for (const char* name : {"menuOptions", "tbOptions", "dd_tbOptionsEntry"})
            EXPECT_EQ(w.action(QString::fromLatin1(name))->isEnabled(), edit) << level << name;
        int dialogs = 0;
        // A zero-delay timer runs inside the modal dialog's own event loop, so it sees the dialog
        // that runCommand opens and closes it, letting runCommand return.
        QTimer::singleShot(0, [&] {
            if (QWidget* d = QApplication::activeModalWidget()) {
                ++dialogs;
                d->close();
            }
        });
        w.runCommand(QStringLiteral("tbOptions"));
        // Level 0 must open no dialog at all; level 2 opens exactly one.
        EXPECT_EQ(dialogs, edit ? 1 : 0) << level;
        for (const char* name : {"menuModify", "tbEintragBearbeiten", "menuDelete", "tbEintragLoeschen"})
            EXPECT_FALSE(w.action(QString::fromLatin1(name))->isEnabled()) << level << name << " without a selection";
        // The window is shown and the day rescanned so the entry's row is actually selected in the
        // view.
        w.resize(900, 600);
        w.show();
        w.calendar()->setSelectedDate(QDate(2024, 3, 4));
        w.ReScanDay(true, QDate(2024, 3, 4));
        ASSERT_EQ(w.selectedRows().size(), 1);
        EXPECT_EQ(w.selectedRows().first().tag, id);
        for (const char* name : {"menuModify", "tbEintragBearbeiten", "menuDelete", "tbEintragLoeschen"})
            EXPECT_EQ(w.action(QString::fromLatin1(name))->isEnabled(), edit) << level << name << " with an entry selected";
        // With the selection cleared, the same four commands must turn off again at both levels.
        w.workList()->clearSelection();
        for (const char* name : {"menuModify", "tbEintragBearbeiten", "menuDelete", "tbEintragLoeschen"})
            EXPECT_FALSE(w.action(QString::fromLatin1(name))->isEnabled()) << level << name << " after the selection went";
    }
}

// Menu, toolbar and popup reach the entry commands; the double-click only from level 1 on
// and not while the browser panel is open.
TEST_F(MainWindow, EntryCommandsAreReachedFromEveryEntryPoint) {
    // Levels 0 and 1 cover a view-only account and the lowest editing one.
    for (int level : {0, 1}) {
        QTemporaryDir caseDir;
        path = caseDir.filePath(QStringLiteral("Horaflux.mdb"));
        qputenv("HORAFLUX_DB", path.toLocal8Bit());
        auto db = store({{me, level}});
        const int id = addEntry(*db, me, at(3, 11, 8), at(3, 11, 12));
        HFMain w;
        ASSERT_TRUE(w.Startup({}));
        QStringList calls;
        std::optional<WorkListRow> clicked;
        // The entry operations are replaced by recorders; the fifth handles the double-click and
        // notes the row under the mouse.
        w.setEntryOps({[&] { calls << QStringLiteral("add"); }, [&] { calls << QStringLiteral("serie"); },
                       [&] { calls << QStringLiteral("modify"); }, [&] { calls << QStringLiteral("remove"); },
                       [&] {
                           calls << QStringLiteral("double");
                           clicked = w.rowAtLastMousePosition();
                       }});
        // Three surfaces for add, modify and remove, and two for serie. The expected list shows
        // each name reaching its operation once, in this order, at both levels.
        for (const char* name : {"menuNew", "tbNeuerEintrag", "mnuNew", "menuSerie", "mnuSerie", "menuModify",
                                 "tbEintragBearbeiten", "mnuModify", "menuDelete", "tbEintragLoeschen", "mnuDelete"})
            w.runCommand(QString::fromLatin1(name));
        EXPECT_EQ(calls, QStringList({"add", "add", "add", "serie", "serie", "modify", "modify", "modify", "remove",
                                      "remove", "remove"}));
        calls.clear();
        w.resize(900, 600);
        w.show();
        QTableView* list = w.workList();
        // The entry's row is looked up by key, because holiday rows share the model.
        int row = -1;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            if (list->model()->index(r, 0).data(KeyRole).toString() == QStringLiteral("id%1").arg(id))
                row = r;
        ASSERT_GE(row, 0);
        // Clicks at the centre of column 2, which lies inside the entry's row.
        const QPoint cell = list->visualRect(list->model()->index(row, 2)).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell);
        // At level 0 the double-click reaches nothing; at level 1 it reaches the handler with the
        // clicked entry's ID and project.
        if (level == 0) {
            EXPECT_TRUE(calls.isEmpty()) << "view-only double-click";
        } else {
            EXPECT_EQ(calls, QStringList{QStringLiteral("double")});
            ASSERT_TRUE(clicked.has_value());
            EXPECT_EQ(clicked->tag, id);
            EXPECT_EQ(clicked->project, QStringLiteral("P1"));
            calls.clear();
            // Once the browser panel is open, the same double-click must do nothing.
            w.ShowBrowserPanel();
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell);
            EXPECT_TRUE(calls.isEmpty()) << "double-click behind the browser panel";
        }
        EXPECT_TRUE(ui.messages.isEmpty());
    }
}

// Both entries are on 4 March. The first has kind "F", and rescanning the day selects both rows in
// start order.
TEST_F(MainWindow, SelectedRowsCarryKeysTagsAndValues) {
    auto db = store({{me, 2}});
    const int a = addEntry(*db, me, at(3, 4, 8), at(3, 4, 12), "F");
    const int b = addEntry(*db, me, at(3, 4, 13), at(3, 4, 15));
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    w.ReScanDay(true, QDate(2024, 3, 4));
    const QList<WorkListRow> rows = w.selectedRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].key, QStringLiteral("id%1").arg(a));
    EXPECT_EQ(rows[0].kind, QStringLiteral("F"));
    EXPECT_EQ(rows[0].start, at(3, 4, 8));
    EXPECT_EQ(rows[1].tag, b);
    // Holiday rows are rows too, but no entries.
    w.ReScanDay(true, QDate(2024, 3, 29));
    ASSERT_EQ(w.selectedRows().size(), 1);
    EXPECT_EQ(w.selectedRows()[0].tag, -1);
    EXPECT_FALSE(w.selectedRows()[0].isEntry());
}

TEST_F(MainWindow, BrowserPanelLocksCommandsAndClosingRestoresTheRights) {
    store({{me, 1}});
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    // The browser panel turns off the new-entry button and the whole Bearbeiten menu.
    w.ShowBrowserPanel();
    EXPECT_FALSE(w.action(QStringLiteral("tbNeuerEintrag"))->isEnabled());
    EXPECT_FALSE(w.findChild<QMenu*>(QStringLiteral("menuBearbeiten"))->menuAction()->isEnabled());
    // Closing the panel restores the level-1 state, not everything: new comes back on, delete
    // stays off.
    w.HideBrowserPanel();
    EXPECT_TRUE(w.action(QStringLiteral("tbNeuerEintrag"))->isEnabled());
    EXPECT_FALSE(w.action(QStringLiteral("tbEintragLoeschen"))->isEnabled());   // level 1 stays without delete
    EXPECT_TRUE(w.findChild<QMenu*>(QStringLiteral("menuBearbeiten"))->menuAction()->isEnabled());
}

// On a file store the file-only commands show, and the window keeps at least the minimum size
// below.
TEST_F(MainWindow, FileStoreShowsItsOwnCommands) {
    store({{me, 3}});
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    EXPECT_TRUE(w.action(QStringLiteral("menuChoose"))->isVisible());
    EXPECT_TRUE(w.action(QStringLiteral("menuExportToAccess"))->isVisible());
    EXPECT_TRUE(w.findChild<QMenu*>(QStringLiteral("menuImport"))->menuAction()->isVisible());
    EXPECT_GE(w.minimumWidth(), 756);
    EXPECT_GE(w.minimumHeight(), 300);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horaflux v1.72"));
}

TEST_F(MainWindow, ServerStoreHidesFileCommands) {
    // Runs only with a PostgreSQL server configured in HORAFLUX_TEST_ODBC.
    if (test::OdbcConnectString().isEmpty())
        GTEST_SKIP() << "no PostgreSQL test server";
    test::ScratchLocation server(test::Backend::PostgreSQL);
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    path = server.location();
    qputenv("HORAFLUX_DB", path.toLocal8Bit());
    store({{me, 3}});
    {
        // The window closes before the current store is swapped below.
        HFMain w;
        ASSERT_TRUE(w.Startup({}));
        EXPECT_FALSE(w.action(QStringLiteral("menuChoose"))->isVisible());
        EXPECT_FALSE(w.action(QStringLiteral("menuExportToAccess"))->isVisible());
        EXPECT_FALSE(w.findChild<QMenu*>(QStringLiteral("menuImport"))->menuAction()->isVisible());
        EXPECT_TRUE(w.action(QStringLiteral("menuSettings"))->isVisible());
    }
    // The server database is dropped with the scratch location: let go of it first.
    auto other = std::make_shared<clsDatabase>();
    other->SetDatabasePath(dir.filePath(QStringLiteral("other.mdb")));
    SetCurrentDatabase(other);
}

// March 2024 (Bayern): Good Friday 29 March, Easter Monday 1 April.
TEST_F(MainWindow, MarchToAprilRebuildsAndAnotherAprilDayOnlyUpdatesTheFigures) {
    // The entries lie in March and April; the window starts on March and lists only the March
    // entry and March's holiday row.
    auto db = store({{me, 3}});
    const int march = addEntry(*db, me, at(3, 11, 8), at(3, 11, 16));
    const int april = addEntry(*db, me, at(4, 3, 8), at(4, 3, 12));
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    EXPECT_TRUE(entryRow(w, march));
    EXPECT_FALSE(entryRow(w, april));
    EXPECT_GE(w.workListModel()->find(QStringLiteral("ft2024/03/29")), 0);
    // Picking 3 April turns the list to April: the April entry and Easter Monday appear, and the
    // March rows leave.
    w.calendar()->setSelectedDate(QDate(2024, 4, 3));
    EXPECT_EQ(w.listMonth(), 4);
    EXPECT_FALSE(entryRow(w, march));
    EXPECT_TRUE(entryRow(w, april));
    EXPECT_GE(w.workListModel()->find(QStringLiteral("ft2024/04/01")), 0);
    EXPECT_LT(w.workListModel()->find(QStringLiteral("ft2024/03/29")), 0);
    QSignalSpy resets(w.workListModel(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(w.workListModel(), &QAbstractItemModel::rowsInserted);
    // Another day of the same month must neither reset the model nor insert rows; only the figures
    // change.
    w.calendar()->setSelectedDate(QDate(2024, 4, 4));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserted.count(), 0);
}

TEST_F(MainWindow, WeekendViewAddsAndRemovesItsRowsAndIsRemembered) {
    store({{me, 3}});
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    // Weekends are hidden at start because SetUp cleared the setting; "we" keys mark weekend rows.
    EXPECT_LT(w.workListModel()->find(QStringLiteral("we2024/03/02")), 0);
    w.action(QStringLiteral("menuViewWeekends"))->trigger();
    EXPECT_GE(w.workListModel()->find(QStringLiteral("we2024/03/02")), 0);
    EXPECT_GE(w.workListModel()->find(QStringLiteral("we2024/03/31")), 0);
    EXPECT_TRUE(SettingIsTrue(ReadKey(QString::fromLatin1(Key::ViewWeekends))));
    // Hiding holidays removes the Good Friday row.
    w.action(QStringLiteral("menuViewHolidays"))->trigger();
    EXPECT_LT(w.workListModel()->find(QStringLiteral("ft2024/03/29")), 0);
    w.action(QStringLiteral("menuViewWeekends"))->trigger();
    // With weekends and holidays both off and no entries stored, the list is empty.
    EXPECT_EQ(w.workListModel()->rowCount(), 0);
}

TEST_F(MainWindow, RefreshShowsWhatAnotherProgramWrote) {
    auto db = store({{me, 3}});
    const int first = addEntry(*db, me, at(3, 4, 8), at(3, 4, 12));
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    ASSERT_TRUE(entryRow(w, first));
    // Column 6's text of the first entry is kept to show later that moving the entry changed it.
    const QString before = w.workListModel()->row(w.workListModel()->find(QStringLiteral("id%1").arg(first))).texts[6];

    // A poll with nothing changed touches no row.
    QSignalSpy resets(w.workListModel(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(w.workListModel(), &QAbstractItemModel::dataChanged);
    // RefreshTick is one poll; with nothing flagged it must touch no row.
    w.RefreshTick();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(changed.count(), 0);

    // Another program (a second store on the file, as hfctl would) adds one entry.
    auto other = std::make_unique<clsDatabase>();
    other->SetDatabasePath(path);
    const int added = addEntry(*other, me, at(3, 5, 8), at(3, 5, 9, 30));
    // SetChange flags the account's data as changed, which the next poll looks for.
    ASSERT_TRUE(other->SetChange(me));
    w.RefreshTick();
    // An added row arrives without a model reset, and the poll clears the change flag.
    EXPECT_TRUE(entryRow(w, added));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_FALSE(other->UserDataChanged(me));

    // ... and moves the first entry to the next day: the list is rebuilt.
    QString pause = QStringLiteral("00:00:00");
    // Moving the entry from 4 to 6 March changes its place in the list, so this poll must rebuild
    // the model once.
    ASSERT_EQ(other->ModifyEntry(first, me, at(3, 6, 8), at(3, 6, 10), QStringLiteral("P1"), QStringLiteral("Arbeit"), pause, QString()),
              clsDatabase::EntryResult::Stored);
    other->SetChange(me);
    w.RefreshTick();
    EXPECT_EQ(resets.count(), 1);
    const ListRow& moved = w.workListModel()->row(w.workListModel()->find(QStringLiteral("id%1").arg(first)));
    // Column 0 holds the entry's date, which is now 6 March.
    EXPECT_EQ(moved.texts[0], QStringLiteral("2024/03/06"));
    EXPECT_NE(moved.texts[6], before);
}

TEST_F(MainWindow, ColumnWidthsComeBack) {
    store({{me, 3}});
    {
        HFMain w;
        ASSERT_TRUE(w.Startup({}));
        // Closing the window stores the column widths; a new window must read back 321 pixels for
        // column 2.
        w.workList()->setColumnWidth(2, 321);
        w.close();
    }
    HFMain again;
    ASSERT_TRUE(again.Startup({}));
    EXPECT_EQ(again.workList()->columnWidth(2), 321);
}

} // namespace

namespace {

TEST_F(MainWindow, LanguageSwitchRelabelsHeadersAndKeepsRows) {
    auto db = store({{me, 3}});
    addEntry(*db, me, at(3, 4, 8), at(3, 4, 12));
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    const int rows = w.workListModel()->rowCount();
    ASSERT_GT(rows, 0);
    // After ChooseLanguage(9) the headers, actions and the profile label read in English; the rows
    // stay as they are.
    ChooseLanguage(9);
    EXPECT_EQ(w.workListModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Date"));
    EXPECT_EQ(w.action(QStringLiteral("menuNew"))->text(), QStringLiteral("&New entry ..."));
    EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("lblProfil"))->text().startsWith(QStringLiteral("Current profile: ")));
    EXPECT_EQ(w.workListModel()->rowCount(), rows);
    // ChooseLanguage(7) brings the German header back.
    ChooseLanguage(7);
    EXPECT_EQ(w.workListModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Datum"));
}

// The switch as the user makes it, in the settings dialog: every text of the window turns
// at once, month and day names and numbers with it, and back.
TEST_F(MainWindow, LanguageChosenInTheSettingsTurnsTheWholeWindow) {
    auto db = store({{me, 3}});
    addEntry(*db, me, at(3, 4, 8), at(3, 4, 12));
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    ChooseLanguage(7);
    // The timer runs inside the settings dialog that menuOptions opens. It picks the named
    // language on the language page and presses OK, so runCommand returns after the switch. A
    // failed ASSERT inside it only leaves the lambda.
    auto choose = [&](const char* language) {
        QTimer::singleShot(0, [&, language] {
            auto* page = QApplication::activeModalWidget() ? QApplication::activeModalWidget()->findChild<ucrHFLanguage*>() : nullptr;
            ASSERT_TRUE(page);
            const auto items = page->languages()->findItems(QString::fromLatin1(language), Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            page->languages()->setCurrentItem(items.first());
            QApplication::activeModalWidget()->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        });
        w.runCommand(QStringLiteral("menuOptions"));
    };
    // The delete question reads a text of the window's section; that must not cost the
    // window its place among the localizers the switch relabels.
    w.ReScanDay(true, QDate(2024, 3, 4));
    // Answering No keeps the entry, and exactly one prompt must have been shown.
    ui.answer(int(Msg::No));
    w.runCommand(QStringLiteral("menuDelete"));
    ASSERT_EQ(ui.messages.size(), 1);
    auto tab = [&](int i) { return w.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->tabText(i); };
    auto title = [&](const char* name) { return w.findChild<QGroupBox*>(QString::fromLatin1(name))->title(); };
    choose("English");
    EXPECT_EQ(w.action(QStringLiteral("menuNew"))->text(), QStringLiteral("&New entry ..."));
    EXPECT_EQ(w.findChild<QMenu*>(QStringLiteral("menuDatei"))->title(), QStringLiteral("&File"));
    EXPECT_EQ(w.action(QStringLiteral("tbNeuerEintrag"))->toolTip(), QStringLiteral("New entry"));
    EXPECT_EQ(w.workListModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Date"));
    EXPECT_EQ(tab(0), QStringLiteral("Working time"));
    EXPECT_EQ(title("frmAnalyse"), QStringLiteral("Working time - analysis 03/2024"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblWorkUntilNow"))->text(), QStringLiteral("Working time in March until today"));
    // Four hours on 4 March are the month's work until today. The decimal separator follows the
    // language: "4.00" in English, "4,00" in German.
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("objWorkUntilNow"))->text(), QStringLiteral("4.00"));
    EXPECT_EQ(w.calendar()->locale().dayName(1, QLocale::ShortFormat), QStringLiteral("Mon"));
    choose("Deutsch");
    EXPECT_EQ(w.action(QStringLiteral("menuNew"))->text(), QStringLiteral("&Neuer Eintrag erstellen ..."));
    EXPECT_EQ(tab(0), QStringLiteral("Arbeitszeit"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblWorkUntilNow"))->text(), QStringLiteral("Arbeitszeit im März bis heute"));
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("objWorkUntilNow"))->text(), QStringLiteral("4,00"));
    // The short day names of the calendar's locale also follow the switch.
    EXPECT_EQ(w.calendar()->locale().dayName(1, QLocale::ShortFormat), QStringLiteral("Mo."));
}

// Every heading of the month list and of the analysis reads in full at the window's own
// size: in either language at the start, after a switch, and with the widths the window
// remembered while it showed the other language's (shorter) headings.
namespace {
// Shows the window and visits each visible tab so its headers are laid out. It then collects each
// horizontal header text wider than its room, and returns them joined, so an empty string means
// nothing is cut.
std::string cutHeadings(HFMain& w) {
    QStringList cut;
    w.show();
    auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    for (int t = 0; tabs && t < tabs->count(); ++t) {
        if (!tabs->isTabVisible(t))
            continue;
        tabs->setCurrentIndex(t);
        // Lets the tab change finish its layout before section sizes are read.
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.workList()->horizontalHeader()->isVisible());
        for (QHeaderView* h : w.findChildren<QHeaderView*>()) {
            if (h->orientation() != Qt::Horizontal || !h->isVisible() || !h->model())
                continue;
            // The label's room as the style gives it: the margins, and the sort mark's place.
            const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            for (int i = 0; i < h->count(); ++i) {
                const QString text = h->model()->headerData(i, Qt::Horizontal).toString();
                // The room is the section less a margin on each side; the sorted section also
                // loses half the header height plus two margins. For example, 100 px with margin 4
                // gives 92; sorted, with a header 24 high, it gives 92 - 12 - 8 = 72.
                int room = h->sectionSize(i) - 2 * margin;
                if (h->isSortIndicatorShown() && h->sortIndicatorSection() == i)
                    room -= h->height() / 2 + 2 * margin;
                const QString entry = QStringLiteral("%1 (%2 px)").arg(text).arg(h->sectionSize(i));
                // An entry is listed only once even when several tabs show the same header.
                if (!h->isSectionHidden(i) && h->fontMetrics().horizontalAdvance(text) > room && !cut.contains(entry))
                    cut << entry;
            }
        }
    }
    // Tab 0 is restored so the window is left as it was shown at the start.
    if (tabs)
        tabs->setCurrentIndex(0);
    return cut.join(QStringLiteral(", ")).toStdString();
}
} // namespace

TEST_F(MainWindow, EveryHeadingReadsInFullInBothLanguages) {
    store({{me, 3}});
    // Each language starts first once; the other is used for the switch and for the reopening.
    for (const int first : {7, 9}) {
        const int other = first == 7 ? 9 : 7;
        ChooseLanguage(first);
        {
            // Starts, switches, and switches back; then close stores the widths of the first
            // language.
            HFMain w;
            ASSERT_TRUE(w.Startup({}));
            EXPECT_EQ(cutHeadings(w), "") << "started in " << first;
            ChooseLanguage(other);
            EXPECT_EQ(cutHeadings(w), "") << "switched to " << other;
            ChooseLanguage(first);
            w.close();   // remembers the widths of the first language
        }
        // The reopened window starts in the other language with the widths remembered from the
        // first.
        ChooseLanguage(other);
        HFMain again;
        ASSERT_TRUE(again.Startup({}));
        EXPECT_EQ(cutHeadings(again), "") << "reopened in " << other;
    }
}

// The calendar marks the selected day also after the week's first day moved with the
// language (Monday in German, Sunday in English).
TEST_F(MainWindow, CalendarMarksTheSelectedDayAfterALanguageSwitch) {
    store({{me, 3}});
    ChooseLanguage(7);
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    // The calendar's inner table view carries the marked cell.
    auto* view = w.calendar()->findChild<QTableView*>();
    ASSERT_TRUE(view);
    // Switches back and forth. Each switch moves the week's first day, so the marked cell changes
    // place; it must still be exactly one cell showing 12.
    for (const int language : {9, 7, 9}) {
        ChooseLanguage(language);
        EXPECT_EQ(w.calendar()->selectedDate(), QDate(2024, 3, 12)) << language;
        EXPECT_EQ(view->currentIndex().data().toInt(), 12) << language;
        ASSERT_EQ(view->selectionModel()->selectedIndexes().size(), 1) << language;
        EXPECT_EQ(view->selectionModel()->selectedIndexes().first().data().toInt(), 12) << language;
    }
}

// The calendar's arrows turn the list's month with the page: March to April and back.
TEST_F(MainWindow, CalendarPageTurnsTheListsMonth) {
    auto db = store({{me, 3}});
    const int march = addEntry(*db, me, at(3, 11, 8), at(3, 11, 16));
    const int april = addEntry(*db, me, at(4, 3, 8), at(4, 3, 12));
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    // The next page keeps the day, 12, and turns the list and the analysis title to April.
    w.calendar()->showNextMonth();
    EXPECT_EQ(w.calendar()->selectedDate(), QDate(2024, 4, 12));
    EXPECT_EQ(w.listMonth(), 4);
    EXPECT_TRUE(entryRow(w, april));
    EXPECT_FALSE(entryRow(w, march));
    EXPECT_TRUE(w.findChild<QGroupBox*>(QStringLiteral("frmAnalyse"))->title().endsWith(QStringLiteral("04/2024")));
    // Turning the page back brings the list to March.
    w.calendar()->setCurrentPage(2024, 3);
    EXPECT_EQ(w.listMonth(), 3);
    EXPECT_TRUE(entryRow(w, march));
}

} // namespace

namespace {

// December 2024: the list holds 31 December up to midnight and nothing of 1 January.
TEST_F(MainWindow, DecemberEndsAtMidnightOfTheYearsEnd) {
    auto db = store({{me, 3}});
    // Written by the store, this entry ends one second before midnight.
    const int late = addEntry(*db, me, QDateTime(QDate(2024, 12, 31), QTime(20, 0)), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    // The store's own writes cut at 23:59; an imported row may end at midnight itself.
    ASSERT_TRUE(db->ExecSQL(QStringLiteral("INSERT INTO Status (Anwender, Angemeldet, Abgemeldet, Projekt, Bemerkung) VALUES ('")
                            + clsDatabase::quote(me) + QStringLiteral("', ")
                            + db->formatDate(QDateTime(QDate(2024, 12, 31), QTime(20, 0))) + QStringLiteral(", ")
                            + db->formatDate(QDateTime(QDate(2025, 1, 1), QTime(0, 0))) + QStringLiteral(", 'P1', 'Import')")));
    // The raw insert returns no ID, so the largest ID is read here, before the January entry is
    // added.
    const int midnight = int(test::QueryCount(*db, QStringLiteral("SELECT max(ID) FROM Status")));
    const int january = addEntry(*db, me, QDateTime(QDate(2025, 1, 1), QTime(8, 0)), QDateTime(QDate(2025, 1, 1), QTime(9, 0)));
    // With the clock in December the window starts on December.
    Clock::setNow(QDateTime(QDate(2024, 12, 20), QTime(10, 0)));
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    EXPECT_TRUE(entryRow(w, late));
    EXPECT_TRUE(entryRow(w, midnight));
    EXPECT_FALSE(entryRow(w, january));
    // 31 December is a Tuesday; its entry ends at midnight and shows the Wednesday.
    ASSERT_TRUE(entryRow(w, midnight));
    const ListRow& row = w.workListModel()->row(w.workListModel()->find(QStringLiteral("id%1").arg(midnight)));
    EXPECT_EQ(row.texts[0], QStringLiteral("2024/12/31"));
    // The weekday column shows the end's day, which is Wednesday, 1 January.
    EXPECT_EQ(row.texts[1], QLocale().toString(QDate(2025, 1, 1), QStringLiteral("ddd")));
}

} // namespace

namespace {

TEST_F(MainWindow, WizardOnFirstStartHandsOverTheStoreItConnected) {
    qunsetenv("HORAFLUX_DB");
    int shown = 0;
    // The runner gets the window's store to set up: it checks the time-sheet page list, opens the
    // file at path with rules and level-2 rights, and reports success by isConnected, so Startup
    // goes on with this store.
    clsDBAssistent::SetRunner([&](clsDatabase& db, const QStringList& pages, int, QObject*) {
        ++shown;
        EXPECT_EQ(pages, clsDBAssistent::PageTypes(Program::TimeSheet));
        db.SetDatabasePath(path);
        db.SetRegeln(me, 40, 5, 30, 50, 102);
        giveRights(db, me, 2);
        return db.isConnected();
    });
    {
        HFMain w;
        ASSERT_TRUE(w.Startup({}));
        EXPECT_EQ(shown, 1);
        ASSERT_TRUE(CurrentDatabase());
        EXPECT_EQ(CurrentDatabase()->GetDatabasePath(), path);
        EXPECT_EQ(CurrentUserName(), me);
        EXPECT_EQ(w.rightsLevel(), 2);
        // Prints the unexpected prompt when one was shown.
        EXPECT_TRUE(ui.messages.isEmpty()) << (ui.messages.isEmpty() ? std::string() : ui.messages[0].prompt.toStdString());
    }
}

} // namespace

namespace {

TEST_F(MainWindow, SwitchingDatabaseTakesItsProfileRightsAndMonth) {
    auto first = store({{me, 3}});
    addEntry(*first, me, at(3, 4, 8), at(3, 4, 12));
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    QTemporaryDir otherDir;
    const QString other = otherDir.filePath(QStringLiteral("Other.mdb"));
    {
        // The second store is closed at the end of this scope, before the window opens it.
        clsDatabase db;
        db.SetDatabasePath(other);
        db.SetRegeln(me, 40, 5, 30, 50, 102);
        giveRights(db, me, 1);
        QString pause = QStringLiteral("00:00:00");
        db.AddNewEntry(me, at(3, 5, 8), at(3, 5, 9), QStringLiteral("X"), QString(), pause, QString());
    }
    // The switch makes the other file current and takes its level 1, so delete goes off.
    ASSERT_TRUE(w.SwitchDatabase(other));
    EXPECT_EQ(CurrentDatabase()->GetDatabasePath(), other);
    EXPECT_EQ(w.rightsLevel(), 1);
    EXPECT_FALSE(w.action(QStringLiteral("menuDelete"))->isEnabled());
    ASSERT_EQ(w.workListModel()->rowCount(), 2);   // the entry and Good Friday
    // A file that is no database: the message says the open one stays (no wizard follows), and it does.
    const QString junk = otherDir.filePath(QStringLiteral("junk.mdb"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no database");
    f.close();
    ui.answer(Msg::Cancel);   // a password prompt, if the store asks
    // A file that is no database must fail to open with message 143, and the list and current
    // store must stay as they were.
    EXPECT_FALSE(w.SwitchDatabase(junk));
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages.last().prompt, hfMainMessage(143));
    EXPECT_EQ(CurrentDatabase()->GetDatabasePath(), other);
    EXPECT_EQ(w.workListModel()->rowCount(), 2);
}

TEST_F(MainWindow, WizardFromTheMenu) {
    auto first = store({{me, 3}});
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    // A runner that cancels: menuSettings runs the wizard, and the cancel keeps the open store.
    clsDBAssistent::SetRunner([](clsDatabase&, const QStringList&, int, QObject*) { return false; });
    w.runCommand(QStringLiteral("menuSettings"));
    EXPECT_EQ(CurrentDatabase()->GetDatabasePath(), path);
    QTemporaryDir otherDir;
    const QString other = otherDir.filePath(QStringLiteral("Wizard.mdb"));
    const QString account = me;
    // This runner opens another file with level-2 rights, so running the wizard from the toolbar
    // swaps the store and the level.
    clsDBAssistent::SetRunner([&](clsDatabase& db, const QStringList&, int, QObject*) {
        db.SetDatabasePath(other);
        db.SetRegeln(account, 40, 5, 30, 50, 102);
        giveRights(db, account, 2);
        return db.isConnected();
    });
    w.runCommand(QStringLiteral("tbDBAssistent"));
    EXPECT_EQ(CurrentDatabase()->GetDatabasePath(), other);
    EXPECT_EQ(w.rightsLevel(), 2);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST(AboutDialog, NamesTheRunningProgram) {
    // SetProgram picks which product texts the about functions return; the test ends with
    // TimeSheet set again, as the fixture's SetUp sets it.
    SetProgram(Program::Profiles);
    EXPECT_EQ(AboutProductText(), QStringLiteral("ZU-Vuvaduza v1.30"));
    EXPECT_EQ(AboutMailSubject(), QStringLiteral("Horaflux Profiles v1.30"));
    SetProgram(Program::TimeSheet);
    EXPECT_EQ(AboutProductText(), QStringLiteral("Horaflux v1.72"));
    EXPECT_EQ(AboutMailSubject(), QStringLiteral("Horaflux Stand-Alone v1.72"));
    // The about dialog takes the running program's name, mail address and licence text.
    frmAbout about;
    EXPECT_TRUE(about.windowTitle().endsWith(QStringLiteral(" Horaflux v1.72")));
    EXPECT_TRUE(about.mailLink()->text().contains(ProductMail()));
    const auto* licence = about.findChild<QLabel*>(QStringLiteral("lblLicense"));
    ASSERT_NE(licence, nullptr);
    EXPECT_TRUE(licence->text().contains(QStringLiteral("GPL-3.0-or-later")));
}

} // namespace

namespace {

TEST_F(MainWindow, RowClickEnablesEditAndDeleteByRightsAndTheCalendarDisablesThem) {
    // Level 1 with one entry on 4 March.
    auto db = store({{me, 1}});
    const int id = addEntry(*db, me, at(3, 4, 8), at(3, 4, 12));
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    w.resize(900, 600);
    w.show();
    QTableView* list = w.workList();
    int row = -1;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (list->model()->index(r, 0).data(KeyRole).toString() == QStringLiteral("id%1").arg(id))
            row = r;
    ASSERT_GE(row, 0);
    // 20 March holds no entry, so modify starts off.
    w.calendar()->setSelectedDate(QDate(2024, 3, 20));
    EXPECT_FALSE(w.action(QStringLiteral("menuModify"))->isEnabled());
    // Clicking the entry's row turns modify on; delete stays off at level 1.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 2)).center());
    EXPECT_TRUE(w.action(QStringLiteral("menuModify"))->isEnabled());
    EXPECT_TRUE(w.action(QStringLiteral("tbEintragBearbeiten"))->isEnabled());
    EXPECT_FALSE(w.action(QStringLiteral("menuDelete"))->isEnabled());   // level 1
    // The day figures follow the clicked row's day: four hours on 4 March.
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("objWorkDay"))->text(), QLocale().toString(4.0, 'f', 2));
    // Picking another day in the calendar drops the row selection, and the edit commands turn off.
    w.calendar()->setSelectedDate(QDate(2024, 3, 21));
    EXPECT_FALSE(w.action(QStringLiteral("menuModify"))->isEnabled());
    EXPECT_FALSE(w.action(QStringLiteral("tbEintragBearbeiten"))->isEnabled());
}

TEST_F(MainWindow, HeaderClickSortsAndTogglesTheOrder) {
    auto db = store({{me, 3}});
    // The entries end at 9, 11 and 10 o'clock, so column 5 differs from the date order.
    addEntry(*db, me, at(3, 4, 8), at(3, 4, 9));     // 1 h
    addEntry(*db, me, at(3, 5, 8), at(3, 5, 11));    // 3 h
    addEntry(*db, me, at(3, 6, 8), at(3, 6, 10));    // 2 h
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    // Hides the holiday rows so that only the three entries remain.
    w.action(QStringLiteral("menuViewHolidays"))->trigger();   // entries only
    QTableView* list = w.workList();
    ASSERT_EQ(list->model()->rowCount(), 3);
    auto column = [&](int c) {
        QStringList texts;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            texts << list->model()->index(r, c).data().toString();
        return texts;
    };
    EXPECT_EQ(column(0), QStringList({"2024/03/04", "2024/03/05", "2024/03/06"}));
    QHeaderView* header = list->horizontalHeader();
    // Clicks 5 pixels into section 5, at half the header's height.
    const int x = header->sectionViewportPosition(5) + 5;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    const QStringList once = column(5);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    const QStringList twice = column(5);
    EXPECT_NE(once, twice);
    QStringList reversed = once;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(twice, reversed);
    // Which click sorts ascending is left open; one of the two orders must be 09, 10, 11.
    EXPECT_TRUE(once == QStringList({"09:00:00", "10:00:00", "11:00:00"}) || twice == QStringList({"09:00:00", "10:00:00", "11:00:00"}));
}

} // namespace

namespace {

// The stored database exists but does not open (its password is not known here): message 2,
// then the wizard; cancelled, message 1 and the end.
TEST_F(MainWindow, StoredDatabaseThatDoesNotOpenLeadsToTheWizard) {
    {
        auto db = store({{me, 3}});
        // The store gets a password that is not remembered anywhere; the store closes at the end
        // of this scope.
        ASSERT_TRUE(db->SetPassword(QStringLiteral("only-the-admin-knows")));
    }
    // Removes any remembered database password, so the start cannot open the store.
    DeleteKey(QString::fromLatin1(Key::DatabasePwd));
    int shown = 0;
    clsDBAssistent::SetRunner([&](clsDatabase&, const QStringList&, int, QObject*) {
        ++shown;
        return false;
    });
    HFMain w;
    EXPECT_FALSE(w.Startup({}));
    EXPECT_EQ(shown, 1);
    ASSERT_GE(ui.messages.size(), 2);
    // The second-to-last message is message 2, for the store that does not open; the last is
    // message 1, after the cancelled wizard.
    EXPECT_EQ(ui.messages[ui.messages.size() - 2].prompt, hfMainMessage(2));
    EXPECT_EQ(ui.messages.last().prompt, hfMainMessage(1));
}

// One row per command: wherever it appears, menu, toolbar button, drop-down and popup show
// the same enabled state, for every level, with and without a closed month.
TEST_F(MainWindow, EveryCommandRowIsEnabledAlikeOnEverySurface) {
    // Eight cases: every level, with March open and with March closed.
    for (const bool closed : {false, true}) {
        for (int level = 0; level <= 3; ++level) {
            // Names the level and month state in every failure inside this case.
            SCOPED_TRACE(testing::Message() << "level " << level << (closed ? " closed" : " open"));
            QTemporaryDir caseDir;
            path = caseDir.filePath(QStringLiteral("Horaflux.mdb"));
            qputenv("HORAFLUX_DB", path.toLocal8Bit());
            auto db = store({{me, level}});
            addEntry(*db, me, at(3, 12, 8), at(3, 12, 9));   // today: its row is selected at start
            if (closed) {
                // Closes March for the account with empty figures.
                ASSERT_TRUE(months::Close(*db, me, 3, 2024, QStringLiteral("{}")).ok);
            }
            HFMain w;
            ASSERT_TRUE(w.Startup({}));
            ASSERT_EQ(w.shownMonthClosed(), closed);
            const bool selected = !w.selectedRows().isEmpty();
            ASSERT_TRUE(selected);
            // commandEnabled(row, true) is the rule with a row selected. Each surface of the row
            // (menu name, toolbar name, a "dd_" drop-down, or a menu's own action) must agree with
            // it.
            for (const CommandRow& row : HFMain::commands()) {
                const bool expected = w.commandEnabled(row, true);
                for (const char* name : {row.name, row.toolbar}) {
                    if (!name)
                        continue;
                    QAction* a = w.action(QString::fromLatin1(name));
                    if (!a)
                        a = w.action(QStringLiteral("dd_") + QString::fromLatin1(name));
                    if (auto* m = w.findChild<QMenu*>(QString::fromLatin1(name)); !a && m)
                        a = m->menuAction();
                    ASSERT_NE(a, nullptr) << name;
                    // Hidden actions are left out, because they count as disabled whatever their
                    // enabled flag says.
                    if (a->isVisible()) {   // a hidden action counts as disabled
                        EXPECT_EQ(a->isEnabled(), expected) << name;
                    }
                }
                if (row.popup) {
                    QAction* p = w.action(QString::fromLatin1(row.popup));
                    ASSERT_NE(p, nullptr) << row.popup;
                    // The popup entry follows the same rule, but only when a row lies under the
                    // last mouse position.
                    EXPECT_EQ(p->isEnabled(), w.commandEnabled(row, w.rowAtLastMousePosition().has_value())) << row.popup;
                }
            }
            // What changes entries follows the month below level 3 and the level alone above.
            const bool mayChange = level >= 1 && (!closed || level == 3);
            // For example, level 2 with March closed may not change entries, while level 3 still
            // may.
            for (const char* name : {"menuNew", "tbNeuerEintrag", "mnuNew", "menuSerie", "mnuSerie", "menuModify",
                                     "tbEintragBearbeiten"})
                EXPECT_EQ(w.action(QString::fromLatin1(name))->isEnabled(), mayChange) << name;
            // Delete also needs level 2.
            EXPECT_EQ(w.action(QStringLiteral("menuDelete"))->isEnabled(), mayChange && level >= 2);
            // The history is read at every level, of a closed month too.
            QAction* history = w.action(QStringLiteral("menuHistory"));
            ASSERT_NE(history, nullptr);
            EXPECT_TRUE(history->isEnabled());
            // Closing the month is shown only to level 3 and enabled only while the month is open;
            // reopening is enabled only while it is closed.
            EXPECT_EQ(w.action(QStringLiteral("menuCloseMonth"))->isVisible(), level == 3);
            EXPECT_EQ(w.action(QStringLiteral("menuCloseMonth"))->isEnabled(), level == 3 && !closed);
            EXPECT_EQ(w.action(QStringLiteral("menuReopenMonth"))->isEnabled(), level == 3 && closed);
            ui.tips.clear();
        }
    }
}

// The popup's history opens the trail of the entry under the mouse, for a viewer of its
// own profile too, and in a closed month.
TEST_F(MainWindow, PopupHistoryShowsTheChosenEntrysTrail) {
    // A view-only account: history must still open for it.
    auto db = store({{me, 0}});
    const int other = addEntry(*db, me, at(3, 12, 8), at(3, 12, 9));   // today: selected at start
    const int chosen = addEntry(*db, me, at(3, 12, 10), at(3, 12, 11));
    QString pause = QStringLiteral("00:00:00");
    // Changing the second entry's project to P9 gives it a second history line.
    ASSERT_EQ(db->ModifyEntry(chosen, me, at(3, 12, 10), at(3, 12, 11), QStringLiteral("P9"), QStringLiteral("Arbeit"), pause, {}, false),
              clsDatabase::EntryResult::Stored);
    ASSERT_TRUE(months::Close(*db, me, 3, 2024, QStringLiteral("{}")).ok);
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    w.resize(900, 600);
    w.show();
    QTableView* list = w.workList();
    int row = -1;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (list->model()->index(r, 0).data(KeyRole).toString() == QStringLiteral("id%1").arg(chosen))
            row = r;
    ASSERT_GE(row, 0);
    ASSERT_NE(other, chosen);
    const QPoint pos = list->visualRect(list->model()->index(row, 2)).center();
    // The click sets the row under the mouse; the emitted signal then builds the popup for that
    // row.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, pos);
    emit list->customContextMenuRequested(pos);
    QAction* history = w.action(QStringLiteral("mnuHistory"));
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isEnabled());
    EXPECT_FALSE(history->text().isEmpty());
    QStringList shown;
    int dialogs = 0;
    // Reads column 5 of each line of the modal history dialog, then closes it.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<HistoryDialog*>(QApplication::activeModalWidget())) {
            ++dialogs;
            for (int i = 0; i < d->list()->topLevelItemCount(); ++i)
                shown << d->list()->topLevelItem(i)->text(5);
            d->close();
        }
    });
    history->trigger();
    // Closes the popup if it is still open, so it does not outlive the test.
    if (QMenu* popup = w.findChild<QMenu*>(QStringLiteral("mnuPopup")))
        popup->close();
    EXPECT_EQ(dialogs, 1);
    // Expects two lines, the stored entry and its change; the last one names P9.
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.last().contains(QStringLiteral("P9"))) << shown.last().toStdString();
}

// A closed month refuses entry changes below level 3 from every entry point, the
// double-click included, and says why; the administrator still changes it.
TEST_F(MainWindow, ClosedMonthRefusesEntryChangesBelowTheAdministrator) {
    // Levels 1 and 2 are refused in the closed month; level 3 is the administrator.
    for (int level : {1, 2, 3}) {
        SCOPED_TRACE(level);
        QTemporaryDir caseDir;
        path = caseDir.filePath(QStringLiteral("Horaflux.mdb"));
        qputenv("HORAFLUX_DB", path.toLocal8Bit());
        auto db = store({{me, level}});
        const int id = addEntry(*db, me, at(3, 11, 8), at(3, 11, 12));
        ASSERT_TRUE(months::Close(*db, me, 3, 2024, QStringLiteral("{}")).ok);
        HFMain w;
        ASSERT_TRUE(w.Startup({}));
        QStringList calls;
        w.setEntryOps({[&] { calls << QStringLiteral("add"); }, [&] { calls << QStringLiteral("serie"); },
                       [&] { calls << QStringLiteral("modify"); }, [&] { calls << QStringLiteral("remove"); },
                       [&] { calls << QStringLiteral("double"); }});
        ui.messages.clear();
        // Six commands plus the double-click below make seven attempts.
        for (const char* name : {"menuNew", "tbNeuerEintrag", "mnuNew", "menuSerie", "mnuModify", "tbEintragLoeschen"})
            w.runCommand(QString::fromLatin1(name));
        w.resize(900, 600);
        w.show();
        QTableView* list = w.workList();
        int row = -1;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            if (list->model()->index(r, 0).data(KeyRole).toString() == QStringLiteral("id%1").arg(id))
                row = r;
        ASSERT_GE(row, 0);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 2)).center());
        if (level == 3) {
            EXPECT_EQ(calls, QStringList({"add", "add", "add", "serie", "modify", "remove", "double"}));
            EXPECT_TRUE(ui.messages.isEmpty());
        } else {
            EXPECT_TRUE(calls.isEmpty()) << calls.join(QLatin1Char(' ')).toStdString();
            // Below level 3 each attempt is refused with its own message, seven in all. The first
            // names the month of the selected day, 12 March.
            ASSERT_EQ(ui.messages.size(), 7);
            EXPECT_EQ(ui.messages.first().prompt, MonthClosingText(3).arg(QLocale().toString(QDate(2024, 3, 12), QStringLiteral("MMMM yyyy"))));
        }
        // The shown month says so, in the title, the status bar and the analysis header.
        EXPECT_TRUE(w.windowTitle().contains(MonthClosingText(2).arg(QLocale().toString(QDate(2024, 3, 1), QStringLiteral("MMMM yyyy")))))
            << w.windowTitle().toStdString();
        EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("lblMonthClosed"))->isVisible());
        EXPECT_TRUE(w.findChild<QGroupBox*>(QStringLiteral("frmAnalyse"))->title().endsWith(MonthClosingText(1)));
        // The next month is open again.
        w.calendar()->setSelectedDate(QDate(2024, 4, 2));
        EXPECT_FALSE(w.shownMonthClosed());
        EXPECT_TRUE(w.action(QStringLiteral("menuNew"))->isEnabled());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Horaflux v1.72"));
        EXPECT_FALSE(w.findChild<QLabel*>(QStringLiteral("lblMonthClosed"))->isVisible());
    }
}

// The administrator closes and reopens the shown month through the store; the store's
// refusal is shown and nothing reports done. Below level 3 the commands do nothing.
TEST_F(MainWindow, AdministratorClosesAndReopensTheShownMonth) {
    // Level 2 stands for a non-administrator, level 3 for the administrator.
    for (int level : {2, 3}) {
        SCOPED_TRACE(level);
        QTemporaryDir caseDir;
        path = caseDir.filePath(QStringLiteral("Horaflux.mdb"));
        qputenv("HORAFLUX_DB", path.toLocal8Bit());
        auto db = store({{me, level}});
        addEntry(*db, me, at(3, 11, 8), at(3, 11, 12));
        HFMain w;
        ASSERT_TRUE(w.Startup({}));
        ui.messages.clear();
        ui.statuses.clear();
        w.runCommand(QStringLiteral("menuCloseMonth"));
        EXPECT_EQ(months::IsClosed(*db, me, 3, 2024), level == 3);
        EXPECT_EQ(w.shownMonthClosed(), level == 3);
        if (level < 3) {
            // At level 2 the month is closed through the store directly; reopen from the window
            // must leave it closed and say nothing.
            ASSERT_TRUE(months::Close(*db, me, 3, 2024, QStringLiteral("{}")).ok);
            w.runCommand(QStringLiteral("menuReopenMonth"));
            EXPECT_TRUE(months::IsClosed(*db, me, 3, 2024));
            EXPECT_TRUE(ui.messages.isEmpty());
            continue;
        }
        EXPECT_TRUE(ui.messages.isEmpty());
        EXPECT_TRUE(w.action(QStringLiteral("menuReopenMonth"))->isEnabled());
        EXPECT_FALSE(w.action(QStringLiteral("menuCloseMonth"))->isEnabled());
        const auto closedList = months::ClosedMonthsOf(*db, me);
        ASSERT_TRUE(closedList.has_value());
        ASSERT_EQ(closedList->size(), 1);
        // The closing keeps the month's figures; the work time of the month is one of them.
        EXPECT_TRUE(closedList->first().figures.contains(QStringLiteral("WorkTimeInMonth")));
        // Closed behind the window's back: the second closing is refused and says so.
        const int statuses = ui.statuses.size();
        w.runCommand(QStringLiteral("menuCloseMonth"));
        ASSERT_EQ(ui.messages.size(), 1);
        // Only the text before the message's first '%' placeholder is compared, so the inserted
        // month does not matter.
        EXPECT_TRUE(ui.messages.first().prompt.startsWith(MonthClosingText(6).section(QLatin1Char('%'), 0, 0)))
            << ui.messages.first().prompt.toStdString();
        // The refusal adds no status line.
        EXPECT_EQ(ui.statuses.size(), statuses);
        ui.messages.clear();
        w.runCommand(QStringLiteral("menuReopenMonth"));
        EXPECT_TRUE(ui.messages.isEmpty());
        EXPECT_FALSE(months::IsClosed(*db, me, 3, 2024));
        EXPECT_FALSE(w.shownMonthClosed());
        EXPECT_TRUE(w.action(QStringLiteral("menuCloseMonth"))->isEnabled());
        // Reopening an open month is refused by the store, and the refusal is shown.
        w.runCommand(QStringLiteral("menuReopenMonth"));   // open already: the store refuses
        EXPECT_EQ(ui.messages.size(), 1);
    }
}

// A server store without the per-person set-up keeps no closed months: the store refuses
// the administrator's closing, the window shows the refusal, says nothing of done and
// leaves the month open.
TEST_F(MainWindow, ServerRefusalOfAClosingIsShown) {
    if (test::OdbcConnectString().isEmpty())
        GTEST_SKIP() << "no PostgreSQL test server";
    // A fresh scratch database on the server, without the set-up for closed months.
    test::ScratchLocation server(test::Backend::PostgreSQL);
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    path = server.location();
    qputenv("HORAFLUX_DB", path.toLocal8Bit());
    {
        auto db = store({{me, 3}});
        HFMain w;
        ASSERT_TRUE(w.Startup({}));
        ui.messages.clear();
        ui.statuses.clear();
        w.runCommand(QStringLiteral("menuCloseMonth"));
        EXPECT_FALSE(months::IsClosed(*db, me, 3, 2024));
        EXPECT_FALSE(w.shownMonthClosed());
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_TRUE(ui.messages.first().prompt.startsWith(MonthClosingText(6).section(QLatin1Char('%'), 0, 0)));
        const QString done = MonthClosingText(4).section(QLatin1Char('%'), 0, 0);
        // No status line may contain the fixed start of the done message.
        EXPECT_TRUE(ui.statuses.filter(done).isEmpty()) << ui.statuses.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(w.action(QStringLiteral("menuCloseMonth"))->isEnabled());
    }
    // The current store is moved to a file before the scratch server database is dropped.
    auto other = std::make_shared<clsDatabase>();
    other->SetDatabasePath(dir.filePath(QStringLiteral("other.mdb")));
    SetCurrentDatabase(other);
}

} // namespace
