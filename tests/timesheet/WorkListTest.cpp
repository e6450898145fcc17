// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/worklist/WorkListModel.h"

#include <gtest/gtest.h>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QSignalSpy>

using namespace hf::timesheet;

namespace {

// Tests how the work list turns entries into rows and how its update passes change a
// WorkListModel. EntryRow builds a row's texts and style from an EntryRecord and a RowFormat,
// which gives the unit, the self-employed layout, the drive factor and the locale. WeekendDays,
// MonthBegin and NextMonthBegin give the dates a month shows. ApplyEntries, ApplyWeekends and
// ApplyHolidays each bring their own kind of row up to date in a model that is shared between
// them. Rows are found by key: "id" plus the entry id, "we" or "ft" plus the date for weekend and
// holiday rows. ApplyEntries returns true when it rebuilds the list rather than updating it.
QDateTime at(int y, int m, int d, int h, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

// Every test entry has project "P1" and remark "Arbeit", so only times, kind and pause differ
// between them.
EntryRecord entry(int id, const QDateTime& start, const QDateTime& end, const char* kind = "", int pauseSeconds = 0) {
    EntryRecord e;
    e.id = id;
    e.start = start;
    e.end = end;
    e.kind = QString::fromUtf8(kind);
    e.project = QStringLiteral("P1");
    e.remark = QStringLiteral("Arbeit");
    e.pauseSeconds = pauseSeconds;
    return e;
}

// By default the format is decimal, for an employee, with drive counted at half, in German.
RowFormat format(bool clock, bool selfEmployed = false, double drive = 0.5, const QLocale& locale = QLocale(QLocale::German)) {
    RowFormat f;
    f.clockUnits = clock;
    f.selfEmployed = selfEmployed;
    f.driveFactor = drive;
    f.locale = locale;
    return f;
}

// Columns (employee): 0 date, 1 day, 2 description, 3 project, 4 from, 5 to, 6 work,
// 7 pause, 8 vacation, 9 overtime off, 10 sick, 11 drive.
TEST(EntryRowTexts, DriveAtHalfCreditInBothUnitsAndSeparators) {
    // Two hours of driving at factor 0.5 count as one hour of work, while the drive column shows
    // the full two hours.
    const EntryRecord drive = entry(7, at(2024, 3, 12, 8), at(2024, 3, 12, 10), "F");
    struct Case {
        const char* name;
        RowFormat fmt;
        const char* work;
        const char* driveColumn;
    } cases[] = {
        {"decimal, German comma", format(false), "1,00 h", "2,00 h"},
        {"decimal, English point", format(false, false, 0.5, QLocale(QLocale::English)), "1.00 h", "2.00 h"},
        {"clock", format(true), "01:00", "02:00"},
    };
    for (const Case& c : cases) {
        const ListRow r = EntryRow(drive, c.fmt);
        // An employee row has 12 texts, one per column.
        ASSERT_EQ(r.texts.size(), 12) << c.name;
        EXPECT_EQ(r.texts[6], QString::fromLatin1(c.work)) << c.name;
        EXPECT_EQ(r.texts[11], QString::fromLatin1(c.driveColumn)) << c.name;
        // Columns without a value hold a single space, not an empty text.
        EXPECT_EQ(r.texts[8], QStringLiteral(" ")) << c.name;
    }
}

TEST(EntryRowTexts, ZeroPauseAndZeroWorkShowBlank) {
    // An entry from 8:00 to 8:00 has zero work and zero pause, and both show blank in either unit.
    const ListRow r = EntryRow(entry(1, at(2024, 3, 12, 8), at(2024, 3, 12, 8)), format(false));
    EXPECT_EQ(r.texts[6], QStringLiteral(" "));
    EXPECT_EQ(r.texts[7], QStringLiteral(" "));
    const ListRow clock = EntryRow(entry(1, at(2024, 3, 12, 8), at(2024, 3, 12, 8)), format(true));
    EXPECT_EQ(clock.texts[6], QStringLiteral(" "));
    // 8:00 to 17:00 is 9 hours, less 1800 s (0.5 h) of pause, which gives "8,50 h" of work.
    const ListRow paused = EntryRow(entry(2, at(2024, 3, 12, 8), at(2024, 3, 12, 17), "", 1800), format(false));
    EXPECT_EQ(paused.texts[6], QStringLiteral("8,50 h"));
    EXPECT_EQ(paused.texts[7], QStringLiteral("0,50 h"));
}

TEST(EntryRowTexts, IdentityDateAndTimes) {
    // An entry marked project-absent shows "NN" in the project column.
    EntryRecord e = entry(42, at(2024, 3, 12, 8, 5), at(2024, 3, 12, 9, 30));
    e.projectAbsent = true;
    e.project.clear();
    const ListRow r = EntryRow(e, format(false, false, 0.5, QLocale(QLocale::English)));
    EXPECT_EQ(r.entry.key, QStringLiteral("id42"));
    EXPECT_EQ(r.entry.tag, 42);
    EXPECT_TRUE(r.entry.isEntry());
    // The date is always written as year/month/day; only the day name follows the locale.
    EXPECT_EQ(r.texts[0], QStringLiteral("2024/03/12"));   // whatever the locale
    EXPECT_EQ(r.texts[1], QStringLiteral("Tue"));
    EXPECT_EQ(r.texts[3], QStringLiteral("NN"));
    EXPECT_EQ(r.texts[4], QStringLiteral("08:05:00"));
    EXPECT_EQ(r.texts[5], QStringLiteral("09:30:00"));
}

// Sunday 10 March 2024 ends at midnight: the day column shows Monday, the entry's end.
TEST(EntryRowTexts, EntryEndingAtMidnightShowsTheNextDay) {
    // The date column keeps the start date while the day name comes from the end.
    const ListRow r = EntryRow(entry(1, at(2024, 3, 10, 20), at(2024, 3, 11, 0)), format(false, false, 0.5, QLocale(QLocale::English)));
    EXPECT_EQ(r.texts[0], QStringLiteral("2024/03/10"));
    EXPECT_EQ(r.texts[1], QStringLiteral("Mon"));
}

TEST(EntryRowTexts, SelfEmployedHasElevenColumnsWithSickTenth) {
    // The self-employed layout has one column less, and sick time moves to index 9, whose header
    // is message 41.
    const QList<WorkListColumn> cols = WorkListColumns(true);
    ASSERT_EQ(cols.size(), 11);
    EXPECT_EQ(cols[9].message, 41);
    EXPECT_EQ(WorkListColumns(false).size(), 12);
    // A sick entry puts its 8 hours in the sick column and leaves the work column blank.
    const ListRow r = EntryRow(entry(3, at(2024, 3, 12, 8), at(2024, 3, 12, 16), "K"), format(false, true));
    ASSERT_EQ(r.texts.size(), 11);
    EXPECT_EQ(r.texts[9], QStringLiteral("8,00 h"));
    EXPECT_EQ(r.texts[6], QStringLiteral(" "));
}

TEST(EntryRowTexts, KindsGoToTheirColumns) {
    // Each kind fills only its own column among 8 to 11, here with 4 hours from 8:00 to 12:00. The
    // other three stay blank.
    struct Case { const char* kind; int column; } cases[] = {{"U", 8}, {"\u00dc", 9}, {"K", 10}, {"F", 11}};
    for (const Case& c : cases) {
        const ListRow r = EntryRow(entry(1, at(2024, 3, 12, 8), at(2024, 3, 12, 12), c.kind), format(false));
        for (int col = 8; col <= 11; ++col)
            EXPECT_EQ(r.texts[col], col == c.column ? QStringLiteral("4,00 h") : QStringLiteral(" ")) << c.kind << col;
    }
    // Kind "B" writes no column of its own but gives the row the company-holiday style.
    EXPECT_EQ(EntryRow(entry(1, at(2024, 3, 12, 8), at(2024, 3, 12, 12), "B"), format(false)).style, RowStyle::CompanyHoliday);
}

TEST(WeekendDays, WholeMonthAndTheTimeOfDayRule) {
    // March 2024: Sa 2, Su 3, 9, 10, 16, 17, 23, 24, 30, 31.
    const QList<QDate> month = WeekendDays(MonthBegin(3, 2024), NextMonthBegin(3, 2024).addDays(-1));
    // Ten weekend days lie between 1 and 31 March 2024.
    EXPECT_EQ(month.size(), 10);
    EXPECT_EQ(month.last(), QDate(2024, 3, 31));
    // A range ending on Sunday 9:00 from a start at 10:00 leaves that Sunday out.
    EXPECT_EQ(WeekendDays(at(2024, 3, 8, 10), at(2024, 3, 10, 9)), QList<QDate>{QDate(2024, 3, 9)});
    // Two invalid times give no weekend days.
    EXPECT_TRUE(WeekendDays({}, {}).isEmpty());
}

TEST(MonthRange, DecemberRunsToJanuaryFirst) {
    // The month after December begins on 1 January of the next year, at midnight.
    EXPECT_EQ(NextMonthBegin(12, 2024), at(2025, 1, 1, 0));
    EXPECT_EQ(MonthBegin(12, 2024), at(2024, 12, 1, 0));
}

// ---- the rescan's passes -------------------------------------------------------------------

class Passes : public ::testing::Test {
protected:
    // The model gets 12 headers, matching the employee column count.
    void SetUp() override { model.setHeaders(QStringList(12, QStringLiteral("h"))); }
    WorkListModel model;
    RowFormat fmt = format(false);
};

TEST_F(Passes, SameMonthUpdatesInPlaceAndDropsDeleted) {
    // The first call builds the list with entries 1 and 2.
    ApplyEntries(model, {entry(1, at(2024, 3, 3, 8), at(2024, 3, 3, 9)), entry(2, at(2024, 3, 4, 8), at(2024, 3, 4, 9))}, fmt, true);
    ASSERT_EQ(model.rowCount(), 2);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Entry 1 changed within its day, entry 2 deleted, entry 3 new.
    const bool rebuilt = ApplyEntries(model, {entry(1, at(2024, 3, 3, 8), at(2024, 3, 3, 11)), entry(3, at(2024, 3, 5, 8), at(2024, 3, 5, 9))}, fmt, false);
    // An entry that stays on its day changes its row in place, so no reset is sent. Entry 1 gives
    // the one dataChanged signal, entry 2's row goes and entry 3's row comes, which leaves two
    // rows.
    EXPECT_FALSE(rebuilt);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.row(model.find(QStringLiteral("id1"))).texts[5], QStringLiteral("11:00:00"));
    EXPECT_LT(model.find(QStringLiteral("id2")), 0);
    EXPECT_GE(model.find(QStringLiteral("id3")), 0);
}

TEST_F(Passes, EntryMovedToAnotherDayRebuildsTheList) {
    ApplyEntries(model, {entry(1, at(2024, 3, 3, 8), at(2024, 3, 3, 9))}, fmt, true);
    ApplyWeekends(model, true, {QDate(2024, 3, 2), QDate(2024, 3, 3)}, fmt);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Entry 1 moves from 3 to 4 March, so the list is rebuilt with one reset and the row shows the
    // new date.
    EXPECT_TRUE(ApplyEntries(model, {entry(1, at(2024, 3, 4, 8), at(2024, 3, 4, 9))}, fmt, false));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.row(model.find(QStringLiteral("id1"))).texts[0], QStringLiteral("2024/03/04"));
}

// Saturday 2 March 2024 made a holiday: one holiday row, no weekend row, whatever the order.
TEST_F(Passes, HolidayOnSaturdayLeavesNoWeekendRow) {
    const QList<QDate> weekends = {QDate(2024, 3, 2), QDate(2024, 3, 3)};
    ApplyWeekends(model, true, weekends, fmt);
    ApplyHolidays(model, true, {{QDate(2024, 3, 2), QStringLiteral("Feiertag")}}, fmt);
    // Weekends are applied again after the holiday, so the holiday row must win in either order.
    ApplyWeekends(model, true, weekends, fmt);
    EXPECT_GE(model.find(QStringLiteral("ft2024/03/02")), 0);
    EXPECT_LT(model.find(QStringLiteral("we2024/03/02")), 0);
    EXPECT_GE(model.find(QStringLiteral("we2024/03/03")), 0);
    EXPECT_EQ(model.rowCount(), 2);
    const ListRow& h = model.row(model.find(QStringLiteral("ft2024/03/02")));
    // Holiday rows carry tag -1 and weekend rows tag -2, so tags never clash with the positive ids
    // of entries.
    EXPECT_EQ(h.entry.tag, -1);
    EXPECT_EQ(h.texts[2], QStringLiteral("Feiertag"));
    EXPECT_EQ(h.texts[11], QStringLiteral(" "));
    EXPECT_EQ(model.row(model.find(QStringLiteral("we2024/03/03"))).entry.tag, -2);
    // Views switched off remove exactly their rows.
    EXPECT_TRUE(ApplyHolidays(model, false, {}, fmt));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(ApplyWeekends(model, false, {}, fmt));
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(Passes, ColoursOfHolidayWeekendAndCompanyHolidayRows) {
    ApplyHolidays(model, true, {{QDate(2024, 3, 29), QStringLiteral("Karfreitag")}}, fmt);
    ApplyEntries(model, {entry(5, at(2024, 3, 28, 8), at(2024, 3, 28, 16), "B")}, fmt, false);
    ApplyWeekends(model, true, {QDate(2024, 3, 30)}, fmt);
    const QColor red(255, 0, 0);
    const int h = model.find(QStringLiteral("ft2024/03/29"));
    // A holiday row's date is red and its day name bold; the date cell has no font of its own.
    EXPECT_EQ(model.data(model.index(h, 0), Qt::ForegroundRole).value<QBrush>().color(), red);
    EXPECT_TRUE(model.data(model.index(h, 1), Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(model.data(model.index(h, 0), Qt::FontRole).isValid());
    const int b = model.find(QStringLiteral("id5"));
    // A company-holiday entry colours its description red but not its project.
    EXPECT_EQ(model.data(model.index(b, 2), Qt::ForegroundRole).value<QBrush>().color(), red);
    EXPECT_FALSE(model.data(model.index(b, 3), Qt::ForegroundRole).isValid());
    const int w = model.find(QStringLiteral("we2024/03/30"));
    EXPECT_TRUE(model.data(model.index(w, 1), Qt::FontRole).value<QFont>().bold());
    // KeyRole and TagRole give the row's key and tag through data(), here for a weekend row.
    EXPECT_EQ(model.data(model.index(w, 0), KeyRole).toString(), QStringLiteral("we2024/03/30"));
    EXPECT_EQ(model.data(model.index(w, 0), TagRole).toLongLong(), -2);
}

} // namespace

namespace {

// A description or project cut off by its column can be read in full from the cell's tip;
// the other columns and blank cells have none.
TEST_F(Passes, DescriptionAndProjectCellsTellTheirWholeText) {
    EntryRecord e = entry(1, at(2024, 3, 4, 8), at(2024, 3, 4, 9));
    // An apostrophe, a semicolon and Cyrillic letters must come back in the tip exactly as stored.
    e.project = QStringLiteral("O'Brien; Wartung der Serveranlage");
    e.remark = QString::fromUtf8("Проект: eine lange Beschreibung");
    ApplyEntries(model, {e}, fmt, true);
    ApplyWeekends(model, true, {QDate(2024, 3, 2)}, fmt);
    const int r = model.find(QStringLiteral("id1"));
    ASSERT_GE(r, 0);
    EXPECT_EQ(model.data(model.index(r, 2), Qt::ToolTipRole).toString(), e.remark);
    EXPECT_EQ(model.data(model.index(r, 3), Qt::ToolTipRole).toString(), e.project);
    // The date column has no tip, and neither does a weekend row's project cell.
    EXPECT_FALSE(model.data(model.index(r, 0), Qt::ToolTipRole).isValid());
    const int weekend = model.find(QStringLiteral("we2024/03/02"));
    ASSERT_GE(weekend, 0);
    EXPECT_FALSE(model.data(model.index(weekend, 3), Qt::ToolTipRole).isValid());
}

} // namespace
