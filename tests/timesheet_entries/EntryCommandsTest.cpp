// SPDX-License-Identifier: GPL-3.0-or-later
// Longer than most: the cases share one fake window host and store on both back ends.
// The entry commands against a real store (SQLCipher file, and PostgreSQL when the test
// server is configured), with a fake main window and the scripted user interface. The
// editor is the real dialog, filled and closed by the test instead of a user.
#include "FakeHost.h"
#include "ScriptedUi.h"
#include "StoreFixture.h"

#include "accounting/clsCurUser.h"
#include "accounting/clsSummary.h"
#include "holidays/modHolidays.h"
#include "services/Clock.h"
#include "services/Localize.h"
#include "services/modConst.h"
#include "store/ClosedMonths.h"
#include "session/Session.h"
#include "store/StoreValues_p.h"
#include "store/clsDatabase.h"
#include "timesheet/app/MonthClosing.h"
#include "timesheet/entries/EditorContext.h"
#include "timesheet/entries/EntryCommands.h"
#include "timesheet/entries/frmItem.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>

using namespace hf;
using namespace hf::timesheet;
using hf::test::Backend;
using hf::timesheet::test::FakeHost;

namespace {

// The user every test works as; it must match the literal 'anna' written into the Regeln insert
// and the Status query in entries().
const QString kUser = QStringLiteral("anna");
const QString kUe = QStringLiteral("\u00dc");
// Ties the test's own state together: the Laender row, the Bundesland column of the Regeln row,
// and, multiplied by 100, the ID of that state's one holiday row.
constexpr int kState = 9001;

// May 2004:  Mo Tu We Th Fr Sa Su
//                           1  2
//             3  4  5  6  7  8  9
//            10 11 ...
//            24 25 26 27 28 29 30
//            31 (a holiday of the test state)   June: Tu 1
QDateTime may(int day, int h, int m = 0) { return QDateTime(QDate(2004, 5, day), QTime(h, m)); }

// One Status row as entries() reads it back: times through storevalues, text fields de-quoted, and
// the pause turned into whole seconds.
struct Stored {
    int id = 0;
    QDateTime start, end;
    QString project, remark, kind;
    int pauseSeconds = 0;
};

// Looks up the registered string n of a section through a fresh clsLocalize, so expectations
// compare against the loaded strings instead of a fixed wording.
QString text(const char* section, int n) {
    clsLocalize strings;
    strings.Init(ProgramName(), QString::fromLatin1(section));
    return strings.getRegisteredString(n);
}

// Runs once per store back end; every test gets a new scratch store, a fixed clock and the same
// user rules.
class Commands : public ::testing::TestWithParam<Backend> {
protected:
    // The order matters: the store is connected before the holiday cache is cleared and the rows
    // are written, and the rules row exists before the user is made current, so CurrentUser() sees
    // 40 hours over 5 days, 8 hours a day.
    void SetUp() override {
        SetProgram(Program::TimeSheet);
        m_scratch = std::make_unique<hf::test::ScratchLocation>(GetParam());
        ASSERT_TRUE(m_scratch->error().isEmpty()) << m_scratch->error().toStdString();
        m_db = std::make_shared<clsDatabase>();
        m_db->SetDatabasePath(m_scratch->location());
        ASSERT_TRUE(m_db->isConnected());
        ClearHolidayCalendarCache();
        // Today is 15 June 2004 at noon for every test, which makes June the current month and the
        // 15th the day whose last project the editor offers.
        Clock::setNow(QDateTime(QDate(2004, 6, 15), QTime(12, 0)));
        country();
        // Columns in order: 40 weekly hours over 5 days (8 a day), 30 days of leave, 50 for travel
        // time, the test state, then the overtime fields.
        exec(QStringLiteral("INSERT INTO Regeln (Anwender, Wochenstunden, Wochentage, Jahresurlaub, Fahrtzeitanrechung, "
                            "Bundesland, MaxUeberstunden, KeyUeberstunden) VALUES ('anna', 40, 5, 30, 50, ")
             + QString::number(kState) + QStringLiteral(", 0, '-')"));
        SetCurrentDatabase(m_db);
        InitCurrentUser(kUser);
        ASSERT_TRUE(CurrentUser());
        // The fake window shows May 2004, so a new entry is placed within May, and a change on
        // that view is reported under this date.
        host.calendar = QDate(2004, 5, 12);
    }
    // The clock and holiday cache are reset so the next test, possibly on the other back end,
    // starts from the real time and an empty cache.
    void TearDown() override {
        Clock::setNow({});
        ClearHolidayCalendarCache();
        m_db->CloseDatabase();   // the global keeps the object; the scratch database goes
        // The database object is released only after closing, and before the scratch location
        // goes, so no open handle outlives its file or server schema.
        m_db.reset();
        m_scratch.reset();
    }

    clsDatabase& db() { return *m_db; }
    // Asserting here stops a test whose setup SQL failed and prints the statement that did.
    void exec(const QString& sql) { ASSERT_TRUE(m_db->ExecSQL(sql)) << sql.toStdString(); }

    // A state of its own whose only holiday is 31 May.
    void country() {
        // The state row must exist under the same Land name the holiday row refers to.
        exec(QStringLiteral("INSERT INTO Laender (ID, Land, Bundesland) VALUES (") + QString::number(kState)
             + QStringLiteral(", 'Testland', '-')"));
        // Whit Monday 2004 is 31 May, a Monday; formatDate writes the date literal in the form the
        // connected back end expects, and 'G' is stored as given.
        exec(QStringLiteral("INSERT INTO LaenderFeiertage (ID, Land, Name, FixDate, VNG) VALUES (")
             + QString::number(kState * 100) + QStringLiteral(", 'Testland', 'Pfingstmontag', ")
             + m_db->formatDate(QDateTime(QDate(2004, 5, 31), QTime(0, 0))) + QStringLiteral(", 'G')"));
    }

    // Stores through the store's own AddNewEntry with the remark "vorher", and returns the largest
    // ID among anna's entries, taken as the new entry's ID.
    int put(const QDateTime& s, const QDateTime& e, const QString& kind = {}, const QString& pause = {},
            const QString& project = QStringLiteral("Alt")) {
        QString p = pause;
        EXPECT_EQ(m_db->AddNewEntry(kUser, s, e, project, QStringLiteral("vorher"), p, kind, false, false),
                  clsDatabase::EntryResult::Stored);
        int id = 0;
        for (const Stored& e : entries())
            id = qMax(id, e.id);
        return id;
    }

    // Chronological by start and then ID, so tests may index entries()[0] as the earliest entry.
    QList<Stored> entries() {
        QList<Stored> list;
        ResultSetPtr rs = m_db->QuerySQL(QStringLiteral("SELECT * FROM Status WHERE Anwender='anna' ORDER BY Angemeldet, ID"));
        for (; rs && !rs->isEOF(); rs->MoveNext()) {
            Stored e;
            e.id = rs->Fields(QStringLiteral("ID")).toInt();
            e.start = storevalues::toDateTime(rs->Fields(QStringLiteral("Angemeldet")));
            e.end = storevalues::toDateTime(rs->Fields(QStringLiteral("Abgemeldet")));
            e.project = clsDatabase::deQuote(rs->Fields(QStringLiteral("Projekt")));
            e.remark = clsDatabase::deQuote(rs->Fields(QStringLiteral("Bemerkung")));
            e.kind = clsDatabase::deQuote(rs->Fields(QStringLiteral("Spezial")));
            e.pauseSeconds = storevalues::pauseSeconds(rs->Fields(QStringLiteral("Pause")));
            list.append(e);
        }
        return list;
    }
    // Each entry as "dd.MM. HH:mm-HH:mm", the end without its date, e.g. "07.05. 08:00-12:00";
    // comparing these lists checks every stored span at once.
    QStringList spans() {
        QStringList l;
        for (const Stored& e : entries())
            l << e.start.toString(QStringLiteral("dd.MM. HH:mm")) + QLatin1Char('-') + e.end.toString(QStringLiteral("HH:mm"));
        return l;
    }

    // The work-list row of a stored entry.
    WorkListRow row(int id) {
        for (const Stored& e : entries())
            if (e.id == id) {
                WorkListRow r;
                r.key = QStringLiteral("id") + QString::number(id);
                r.tag = id;
                r.project = e.project;
                r.description = e.remark;
                r.kind = e.kind;
                r.start = e.start;
                r.end = e.end;
                r.pause = e.pauseSeconds / 86400.0;
                return r;
            }
        ADD_FAILURE() << "no entry " << id;
        return {};
    }
    // Only key and tag are set; the negative tag and the "ft" prefix mark a holiday row the
    // commands must not treat as an entry.
    static WorkListRow holidayRow(const QDate& d) {
        WorkListRow r;
        r.key = QStringLiteral("ft") + d.toString(QStringLiteral("yyyy/MM/dd"));
        r.tag = -1;
        return r;
    }
    // Same as a holiday row but with "we" and tag -2.
    static WorkListRow weekendRow(const QDate& d) {
        WorkListRow r;
        r.key = QStringLiteral("we") + d.toString(QStringLiteral("yyyy/MM/dd"));
        r.tag = -2;
        return r;
    }

    // The editor as the user sees it when it opens, and what the user does then.
    struct Seen {
        int shown = 0;
        QDate date;
        QTime von, bis;
        QString caption;
        bool datesEnabled = true, workEnabled = true;
        QString kind;
    };
    // Replaces the modal dialog with a hook that records what the editor shows and then runs the
    // test's action. seen is captured by reference, so it must live as long as the returned
    // commands.
    EntryCommands commands(Seen& seen, std::function<void(frmItem&)> act) {
        EntryCommands c(host);
        c.setEditorShow([&seen, act](frmItem& d) {
            ++seen.shown;
            seen.date = d.objDate->date();
            seen.von = d.objVon->time();
            seen.bis = d.objBis->time();
            seen.caption = d.windowTitle();
            // True only when the date and both time pickers can all be changed; a lock on any of
            // them makes it false.
            seen.datesEnabled = d.objDate->isEnabled() && d.objVon->isEnabled() && d.objBis->isEnabled();
            // Whether working time, as opposed to a special kind, can still be chosen.
            seen.workEnabled = d.objNoSpecial->isEnabled();
            seen.kind = d.Spezial();
            if (act)
                act(d);
        });
        return c;
    }
    // Accepts the editor as it opened, with its proposed values.
    static void ok(frmItem& d) { d.cmdOK_Click(); }

    // Collects every message and tip, and answers questions with whatever was queued by ui.answer.
    hf::test::ScriptedUi ui;
    // Stands in for the main window: access level, selected rows, the row under the mouse, the
    // shown calendar date, and the dates and IDs reported as changed or modified.
    FakeHost host;

private:
    std::unique_ptr<hf::test::ScratchLocation> m_scratch;
    std::shared_ptr<clsDatabase> m_db;
};

// ---- new entries --------------------------------------------------------------------

TEST_P(Commands, NewEntryAfterHalfADayContinuesIt) {
    // Friday 7 May, 4 of 8 hours done, so the proposal continues at 12:00 for the remaining 4
    // hours, ending 16:00.
    put(may(7, 8), may(7, 12));   // Friday, 4 of 8 hours
    Seen seen;
    auto c = commands(seen, ok);
    c.AddNewEntry();
    ASSERT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.date, QDate(2004, 5, 7));
    EXPECT_EQ(seen.von, QTime(12, 0));
    EXPECT_EQ(seen.bis, QTime(16, 0));
    EXPECT_EQ(seen.caption, text("frmItem", 1));
    EXPECT_EQ(spans(), (QStringList{QStringLiteral("07.05. 08:00-12:00"), QStringLiteral("07.05. 12:00-16:00")}));
    // One change reported, under the shown calendar date rather than the entry's date.
    EXPECT_EQ(host.changed, QList<QDate>{host.calendar});
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_P(Commands, NewEntryAfterAFullFridayGoesToMonday) {
    // With the day's 8 hours full, the next working day is proposed: Saturday 8 and Sunday 9 are
    // skipped, giving Monday 10 May, 08:00-16:00.
    put(may(7, 8), may(7, 16));   // Friday, 8 of 8 hours
    Seen seen;
    auto c = commands(seen, [](frmItem& d) { d.cmdCancel_Click(); });
    c.AddNewEntry();
    EXPECT_EQ(seen.date, QDate(2004, 5, 10));
    EXPECT_EQ(seen.von, QTime(8, 0));
    EXPECT_EQ(seen.bis, QTime(16, 0));
    EXPECT_EQ(entries().size(), 1) << "cancelled: nothing written";
    EXPECT_TRUE(host.changed.isEmpty());
}

// With no entry in May the proposal is 1 May, although that is a Saturday in the calendar above.
TEST_P(Commands, NewEntryInAnEmptyMonthStartsOnTheFirst) {
    Seen seen;
    auto c = commands(seen, [](frmItem& d) { d.cmdCancel_Click(); });
    c.AddNewEntry();
    EXPECT_EQ(seen.date, QDate(2004, 5, 1));
    EXPECT_EQ(seen.von, QTime(8, 0));
    EXPECT_EQ(seen.bis, QTime(16, 0));
}

// 08:00-18:00 is 10 hours, more than the 8-hour target, so the dialog refuses on OK and stays
// open; the test then cancels it.
TEST_P(Commands, SickDayLongerThanTheTargetIsRefused) {
    Seen seen;
    bool stayedOpen = false;
    auto c = commands(seen, [&](frmItem& d) {
        d.objKrank->setChecked(true);
        d.objVon->setTime(QTime(8, 0));
        d.objBis->setTime(QTime(18, 0));
        d.cmdOK_Click();
        stayedOpen = !d.IsOK();
        d.cmdCancel_Click();
    });
    c.AddNewEntry();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].prompt, text("frmItem", 7));
    EXPECT_TRUE(entries().isEmpty());
}

// What the store refuses keeps the editor open with the store's reason, and OK again
// after a correction stores it: here the rules changed while the editor was open.
TEST_P(Commands, StoreRefusalKeepsTheEditorOpenWithItsMessage) {
    Seen seen;
    QList<bool> openAfterOk;
    auto c = commands(seen, [&](frmItem& d) {
        // Halves the weekly hours behind the open editor, so the store now allows 4 hours where
        // the dialog still expects 8.
        exec(QStringLiteral("UPDATE Regeln SET Wochenstunden=20 WHERE Anwender='anna'"));   // 4 hours a day now
        d.objKrank->setChecked(true);
        d.objVon->setTime(QTime(8, 0));
        d.objBis->setTime(QTime(14, 0));
        d.cmdOK_Click();
        openAfterOk << !d.IsOK();
        d.objBis->setTime(QTime(12, 0));
        d.cmdOK_Click();
        openAfterOk << !d.IsOK();
    });
    c.AddNewEntry();
    EXPECT_EQ(openAfterOk, (QList<bool>{true, false}));
    ASSERT_EQ(ui.messages.size(), 1);
    // The store's reason carries the new daily target, formatted in the current locale with two
    // decimals.
    EXPECT_EQ(ui.messages[0].prompt, text("EntryCommands", 8).replace(QStringLiteral("%1"), QLocale().toString(4.0, 'f', 2)));
    // The date was never set, so the entry lands on the proposed 1 May.
    EXPECT_EQ(spans(), QStringList{QStringLiteral("01.05. 08:00-12:00")}) << "stored once, after the correction";
}

// A two-hour pause over a one-hour span is cut to the span: 3600 seconds are stored.
TEST_P(Commands, PauseLongerThanTheIntervalIsStoredAsTheInterval) {
    Seen seen;
    auto c = commands(seen, [](frmItem& d) {
        d.objDate->setDate(QDate(2004, 5, 4));
        d.objVon->setTime(QTime(9, 0));
        d.objBis->setTime(QTime(10, 0));
        {
            // The blocker keeps the dialog's own handlers from reacting to the typed pause, so the
            // cut seen is the one made on OK or in the store.
            const QSignalBlocker typedPast(d.objPause);   // as typed, before any live rule
            d.objPause->setTime(QTime(2, 0));
        }
        d.cmdOK_Click();
    });
    c.AddNewEntry();
    ASSERT_EQ(entries().size(), 1);
    EXPECT_EQ(entries()[0].pauseSeconds, 3600);
    EXPECT_EQ(entries()[0].start, may(4, 9));
}

TEST_P(Commands, ViewOnlyUserGetsNoEditor) {
    // Level 0 may only look: new entry, series and double click all open no editor.
    host.level = 0;
    Seen seen;
    auto c = commands(seen, ok);
    c.AddNewEntry();
    c.AddNewSerie();
    c.DoubleClick();
    EXPECT_EQ(seen.shown, 0);
    EXPECT_TRUE(entries().isEmpty());
}

TEST_P(Commands, EditRightCreatesOnlySpecialEntries) {
    // Level 1 may record only special kinds: the editor opens with working time disabled and "U"
    // chosen.
    host.level = 1;
    Seen seen;
    auto c = commands(seen, [](frmItem& d) {
        d.objDate->setDate(QDate(2004, 5, 4));
        d.cmdOK_Click();
    });
    c.AddNewEntry();
    EXPECT_FALSE(seen.workEnabled);
    EXPECT_EQ(seen.kind, QStringLiteral("U"));
    ASSERT_EQ(entries().size(), 1);
    EXPECT_EQ(entries()[0].kind, QStringLiteral("U"));

    // Whatever the dialog lets through, no working time is stored at level 1.
    auto forced = commands(seen, [](frmItem& d) {
        // Re-enabling working time in the dialog by hand is caught by the commands, not by the
        // dialog.
        d.objNoSpecial->setEnabled(true);
        d.objNoSpecial->setChecked(true);
        d.objDate->setDate(QDate(2004, 5, 5));
        d.cmdOK_Click();
    });
    forced.AddNewEntry();
    EXPECT_EQ(entries().size(), 1);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].prompt, text("EntryCommands", 5));
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Error"));
}

// ---- series ---------------------------------------------------------------------------

TEST_P(Commands, SeriesFridayToTuesdaySkipsWeekendAndMondayHoliday) {
    // Friday 28 May to Tuesday 1 June: Saturday and Sunday are skipped and so is Monday 31 May,
    // the state's holiday, leaving two entries.
    Seen seen;
    auto c = commands(seen, [](frmItem& d) {
        EXPECT_FALSE(d.objDateTo->isHidden());
        d.objDate->setDate(QDate(2004, 5, 28));
        d.objDateTo->setDate(QDate(2004, 6, 1));
        d.objVon->setTime(QTime(9, 0));
        d.objBis->setTime(QTime(17, 0));
        d.objPause->setTime(QTime(0, 30));
        d.objBeschreibung->setPlainText(QStringLiteral("Schulung"));
        // The apostrophe checks that the project is quoted on the way in and de-quoted on the way
        // out.
        d.objProject0->setEditText(QStringLiteral("Kunde O'Brien"));
        d.cmdOK_Click();
    });
    c.AddNewSerie();
    EXPECT_EQ(seen.caption, text("frmItem", 2));
    EXPECT_EQ(spans(), (QStringList{QStringLiteral("28.05. 09:00-17:00"), QStringLiteral("01.06. 09:00-17:00")}));
    for (const Stored& e : entries()) {
        EXPECT_EQ(e.project, QStringLiteral("Kunde O'Brien"));
        EXPECT_EQ(e.remark, QStringLiteral("Schulung"));
        EXPECT_EQ(e.pauseSeconds, 1800);
        EXPECT_EQ(e.kind, QString());
    }
    // The whole series is reported as one change.
    EXPECT_EQ(host.changed.size(), 1);
    // Both months' figures follow their entries.
    clsCurUser profile;
    profile.Init(db(), kUser);
    // Each month holds one entry of 8 hours less 30 minutes of pause, giving 7.5 hours.
    EXPECT_NEAR(db().GetSummary(profile, 6, 2004)->WorkTimeInMonth(), 7.5, 1e-6);
    EXPECT_NEAR(db().GetSummary(profile, 5, 2004)->WorkTimeInMonth(), 7.5, 1e-6);
}

TEST_P(Commands, SeriesIsWrittenWholeOrNotAtAll) {
    // Every write of an entry on 1 June fails.
    if (GetParam() == Backend::PostgreSQL) {
        // PostgreSQL folds the unquoted column name to lower case; the function raises on any
        // insert dated 1 June.
        exec(QStringLiteral("CREATE FUNCTION hf_boom() RETURNS trigger AS $$ BEGIN IF NEW.angemeldet >= '2004-06-01' "
                            "AND NEW.angemeldet < '2004-06-02' THEN RAISE EXCEPTION 'boom'; END IF; RETURN NEW; END $$ "
                            "LANGUAGE plpgsql"));
        exec(QStringLiteral("CREATE TRIGGER hf_boom BEFORE INSERT ON Status FOR EACH ROW EXECUTE FUNCTION hf_boom()"));
    } else {
        // The SQLite form of the same trigger, aborting inserts for 1 June.
        exec(QStringLiteral("CREATE TRIGGER hf_boom BEFORE INSERT ON Status WHEN NEW.Angemeldet >= '2004-06-01' AND "
                            "NEW.Angemeldet < '2004-06-02' BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    }
    put(may(26, 8), may(26, 16));
    const QStringList before = spans();
    Seen seen;
    auto c = commands(seen, [](frmItem& d) {
        d.objDate->setDate(QDate(2004, 5, 27));
        d.objDateTo->setDate(QDate(2004, 6, 2));
        d.cmdOK_Click();
    });
    // 27 and 28 May would go in, then 1 June fails, so the series must be rolled back as a whole.
    c.AddNewSerie();
    EXPECT_EQ(spans(), before) << "27 and 28 May must not stay when 1 June fails";
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].prompt, text("EntryCommands", 2));
    // The mask keeps the kind bits of the message flags, which must say Critical.
    EXPECT_EQ(ui.messages[0].flags & 0xF0, int(Msg::Critical));
    EXPECT_TRUE(host.changed.isEmpty());

    // The store is usable afterwards: a series before the failing day goes in.
    ui.messages.clear();
    auto again = commands(seen, [](frmItem& d) {
        d.objDate->setDate(QDate(2004, 5, 27));
        d.objDateTo->setDate(QDate(2004, 5, 28));
        d.cmdOK_Click();
    });
    // If the failed series had left the store in a broken transaction, this insert would fail too;
    // instead 26, 27 and 28 May are stored.
    again.AddNewSerie();
    EXPECT_EQ(spans().size(), 3);
    EXPECT_TRUE(ui.messages.isEmpty());
}

// A day whose overlap the user declines to overwrite is left out; the others go in.
TEST_P(Commands, SeriesLeavesOutADayTheUserKeeps) {
    // An hour already on 28 May, which the 09:00-17:00 series will overlap.
    put(may(28, 10), may(28, 11));
    // The one overlap question is answered no, keeping that hour.
    ui.answer(Msg::No);
    Seen seen;
    auto c = commands(seen, [](frmItem& d) {
        d.objDate->setDate(QDate(2004, 5, 27));
        d.objDateTo->setDate(QDate(2004, 5, 28));
        d.objVon->setTime(QTime(9, 0));
        d.objBis->setTime(QTime(17, 0));
        d.cmdOK_Click();
    });
    c.AddNewSerie();
    ASSERT_EQ(ui.messages.size(), 1) << "one overlap question, no error";
    EXPECT_EQ(ui.messages[0].flags & 0xF0, int(Msg::Question));
    EXPECT_EQ(spans(), (QStringList{QStringLiteral("27.05. 09:00-17:00"), QStringLiteral("28.05. 10:00-11:00")}));
    EXPECT_EQ(host.changed.size(), 1);
}

// ---- edit ------------------------------------------------------------------------------

TEST_P(Commands, EditRightChangesOnlyProjectDescriptionAndPause) {
    // Level 1 may edit an entry, but only project, description and pause.
    const int id = put(may(4, 8), may(4, 16));
    host.level = 1;
    host.selected = {row(id)};
    Seen seen;
    auto c = commands(seen, [](frmItem& d) {
        d.objProject0->setEditText(QStringLiteral("Neu"));
        d.objBeschreibung->setPlainText(QStringLiteral("nachgetragen"));
        d.objPause->setTime(QTime(0, 45));
        d.cmdOK_Click();
    });
    c.ModifyEntry();
    EXPECT_FALSE(seen.datesEnabled);
    EXPECT_EQ(seen.caption, text("frmItem", 3));
    // Opening the locked editor shows the "EditItem" tip once.
    EXPECT_EQ(ui.tips, QStringList{QStringLiteral("EditItem")});
    ASSERT_EQ(entries().size(), 1);
    const Stored e = entries()[0];
    EXPECT_EQ(e.start, may(4, 8));
    EXPECT_EQ(e.end, may(4, 16));
    EXPECT_EQ(e.project, QStringLiteral("Neu"));
    EXPECT_EQ(e.remark, QStringLiteral("nachgetragen"));
    EXPECT_EQ(e.pauseSeconds, 45 * 60);
    // The edit is reported by ID, not by date.
    EXPECT_EQ(host.modified, QList<long>{id});

    // Times changed behind the locked pickers are refused, and nothing changes.
    ui.tips.clear();
    // The time is changed past the locked picker, and the commands refuse it with the same message
    // as a forced new entry.
    auto forced = commands(seen, [](frmItem& d) {
        d.objVon->setTime(QTime(6, 0));
        d.cmdOK_Click();
    });
    host.selected = {row(id)};
    forced.ModifyEntry();
    EXPECT_EQ(entries()[0].start, may(4, 8));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].prompt, text("EntryCommands", 5));
}

TEST_P(Commands, BlankDriveEntryOpensAsWorkTime) {
    // Two hours of drive time, all of it pause: the "Fahrt" column is blank.
    const int id = put(may(4, 8), may(4, 10), QStringLiteral("F"), QStringLiteral("02:00:00"));
    // Drive time with no pause keeps its "F" kind when opened and saved.
    const int drive = put(may(5, 8), may(5, 10), QStringLiteral("F"));
    host.underMouse = row(id);
    Seen seen;
    auto c = commands(seen, ok);
    c.DoubleClick();
    EXPECT_EQ(seen.kind, QString());
    EXPECT_TRUE(seen.datesEnabled);
    EXPECT_EQ(entries()[0].kind, QString()) << "stored as work time";

    host.underMouse = row(drive);
    c.DoubleClick();
    EXPECT_EQ(seen.kind, QStringLiteral("F"));
    EXPECT_EQ(entries()[1].kind, QStringLiteral("F"));
}

TEST_P(Commands, DoubleClickByRow) {
    put(may(4, 8), may(4, 16));
    Seen seen;
    auto c = commands(seen, [](frmItem& d) { d.cmdCancel_Click(); });
    // Holiday and weekend rows are not entries, so double-clicking them opens nothing.
    host.underMouse = holidayRow(QDate(2004, 5, 31));
    c.DoubleClick();
    EXPECT_EQ(seen.shown, 0) << "holiday row";
    host.underMouse = weekendRow(QDate(2004, 5, 8));
    c.DoubleClick();
    EXPECT_EQ(seen.shown, 0) << "weekend row";
    // No row under the mouse: a double click starts a new entry.
    host.underMouse.reset();
    c.DoubleClick();
    EXPECT_EQ(seen.shown, 1) << "empty area: a new entry";
    EXPECT_EQ(seen.caption, text("frmItem", 1));
}

TEST_P(Commands, EditMovesAnEntryToAnotherDay) {
    // Moving this entry onto 5 May 10:00-14:00 overlaps the 08:00-12:00 entry there.
    const int id = put(may(4, 8), may(4, 16));
    put(may(5, 8), may(5, 12));
    host.selected = {row(id)};
    Seen seen;
    auto c = commands(seen, [](frmItem& d) {
        d.objDate->setDate(QDate(2004, 5, 5));
        d.objVon->setTime(QTime(10, 0));
        d.objBis->setTime(QTime(14, 0));
        d.cmdOK_Click();
    });
    c.ModifyEntry();
    // The moved entry cuts back the one it now lies over (the store asked, the test said yes).
    EXPECT_EQ(spans(), (QStringList{QStringLiteral("05.05. 08:00-10:00"), QStringLiteral("05.05. 10:00-14:00")}));
    // Only the date the entry moved to is reported as changed.
    EXPECT_EQ(host.changed, QList<QDate>{QDate(2004, 5, 5)});
}

// What the editor loads from the store: free or predefined projects, the last project
// of today, the day's target of the current month, employee or self-employed.
TEST_P(Commands, EditorLoadsFromTheStore) {
    // June entries on the 14th and, the clock's today, the 15th; the later one supplies
    // lastProject.
    put(QDateTime(QDate(2004, 6, 14), QTime(8, 0)), QDateTime(QDate(2004, 6, 14), QTime(9, 0)), {}, {},
        QStringLiteral("Beta"));
    put(QDateTime(QDate(2004, 6, 15), QTime(8, 0)), QDateTime(QDate(2004, 6, 15), QTime(10, 0)), {}, {},
        QStringLiteral("Kunde O'Brien"));
    // The 8-hour target and estimate come from 40 hours over 5 days.
    EditorContext c = LoadEditorContext(db(), *CurrentUser(), 2);
    EXPECT_FALSE(c.predefined);
    EXPECT_EQ(c.projects, (QStringList{QStringLiteral("Beta"), QStringLiteral("Kunde O'Brien")}));
    EXPECT_EQ(c.lastProject, QStringLiteral("Kunde O'Brien"));
    EXPECT_DOUBLE_EQ(c.loadTarget, 8);
    EXPECT_DOUBLE_EQ(c.estimatedWorktime, 8);
    EXPECT_TRUE(c.employee);
    EXPECT_FALSE(c.decimalUnits) << "clock time is the default";

    // A projectDef of "1" still means free projects.
    exec(QStringLiteral("INSERT INTO Parameter (Parameter, Value) VALUES ('projectDef', '1')"));
    EXPECT_FALSE(LoadEditorContext(db(), *CurrentUser(), 2).predefined) << "\"1\" is free mode";
    // "2" switches to predefined projects, which are then read only from SimpleProjects, so Beta
    // and Kunde O'Brien drop out.
    exec(QStringLiteral("UPDATE Parameter SET Value='2' WHERE Parameter='projectDef'"));
    exec(QStringLiteral("INSERT INTO SimpleProjects (Project, Description) VALUES ('Gamma', 'g')"));
    c = LoadEditorContext(db(), *CurrentUser(), 2);
    EXPECT_TRUE(c.predefined);
    EXPECT_EQ(c.projects, QStringList{QStringLiteral("Gamma")});

    // Self-employed users are not employees in the editor's context.
    CurrentUser()->setSelbststaendig(true);
    EXPECT_FALSE(LoadEditorContext(db(), *CurrentUser(), 2).employee);
}

// ---- delete ----------------------------------------------------------------------------

TEST_P(Commands, DeleteOverHolidayAndWeekendRowsDeletesOnlyEntries) {
    const int a = put(may(28, 8), may(28, 16));
    const int b = put(may(27, 8), may(27, 16));
    put(may(26, 8), may(26, 16));
    // A mixed selection: only a and b are entries; the holiday and weekend rows are skipped
    // without a further question.
    host.selected = {holidayRow(QDate(2004, 5, 31)), row(a), weekendRow(QDate(2004, 5, 29)), row(b)};
    ui.answer(Msg::Yes);
    EntryCommands c(host);
    c.DeleteEntry();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].prompt, text("HFMain", 31));
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Horaflux"));
    EXPECT_EQ(spans(), QStringList{QStringLiteral("26.05. 08:00-16:00")});
    EXPECT_EQ(host.changed, QList<QDate>{host.calendar});
    clsCurUser profile;
    profile.Init(db(), kUser);
    // Only the 26th's 8 hours are left in May's summary.
    EXPECT_NEAR(db().GetSummary(profile, 5, 2004)->WorkTimeInMonth(), 8, 1e-6);
}

TEST_P(Commands, DeleteAsksAndNeedsTheFullRight) {
    const int a = put(may(28, 8), may(28, 16));
    host.selected = {row(a)};
    EntryCommands c(host);
    // A no answer deletes nothing.
    ui.answer(Msg::No);
    c.DeleteEntry();
    EXPECT_EQ(entries().size(), 1) << "answered no";
    // Below level 2 deleting is refused silently, so the message count stays at the one question.
    host.level = 1;
    c.DeleteEntry();
    EXPECT_EQ(entries().size(), 1) << "edit right only";
    EXPECT_EQ(ui.messages.size(), 1) << "no question without the right";
    host.level = 2;
    // A selection without any entry asks nothing.
    host.selected = {holidayRow(QDate(2004, 5, 31))};
    c.DeleteEntry();
    EXPECT_EQ(ui.messages.size(), 1) << "no question without an entry";
}

// A closed month takes no new, moved, changed or deleted entry below level 3, also when
// another month is shown; the administrator still changes it.
TEST_P(Commands, ClosedMonthTakesNoEntryChangeBelowTheAdministrator) {
    // Skipped where the store cannot close months; the entries put afterwards go in through the
    // store directly.
    if (!months::Close(db(), kUser, 5, 2004, QStringLiteral("{}")).ok)
        GTEST_SKIP() << "this store keeps no closed months";
    const int inMay = put(may(4, 8), may(4, 12));
    const int inJune = put(QDateTime(QDate(2004, 6, 1), QTime(8, 0)), QDateTime(QDate(2004, 6, 1), QTime(12, 0)));
    // June is shown, so the refusals must come from the closed month itself, not from the shown
    // one.
    host.calendar = QDate(2004, 6, 1);
    // The same four attempts at level 2, then at level 3; messages and the spans to compare
    // against are taken afresh per level.
    for (int level : {2, 3}) {
        SCOPED_TRACE(level);
        host.level = level;
        const QStringList before = spans();
        ui.messages.clear();
        Seen seen;
        auto intoMay = [](int hour) {
            return [hour](frmItem& d) {
                d.objDate->setDate(QDate(2004, 5, 6));
                d.objVon->setTime(QTime(hour, 0));
                d.objBis->setTime(QTime(hour + 1, 0));
                d.cmdOK_Click();
            };
        };
        // A new entry into May, a June entry moved into May, a May entry changed, and a series
        // from 28 May to 1 June.
        commands(seen, intoMay(13)).AddNewEntry();
        host.selected = {row(inJune)};
        commands(seen, intoMay(15)).ModifyEntry();
        host.selected = {row(inMay)};
        commands(seen, [](frmItem& d) {
            d.objVon->setTime(QTime(9, 0));
            d.cmdOK_Click();
        }).ModifyEntry();
        commands(seen, [](frmItem& d) {   // a series from May into June
            d.objDate->setDate(QDate(2004, 5, 28));
            d.objDateTo->setDate(QDate(2004, 6, 1));
            d.objVon->setTime(QTime(13, 0));
            d.objBis->setTime(QTime(14, 0));
            d.cmdOK_Click();
        }).AddNewSerie();
        if (level == 2) {
            EXPECT_EQ(spans(), before);
            // Each of the four attempts is refused with one message, the first naming May 2004.
            ASSERT_EQ(ui.messages.size(), 4);
            EXPECT_EQ(ui.messages.first().prompt, MonthClosingText(3).arg(QLocale().toString(QDate(2004, 5, 1), QStringLiteral("MMMM yyyy"))));
            host.selected = {row(inMay)};
            EntryCommands(host).DeleteEntry();
            EXPECT_EQ(spans(), before);
            // The delete is refused with its own message before any question, so the count rises
            // by exactly one.
            EXPECT_EQ(ui.messages.size(), 5) << "refused before the question";
        } else {
            EXPECT_NE(spans(), before);
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.value(0).prompt.toStdString();
        }
    }
}

// The default way of showing the editor: modal, closed here by a click on OK.
TEST_P(Commands, EditorShownModally) {
    // Owns the timers, so a pending poll dies with the test.
    QObject context;
    bool clicked = false;
    // Polls every 10 ms until the modal editor is up, then picks Monday 3 May and clicks OK; the
    // proposed 08:00-16:00 is kept.
    std::function<void()> tryClick = [&] {
        if (auto* d = qobject_cast<frmItem*>(QApplication::activeModalWidget())) {
            d->objDate->setDate(QDate(2004, 5, 3));
            d->cmdOK->click();
            clicked = true;
            return;
        }
        QTimer::singleShot(10, &context, tryClick);
    };
    QTimer::singleShot(0, &context, tryClick);
    EntryCommands c(host);
    // Blocks in the modal dialog until the timer's click closes it.
    c.AddNewEntry();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(spans(), QStringList{QStringLiteral("03.05. 08:00-16:00")});
}

// Each back end from StoreBackends() gets its own run of every test, named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, Commands, ::testing::ValuesIn(::hf::test::StoreBackends()),
                         ::hf::test::BackendName);

} // namespace
