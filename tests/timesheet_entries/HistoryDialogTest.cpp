// SPDX-License-Identifier: GPL-3.0-or-later
// The history window of one entry, filled from the trail the database file keeps.
#include "ScriptedUi.h"
#include "StoreFixture.h"

#include "services/Localize.h"
#include "services/modConst.h"
#include "store/clsDatabase.h"
#include "timesheet/entries/HistoryDialog.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLocale>
#include <QTreeWidget>

using namespace hf;
using namespace hf::timesheet;

namespace {

// Looks up string n of the "HistoryDialog" section for the current program, so each expectation
// follows whatever language ChooseLanguage selected last.
QString text(int n) { return SectionString(ProgramName(), QStringLiteral("HistoryDialog"), n); }

// Gathers column c of the top-level items in row order; child items are not visited, so the result
// has exactly topLevelItemCount() entries.
QStringList column(QTreeWidget* list, int c) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(c);
    return out;
}

// Each case gets its own file-backed scratch store, and the program is set before the store or any
// localized text is touched.
class HistoryWindow : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgram(Program::TimeSheet);
        scratch = std::make_unique<hf::test::ScratchLocation>(hf::test::Backend::File);
        // A non-empty error means the scratch file could not be prepared; the assertion stops
        // SetUp before a database is opened on it.
        ASSERT_TRUE(scratch->error().isEmpty());
        db = std::make_unique<clsDatabase>();
        db->SetDatabasePath(scratch->location());
        ASSERT_TRUE(db->isConnected());
    }
    // Puts language 7 back, because the case below switches languages in a loop and would
    // otherwise leave the last one selected for later tests.
    void TearDown() override { ChooseLanguage(7); }
    // Stores one entry with a 15-minute pause and returns the highest ID in Status as the new
    // entry's ID; it returns 0 when the query yields no result set or no row.
    int add(const QDateTime& s, const QDateTime& e, const QString& project) {
        QString pause = QStringLiteral("00:15:00");
        EXPECT_EQ(db->AddNewEntry(user, s, e, project, QStringLiteral("Entwurf"), pause, {}, false, false),
                  clsDatabase::EntryResult::Stored);
        ResultSetPtr rs = db->QuerySQL(QStringLiteral("SELECT max(ID) FROM Status"));
        return rs && !rs->isEOF() ? rs->Fields(0).toInt() : 0;
    }

    hf::test::ScriptedUi ui;
    std::unique_ptr<hf::test::ScratchLocation> scratch;
    std::unique_ptr<clsDatabase> db;
    // The apostrophe puts a quote character into every query the store and the dialog run for this
    // user.
    const QString user = QStringLiteral("o'neill");
};

// Added, then changed; another one added and deleted: each window lists its entry's rows in
// order, a change by the fields that changed in the user's times, in both languages.
TEST_F(HistoryWindow, ListsTheEntrysRowsWithWhatChanged) {
    // With s at 10 March 2026, 08:00, kept first runs 08:00–16:00 in P1, then ends at 17:00 in P2,
    // so its history has an added row (text 7) and a changed row (text 8).
    const QDateTime s(QDate(2026, 3, 10), QTime(8, 0));
    const int kept = add(s, s.addSecs(8 * 3600), QStringLiteral("P1"));
    QString pause = QStringLiteral("00:15:00");
    ASSERT_EQ(db->ModifyEntry(kept, user, s, s.addSecs(9 * 3600), QStringLiteral("P2"), QStringLiteral("Entwurf"), pause, {}, false),
              clsDatabase::EntryResult::Stored);
    // A one-hour entry on the next day, deleted at once, so its history is an added row followed
    // by a deleted row (text 9).
    const int gone = add(s.addDays(1), s.addDays(1).addSecs(3600), QStringLiteral("P3"));
    ASSERT_TRUE(db->DeleteItem(gone, user));

    // The dialogs are created after ChooseLanguage inside the loop, so both languages are checked
    // on freshly built windows.
    for (const int language : {9, 7}) {
        ChooseLanguage(language);
        const auto changed = HistoryDialog::create(nullptr, *db, user, kept);
        EXPECT_EQ(changed->windowTitle(), text(21));
        EXPECT_EQ(column(changed->list(), 4), (QStringList{text(7), text(8)}));
        // The changed row's column 5 holds one line per changed field, "label: old → new": here
        // only the end (text 11, short locale format) and the project (text 13), since start and
        // pause stayed the same.
        const QString what = changed->list()->topLevelItem(1)->text(5);
        const QLocale l;
        EXPECT_EQ(what.split(QLatin1Char('\n')),
                  (QStringList{QStringLiteral("%1: %2 → %3").arg(text(11), l.toString(s.addSecs(8 * 3600), QLocale::ShortFormat),
                                                                   l.toString(s.addSecs(9 * 3600), QLocale::ShortFormat)),
                               QStringLiteral("%1: P1 → P2").arg(text(13))}))
            << what.toStdString();
        // The added row lists the first values, with the stored pause "00:15:00" shown without
        // seconds.
        EXPECT_TRUE(changed->list()->topLevelItem(0)->text(5).contains(text(12) + QStringLiteral(": 00:15")))
            << changed->list()->topLevelItem(0)->text(5).toStdString();
        EXPECT_EQ(column(changed->list(), 3), (QStringList{QStringLiteral("Horaflux"), QStringLiteral("Horaflux")}));
        EXPECT_FALSE(changed->list()->topLevelItem(0)->text(1).isEmpty()) << "no login";

        const auto deleted = HistoryDialog::create(nullptr, *db, user, gone);
        EXPECT_EQ(column(deleted->list(), 4), (QStringList{text(7), text(9)}));
        EXPECT_TRUE(deleted->list()->topLevelItem(1)->text(5).contains(QStringLiteral("P3")));

        // An ID with no history gives an empty list and note text 17; the isEmpty check keeps the
        // comparison from passing with both sides empty.
        const auto none = HistoryDialog::create(nullptr, *db, user, gone + 100);
        EXPECT_EQ(none->list()->topLevelItemCount(), 0);
        EXPECT_EQ(none->note()->text(), text(17));
        EXPECT_FALSE(none->note()->text().isEmpty());
    }
}

} // namespace
