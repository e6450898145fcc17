// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog: which pages it offers to whom, what OK and Cancel store, and the
// main window redrawing its list when the output unit changed.
#include "StoreFixture.h"

#include "services/Clock.h"
#include "services/Identity.h"
#include "services/SettingKeys.h"
#include "services/modConst.h"
#include "store/clsDatabase.h"
#include "timesheet/options/frmPrgOptionen.h"
#include "timesheet/ui/HFMain.h"
#include "timesheet/worklist/WorkListModel.h"
#include "wizard/clsDBAssistent.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace hf;
using namespace hf::timesheet;

namespace {

// Checks the options dialog's page tree for each user level and backend. It also checks the free
// functions that decide the protection page and the sixty-unit setting, and what OK and Cancel
// leave in the settings. The Options fixture seeds an administrator at level 3 and a clerk at
// level 2. It keeps a second connection, m_shared, which the dialogs use and TearDown closes. The
// last test starts the main window on a temporary file store, changes the output unit through the
// real menu command and reads the work-list model before and after.
const QString kBoss = QStringLiteral("boss");
const QString kClerk = QStringLiteral("clerk");

TEST(OptionRules, ProtectionPageOnlyForAdministratorsOnAFile) {
    struct Case { int level; int version; bool offered; };
    // Only level 3 together with version 1 offers the page; levels 2, 0 and -1, and versions 2 and
    // 0, do not.
    const Case cases[] = {{3, 1, true}, {2, 1, false}, {0, 1, false}, {-1, 1, false}, {3, 2, false}, {3, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(OffersDatabaseProtection(c.level, c.version), c.offered) << c.level << " " << c.version;
    // Only the exact text 60 counts as sixty units; 100, empty and 6 all select the hundred-based
    // unit.
    EXPECT_TRUE(IsSixtyUnits(QStringLiteral("60")));
    EXPECT_FALSE(IsSixtyUnits(QStringLiteral("100")));
    EXPECT_FALSE(IsSixtyUnits(QString()));
    EXPECT_FALSE(IsSixtyUnits(QStringLiteral("6")));
}

class Options : public hf::test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        SetProgram(Program::TimeSheet);
        for (const QString& u : {kBoss, kClerk})
            ASSERT_TRUE(db().SetRegeln(u, 40, 5, 30, 0, 0));
        ASSERT_TRUE(db().SetUserRights(kBoss, 3));
        ASSERT_TRUE(db().SetUserRights(kClerk, 2));
        // A second connection shared with the dialogs; TearDown closes it before the base fixture
        // tears down the store.
        m_shared = std::shared_ptr<clsDatabase>(openStore());
    }
    void TearDown() override {
        m_shared->CloseDatabase();
        m_shared.reset();
        StoreFixture::TearDown();
    }
    std::shared_ptr<clsDatabase> m_shared;
};

TEST_P(Options, TreeShowsTheProtectionNodeOnlyWhereItBelongs) {
    // The database node depends on the backend: the administrator sees it only on the file store,
    // and the clerk never sees it.
    const bool file = backend() == hf::test::Backend::File;
    frmPrgOptionen boss(m_shared, kBoss);
    frmPrgOptionen clerk(m_shared, kClerk);
    for (const char* key : {"$", "nodeProgramm", "nodeFormatierung", "nodeLanguage", "nodeWatcher", "nodeSchoner",
                            "nodePausenzeit", "nodeGenauigkeit"}) {
        EXPECT_TRUE(boss.hasNode(QString::fromLatin1(key))) << key;
        EXPECT_TRUE(clerk.hasNode(QString::fromLatin1(key))) << key;
    }
    EXPECT_EQ(boss.hasNode(QStringLiteral("nodeDB")), file);
    EXPECT_FALSE(clerk.hasNode(QStringLiteral("nodeDB")));
    // The formatting page first; a leaf shows its own page, a node with children nothing.
    QWidget* format = boss.currentPage();
    EXPECT_EQ(format->objectName(), QStringLiteral("objFormat"));
    boss.showNode(QStringLiteral("nodeSchoner"));
    EXPECT_NE(boss.currentPage(), format);
    boss.showNode(QStringLiteral("nodeWatcher"));
    EXPECT_EQ(boss.currentPage()->objectName(), QStringLiteral("ucrScreenSaverControl"));
}

TEST_P(Options, OkStoresTheUnitsAndCancelNothing) {
    // An unrecognised output-unit text reads as the hundred-based option, in line with
    // IsSixtyUnits.
    SaveKey(QString::fromLatin1(Key::Zeiteinheiten), QStringLiteral("60"));
    SaveKey(QString::fromLatin1(Key::ZeiteinheitenAusgabe), QStringLiteral("something"));
    {
        frmPrgOptionen dialog(m_shared, kClerk);
        EXPECT_TRUE(dialog.inputSixty()->isChecked());
        EXPECT_TRUE(dialog.outputHundred()->isChecked());
        dialog.inputHundred()->setChecked(true);
        // Cancelling after changing the input option leaves isOK false and the stored input unit
        // at 60.
        dialog.reject();
        EXPECT_FALSE(dialog.isOK());
    }
    EXPECT_EQ(ReadKey(QString::fromLatin1(Key::Zeiteinheiten)), QStringLiteral("60"));
    {
        frmPrgOptionen dialog(m_shared, kClerk);
        dialog.inputHundred()->setChecked(true);
        dialog.outputSixty()->setChecked(true);
        // OK writes both units: 100 for input and 60 for output.
        dialog.OKButton_Click();
        EXPECT_TRUE(dialog.isOK());
    }
    EXPECT_EQ(ReadKey(QString::fromLatin1(Key::Zeiteinheiten)), QStringLiteral("100"));
    EXPECT_EQ(ReadKey(QString::fromLatin1(Key::ZeiteinheitenAusgabe)), QStringLiteral("60"));
}

HF_INSTANTIATE_STORE_TESTS(Options);

// The main window on a file store, the running account an administrator.
TEST(OptionsInMainWindow, OutputUnitRedrawsTheListAtOnce) {
    test::ScriptedUi ui;
    SetProgram(Program::TimeSheet);
    CurrentUserInfo()->ForceDifferentUser(QString());
    const QString me = GetWinBenutzer();
    Clock::setNow(QDateTime(QDate(2024, 3, 12), QTime(10, 0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Horaflux.mdb"));
    qputenv("HORAFLUX_DB", path.toLocal8Bit());
    DeleteKey(QString::fromLatin1(Key::StartProfil));
    DeleteKey(QString::fromLatin1(Key::Datenbank));
    // Output starts in hundredths, so an 8:00 to 16:45 entry is shown as 8.75 hours.
    SaveKey(QString::fromLatin1(Key::ZeiteinheitenAusgabe), QStringLiteral("100"));
    clsDBAssistent::SetRunner([](clsDatabase&, const QStringList&, int, QObject*) { return false; });
    int id = 0;
    {
        clsDatabase db;
        db.SetDatabasePath(path);
        ASSERT_TRUE(db.isConnected());
        ASSERT_TRUE(db.SetRegeln(me, 40, 5, 30, 0, 0));
        ASSERT_TRUE(db.SetUserRights(me, 3));
        QString pause = QStringLiteral("00:00:00");
        ASSERT_EQ(db.AddNewEntry(me, QDateTime(QDate(2024, 3, 11), QTime(8, 0)), QDateTime(QDate(2024, 3, 11), QTime(16, 45)),
                                 QStringLiteral("P1"), QStringLiteral("x"), pause, QString()),
                  clsDatabase::EntryResult::Stored);
        // The highest Status id is the entry just added; the model names its row id followed by
        // that number.
        ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT max(ID) AS m FROM Status"));
        id = rs->Fields(QStringLiteral("m")).toInt();
        db.CloseDatabase();
    }
    {
        HFMain w;
        ASSERT_TRUE(w.Startup({}));
        // Collects the texts from column 6 onward of the entry's row; a missing row gives an empty
        // list.
        auto texts = [&] {
            const int row = w.workListModel()->find(QStringLiteral("id%1").arg(id));
            QStringList out;
            for (int c = 6; row >= 0 && c < w.workListModel()->columnCount(); ++c)
                out << w.workListModel()->index(row, c).data().toString();
            return out;
        };
        const QStringList before = texts();
        ASSERT_FALSE(before.isEmpty());
        // Either decimal separator is accepted: 8 hours 45 minutes is 8.75 in hundredths.
        EXPECT_TRUE(before.join(QString()).contains(QStringLiteral("8,75")) || before.join(QString()).contains(QStringLiteral("8.75")))
            << before.join(QLatin1Char('|')).toStdString();
        bool seen = false;
        // Runs inside the options dialog's modal loop: it takes the active modal widget, switches
        // the output to sixty units and presses OK.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmPrgOptionen*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            dialog->outputSixty()->setChecked(true);
            dialog->OKButton_Click();
        });
        w.runCommand(QStringLiteral("menuOptions"));
        ASSERT_TRUE(seen);
        const QStringList after = texts();
        // Read right after the command, with no reload of its own: 8.75 hours now shows as 8:45.
        EXPECT_TRUE(after.join(QString()).contains(QStringLiteral("8:45"))) << after.join(QLatin1Char('|')).toStdString();
    }
    clsDBAssistent::SetRunner({});
    qunsetenv("HORAFLUX_DB");
    Clock::setNow({});
    // Removes the output-unit key that this test stored.
    DeleteKey(QString::fromLatin1(Key::ZeiteinheitenAusgabe));
}

} // namespace
