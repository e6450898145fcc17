// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedUi.h"
#include "WizardTestUtil.h"
#include "accounting/clsCurUser.h"
#include "accounting/clsSummary.h"
#include "services/Clock.h"
#include "services/Identity.h"
#include "store/clsDatabase.h"
#include "wizard/DatabaseWizardStore.h"
#include "wizard/WizardPages.h"
#include "wizard/clsDBAssistent.h"
#include "wizard/frmAssistent.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include "services/SettingKeys.h"
#include "services/modConst.h"
#include "session/Session.h"
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hf;
using namespace hf::test;

namespace {

// Whether a fresh store opens the file, the user typing `typed` (nothing: cancel).
bool opensWith(const QString& file, const QString& typed) {
    // isNull rather than isEmpty: callers pass QString() to script no answer at all, while an
    // empty but non-null string would still be queued as a typed password.
    ScriptedUi ui;
    if (!typed.isNull())
        ui.typePassword(typed);
    // The scripted answer is queued before SetDatabasePath because the path is set on this fresh
    // store only after it; the result is just whether that store came up connected.
    clsDatabase db;
    db.SetDatabasePath(file);
    return db.isConnected();
}

// The program's store must not outlive the application (a time-sheet program keeps it
// until its end); the watcher's rules let it go.
void dropCurrentStore() {
    // Only the SetCurrentDatabase(nullptr) call runs under the Watcher program; whatever program
    // the caller had set is put back afterwards, so tests can call this mid-run.
    const Program program = CurrentProgram();
    SetProgram(Program::Watcher);
    SetCurrentDatabase(nullptr);
    SetProgram(program);
}

} // namespace

TEST(WizardOnTheFileStore, CreatingWithAPasswordGivesAFileThatOpensOnlyWithIt) {
    ScriptedUi ui;
    QTemporaryDir dir;
    // The "neu" subfolder does not exist in the fresh temporary folder, so reaching step 4 below
    // also shows that a missing folder does not stop the creation.
    const QString file = dir.path() + "/neu/Horaflux.mdb";
    SetProgram(Program::TimeSheet);
    clsDBAssistent assistant;
    auto frame = MakeWizard(assistant.Store(), Program::TimeSheet, nullptr);
    frame->SetStep(0);
    QWidget* w = frame.get();
    // Welcome to choice, then choice (create is preselected) to the protection page.
    click(w, "cmdNext");
    click(w, "cmdNext");
    click(w, "optManual");
    // With an apostrophe in the password, the equality check after connecting covers quoting on
    // the way into and out of the store; the name typed later does the same for the profile.
    type(w, "txtPwd1", "Kaffee'Pause 7");
    type(w, "txtPwd2", "Kaffee'Pause 7");
    click(w, "cmdNext");
    ASSERT_EQ(frame->CurrentStep(), 3);
    child<ucrSettings>(w, "ucrSettings")->SetDatabase(file);
    click(w, "cmdNext");
    // Next on the location page is where the store is opened; if it does not connect, the frame
    // stays at 3 and this message names the reason.
    ASSERT_EQ(frame->CurrentStep(), 4) << "store not connected";
    ASSERT_TRUE(assistant.GetDatabase()->isConnected());
    EXPECT_EQ(assistant.GetDatabase()->GetCurrentPassword(), QStringLiteral("Kaffee'Pause 7"));

    // 3 days and 12 vacation days are typed before choosing self-employed, yet the profile read
    // back shows 5, 40 and 30: the self-employed choice overrides whatever was typed.
    type(w, "objWochentage", "3");
    type(w, "objJahresurlaub", "12");
    click(w, "optSelbststaendig");
    click(w, "cmdNext");
    ASSERT_EQ(frame->CurrentStep(), 5);
    type(w, "objName", "Anna O'Neil");
    // German decimal comma: "2,5" must arrive as 2.5, which the GetVorgaben read below checks.
    type(w, "objKrank", "2,5");
    click(w, "cmdNext");
    ASSERT_EQ(frame->CurrentStep(), 6);
    click(w, "cmdFertig");
    EXPECT_TRUE(frame->IsOK());
    // No message box may appear during the whole run; on failure the first prompt is printed.
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.value(0).prompt.toStdString();

    // What the pages wrote is in the database, read back through the profile.
    clsCurUser user;
    ASSERT_TRUE(user.Init(*assistant.GetDatabase(), GetWinBenutzer()));
    EXPECT_TRUE(user.Selbststaendig());
    EXPECT_EQ(user.Wochentage(), 5);
    EXPECT_EQ(user.Wochenstunden(), 40);
    EXPECT_EQ(user.Jahresurlaub(), 30);
    EXPECT_EQ(user.UserName(), QStringLiteral("Anna O'Neil"));
    double rest = 0, over = 0, sick = 0;
    // rest and over are filled too but not checked; only the sick balance typed on the balances
    // page matters here.
    assistant.GetDatabase()->GetVorgaben(user.User(), rest, over, sick);
    EXPECT_DOUBLE_EQ(sick, 2.5);
    assistant.GetDatabase()->CloseDatabase();

    // The file is protected: no other key and no plain opening gets in.
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // A plain SQLite file starts with the well-known header "SQLite format 3"; the
    // password-protected file must not.
    EXPECT_FALSE(raw.read(16).startsWith("SQLite format 3"));
    raw.close();
    // No answer, a password differing only in case, then the exact one: only the last opens, so
    // the password comparison is case-sensitive.
    EXPECT_FALSE(opensWith(file, QString()));
    EXPECT_FALSE(opensWith(file, "kaffee'pause 7"));
    EXPECT_TRUE(opensWith(file, "Kaffee'Pause 7"));
    SetProgram(Program::Tool);
}

TEST(WizardOnTheFileStore, WithoutAPasswordThePlainFileOpensAndTheOpenPathMakesItCurrent) {
    ScriptedUi ui;
    QTemporaryDir dir;
    const QString file = dir.path() + "/Horaflux.mdb";
    SetProgram(Program::TimeSheet);
    {
        clsDBAssistent assistant;
        auto frame = MakeWizard(assistant.Store(), Program::TimeSheet, nullptr);
        frame->SetStep(0);
        // Three Next clicks leave the protection page at its default choice, so no password is
        // pending when the location page opens the file.
        click(frame.get(), "cmdNext");
        click(frame.get(), "cmdNext");
        click(frame.get(), "cmdNext");
        child<ucrSettings>(frame.get(), "ucrSettings")->SetDatabase(file);
        click(frame.get(), "cmdNext");
        ASSERT_EQ(frame->CurrentStep(), 4);
        EXPECT_TRUE(assistant.GetDatabase()->GetCurrentPassword().isEmpty());
    }
    // The first assistant's scope has ended, so this second half starts with a new assistant on
    // the file made above.
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.read(16).startsWith("SQLite format 3"));
    raw.close();

    clsDBAssistent assistant;
    auto frame = MakeWizard(assistant.Store(), Program::TimeSheet, nullptr);
    frame->SetStep(0);
    click(frame.get(), "cmdNext");
    click(frame.get(), "optOpen");
    click(frame.get(), "cmdNext");
    // A bare folder first, then the completed path; the open happens only with the value set last.
    child<ucrDBSettingsOpen>(frame.get(), "ucrDBSettingsOpen")->SetDatabase(dir.path());   // a folder
    child<ucrDBSettingsOpen>(frame.get(), "ucrDBSettingsOpen")->SetDatabase(CompleteLocation(dir.path()));
    click(frame.get(), "cmdNext");
    ASSERT_EQ(frame->CurrentStep(), 8);
    // On the open path the assistant's own store becomes the program's current store, which is why
    // it has to be dropped before the test ends.
    EXPECT_EQ(CurrentDatabase(), assistant.GetDatabase());
    dropCurrentStore();
    EXPECT_EQ(CurrentDatabase(), nullptr);
    SetProgram(Program::Tool);
}

// Cancelling the wizard leaves no trace: a database the run made and nothing was recorded
// into is removed, one that was there before is kept, and the remembered location and the
// program's store are what they were before the wizard.
TEST(WizardOnTheFileStore, CancelLeavesNoHalfSetUpDatabaseBehind) {
    struct Case {
        const char* name;
        bool existedBefore;
        bool openPath;
    } cases[] = {
        {"new database, cancelled at the rules", false, false},
        {"existing database opened, cancelled at the end page", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        QTemporaryDir dir;
        const QString file = dir.path() + "/Horaflux.mdb";
        // For the existing case a real database is made first with a separate store, which goes
        // out of scope before the wizard starts.
        if (c.existedBefore) {
            clsDatabase db;
            db.SetDatabasePath(file);
            ASSERT_TRUE(db.isConnected());
        }
        SetProgram(Program::Watcher);
        const QString section = SettingWriteSection(QStringLiteral("Datenbank"));
        // A known value in the remembered location, checked after cancelling to prove the wizard
        // left it as it was.
        SaveSetting(kApplication, section, QStringLiteral("Datenbank"), QStringLiteral("earlier-location"));
        clsDBAssistent assistant;
        bool drove = false;
        // Show only returns when the wizard closes, so the clicks come from a zero-delay timer
        // that runs inside the wizard's own event loop; drove proves the lambda actually ran.
        QTimer::singleShot(0, [&] {
            auto* frame = qobject_cast<frmAssistent*>(QApplication::activeModalWidget());
            // ASSERT inside the lambda only leaves the lambda, not the test; the drove check after
            // Show catches that case.
            ASSERT_NE(frame, nullptr);
            click(frame, "cmdNext");
            if (c.openPath) {
                click(frame, "optOpen");
                click(frame, "cmdNext");
                child<ucrDBSettingsOpen>(frame, "ucrDBSettingsOpen")->SetDatabase(file);
                click(frame, "cmdNext");
                ASSERT_EQ(frame->CurrentStep(), 8);
            } else {
                click(frame, "cmdNext");
                click(frame, "cmdNext");
                child<ucrSettings>(frame, "ucrSettings")->SetDatabase(file);
                click(frame, "cmdNext");
                ASSERT_EQ(frame->CurrentStep(), 4);
            }
            // At the moment of cancelling the file exists in both cases, so the check after Show
            // is about removal, not about a file never made.
            EXPECT_TRUE(QFile::exists(file));
            drove = true;
            click(frame, "cmdCancel");
        });
        assistant.Show(1, nullptr);
        EXPECT_TRUE(drove);
        EXPECT_FALSE(assistant.IsOK());
        EXPECT_EQ(QFile::exists(file), c.existedBefore);
        EXPECT_EQ(ReadSetting(kApplication, section, QStringLiteral("Datenbank")), QStringLiteral("earlier-location"));
        // Cancelling must not leave the assistant's store installed as the program's current one.
        EXPECT_NE(CurrentDatabase(), assistant.GetDatabase());
        dropCurrentStore();
        SetProgram(Program::Tool);
    }
}

// The rules page writes the whole profile at once: a cap set there after months of entries
// reaches every month, the Decembers the recalculation walks for their vacation rest too.
// Each month from October 2003 to February 2005 is 8 hours over; with cap 10 the balance
// stays at 10 from November on.
TEST(WizardOnTheFileStore, RulesPageCapReachesEveryEarlierMonth) {
    ScriptedUi ui;
    QTemporaryDir dir;
    // The clock is fixed to March 2005, so every month checked below lies before "now".
    Clock::setNow(QDateTime(QDate(2005, 3, 10), QTime(12, 0)));
    auto db = std::make_shared<clsDatabase>();
    db->SetDatabasePath(dir.path() + "/Horaflux.mdb");
    ASSERT_TRUE(db->isConnected());
    const QString me = GetWinBenutzer();
    ASSERT_TRUE(db->SetRegeln(me, 40, 5, 30, 0, 0));
    {
        // One transaction around the roughly 370 inserts of the loop below.
        Transaction tx(*db);
        for (QDate d(2003, 10, 1); d < QDate(2005, 3, 1); d = d.addDays(1)) {
            // Weekdays get an 8:00 to 16:00 entry; the first Saturday of each month (dayOfWeek 6,
            // day 1 to 7) gets one more, which is where each month's 8 hours over come from.
            const bool weekday = d.dayOfWeek() <= 5, firstSaturday = d.dayOfWeek() == 6 && d.day() <= 7;
            if (!weekday && !firstSaturday)
                continue;
            // quote() escapes the user name for the SQL literal; formatDate gives the store's own
            // date form.
            ASSERT_TRUE(db->ExecSQL(QStringLiteral("INSERT INTO Status (Anwender, Angemeldet, Abgemeldet, Projekt) VALUES ('%1', %2, %3, 'NN')")
                                        .arg(clsDatabase::quote(me), db->formatDate(QDateTime(d, QTime(8, 0))),
                                             db->formatDate(QDateTime(d, QTime(16, 0))))));
        }
        ASSERT_TRUE(tx.commit());
    }
    DatabaseWizardStore store(db);
    // Read-modify-write: only the overtime key and the cap change, the rest of the profile stays
    // as SetRegeln wrote it.
    RegelnValues v = store.GetRegeln();
    // 'C' is the key the rules page stores for a capped but unpaid overtime (see the ucrRegeln key
    // test).
    v.OvertimeKey = 'C';
    v.MaximumOvertime = 10;
    ASSERT_TRUE(store.SetRegeln(v));
    EXPECT_EQ(store.GetRegeln().OvertimeKey, int('C'));
    db->ClearSummary();   // as the next program sees it
    clsCurUser u;
    ASSERT_TRUE(u.Init(*db, me));
    for (QDate m(2003, 10, 1); m < QDate(2005, 3, 1); m = m.addMonths(1)) {
        const auto s = db->GetSummary(u, m.month(), m.year());
        EXPECT_EQ(s->OvertimeKey(), QChar('C')) << m.toString("yyyy-MM").toStdString();
        // October 2003 is the first month: 8 hours over, below the cap, so 8; November would reach
        // 16 and is cut to 10, and every later month is 10 + 8 = 18, cut to 10 again.
        EXPECT_NEAR(db->GetUeberstundenBis(u, m.month(), m.year(), true), m.month() == 10 && m.year() == 2003 ? 8 : 10, 1e-6)
            << m.toString("yyyy-MM").toStdString();
    }
    // An empty QDateTime resets the clock for the tests that follow.
    Clock::setNow({});
}
