// SPDX-License-Identifier: GPL-3.0-or-later
// The entry editor's decisions on plain values: proposals, series days, checks, rights.
#include "timesheet/entries/EntryCommandHost.h"
#include "timesheet/entries/EntryRules.h"

#include <gtest/gtest.h>
#include <QLocale>

using namespace hf::timesheet;

namespace {

// A comma locale and a point locale for the decimal-hour tests.
const QLocale de(QLocale::German, QLocale::Germany);
const QLocale en(QLocale::English, QLocale::UnitedStates);
const QString kUe = QStringLiteral("\u00dc");

// The at() helper builds local date-times. The hours() helper turns decimal hours into whole
// seconds, truncating, so hours(15.7) is 56520.
QDateTime at(int y, int m, int d, int h, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }
qint64 hours(double h) { return qint64(h * 3600); }

} // namespace

// March 2024:  Mo Tu We Th Fr Sa Su
//                           1  2  3
//               4  5  6  7  8  9 10
//              11 12 ...          ... 29 (Good Friday) 30 31
TEST(Proposal, WhereANewEntryStarts) {
    // Arguments are year, month, the month's last end, the hours recorded that day, and the
    // target. An invalid end, or one in year 1111, means no entry. Below the target the entry
    // starts at the last end; at the target it starts on the next weekday at 08:00. Since 7.996
    // counts as full and 7.99 does not, the cut-off lies between them.
    struct Case {
        const char* name;
        QDateTime lastEnd;
        double recorded;
        QDateTime expected;
    } cases[] = {
        {"no entry in the month: the 1st at 08:00", QDateTime(), 0, at(2024, 3, 1, 8)},
        {"no entry, as the profile says it", QDateTime(QDate(1111, 11, 11), QTime(0, 0)), 0, at(2024, 3, 1, 8)},
        {"4 of 8 hours: right after the last entry", at(2024, 3, 8, 12), 4, at(2024, 3, 8, 12)},
        {"8 of 8 hours on a Friday: Monday 08:00", at(2024, 3, 8, 16), 8, at(2024, 3, 11, 8)},
        {"8 of 8 hours on a Wednesday: Thursday", at(2024, 3, 6, 16), 8, at(2024, 3, 7, 8)},
        {"more than the target counts as full", at(2024, 3, 6, 18), 10, at(2024, 3, 7, 8)},
        {"7.996 hours round to a full day", at(2024, 3, 6, 16), 7.996, at(2024, 3, 7, 8)},
        {"7.99 hours are not full", at(2024, 3, 6, 15, 59), 7.99, at(2024, 3, 6, 15, 59)},
        {"a Saturday's full day goes to Monday", at(2024, 3, 9, 16), 8, at(2024, 3, 11, 8)},
        {"the last Friday of the month goes into the next", at(2024, 3, 29, 16), 8, at(2024, 4, 1, 8)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposeNewEntryStart(2024, 3, c.lastEnd, c.recorded, 8.0), c.expected) << c.name;
}

// The end is the start plus what is left of the target (target minus recorded), never before the
// start and never past 23:59:59; 7.7 hours from 08:00 is 15:42. DailyTarget divides weekly hours
// by days and gives 0 for zero days.
TEST(Proposal, EndFillsTheDaysTarget) {
    struct Case {
        const char* name;
        QTime start;
        double target, recorded;
        QTime expected;
    } cases[] = {
        {"after 4 of 8 hours at 12:00", QTime(12, 0), 8, 4, QTime(16, 0)},
        {"an empty day", QTime(8, 0), 8, 0, QTime(16, 0)},
        {"38.5 hours in 5 days", QTime(8, 0), 7.7, 0, QTime(15, 42)},
        {"the target reached: no length", QTime(8, 0), 8, 10, QTime(8, 0)},
        {"never past the day", QTime(20, 0), 8, 0, QTime(23, 59, 59)},
        {"no rules", QTime(8, 0), 0, 0, QTime(8, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposedEnd(c.start, c.target, c.recorded), c.expected) << c.name;
    EXPECT_DOUBLE_EQ(DailyTarget(40, 5), 8);
    EXPECT_DOUBLE_EQ(DailyTarget(40, 0), 0);
}

// May 2024:  Fr 17, Sa 18, Su 19, Mo 20 (Whit Monday), Tu 21.
TEST(Series, DaysSkipWeekendsAndHolidays) {
    // The holiday set holds only 20 May; the table's cases differ only in whether they pass it.
    const QSet<QDate> whitMonday{QDate(2024, 5, 20)};
    struct Case {
        const char* name;
        QDate from, to;
        QSet<QDate> holidays;
        QList<QDate> expected;
    } cases[] = {
        {"Friday to Tuesday over a Monday holiday", QDate(2024, 5, 17), QDate(2024, 5, 21), whitMonday,
         {QDate(2024, 5, 17), QDate(2024, 5, 21)}},
        {"the same without the holiday", QDate(2024, 5, 17), QDate(2024, 5, 21), {},
         {QDate(2024, 5, 17), QDate(2024, 5, 20), QDate(2024, 5, 21)}},
        {"one day", QDate(2024, 5, 21), QDate(2024, 5, 21), {}, {QDate(2024, 5, 21)}},
        {"a weekend only", QDate(2024, 5, 18), QDate(2024, 5, 19), {}, {}},
        {"a holiday only", QDate(2024, 5, 20), QDate(2024, 5, 20), whitMonday, {}},
        {"end before start", QDate(2024, 5, 21), QDate(2024, 5, 17), {}, {}},
        {"over a month's end", QDate(2024, 5, 31), QDate(2024, 6, 3), {}, {QDate(2024, 5, 31), QDate(2024, 6, 3)}},
    };
    // SeriesDays lists from..to inclusive, without Saturdays, Sundays or given holidays, and is
    // empty when the end is before the start. MonthsOf gives the first of each month touched,
    // including across a year end.
    for (const Case& c : cases)
        EXPECT_EQ(SeriesDays(c.from, c.to, c.holidays), c.expected) << c.name;
    EXPECT_EQ(MonthsOf(QDate(2024, 1, 30), QDate(2024, 3, 2)),
              (QList<QDate>{QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 3, 1)}));
    EXPECT_EQ(MonthsOf(QDate(2024, 12, 30), QDate(2025, 1, 2)), (QList<QDate>{QDate(2024, 12, 1), QDate(2025, 1, 1)}));
}

TEST(Checks, AtOk) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double from, to;
        QString kind;
        double day;
        EntryCheck expected;
    } cases[] = {
        {"end before start", 10, 9, {}, 8, EntryCheck::EndBeforeStart},
        {"end equals start", 9, 9, {}, 8, EntryCheck::EndEqualsStart},
        {"work of 10 hours", 8, 18, {}, 8, EntryCheck::Ok},
        {"sick 10 hours against 8", 8, 18, QStringLiteral("K"), 8, EntryCheck::SpecialTooLong},
        {"sick exactly a day", 8, 16, QStringLiteral("K"), 8, EntryCheck::Ok},
        {"vacation 9 hours", 8, 17, QStringLiteral("U"), 8, EntryCheck::SpecialTooLong},
        {"overtime off 8.5 hours", 8, 16.5, kUe, 8, EntryCheck::SpecialTooLong},
        {"drive time of 10 hours", 8, 18, QStringLiteral("F"), 8, EntryCheck::Ok},
        {"company holiday of 10 hours", 8, 18, QStringLiteral("B"), 8, EntryCheck::Ok},
        {"sick without working days in the rules", 8, 18, QStringLiteral("K"), inf, EntryCheck::Ok},
        {"7.7-hour day: 7:42 fits", 8, 15.7, QStringLiteral("U"), 7.7, EntryCheck::Ok},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckEntry(hours(c.from), hours(c.to), c.kind, c.day), c.expected) << c.name;
    // CappedPause(pause, start, end) gives the pause cut to end minus start: 2 hours on 8–9 gives
    // 1 hour.
    EXPECT_EQ(CappedPause(hours(2), hours(8), hours(9)), hours(1)) << "2 hours of pause on 1 hour";
    EXPECT_EQ(CappedPause(hours(0.5), hours(8), hours(9)), hours(0.5));
}

// Output has two decimals with the locale's separator. The German locale also reads a point,
// surrounding blanks are trimmed, and 24, negatives, words and empty text are refused; "23,99" is
// 23.99 × 3600 = 86364 seconds.
TEST(TimeValues, DecimalHoursInTheLocalesForm) {
    EXPECT_EQ(DecimalHoursText(hours(8.5), de), QStringLiteral("8,50"));
    EXPECT_EQ(DecimalHoursText(hours(8.5), en), QStringLiteral("8.50"));
    EXPECT_EQ(DecimalHoursText(0, de), QStringLiteral("0,00"));
    struct Case {
        const char* text;
        QLocale locale;
        std::optional<qint64> expected;
    } cases[] = {
        {"8,5", de, hours(8.5)},       {"8.25", de, hours(8.25)},   {"8.5", en, hours(8.5)},
        {" 12 ", de, hours(12)},       {"0", de, 0},                {"acht", de, std::nullopt},
        {"24", de, std::nullopt},      {"-1", de, std::nullopt},    {"", de, std::nullopt},
        {"23,99", de, qint64(86364)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDecimalHours(QString::fromUtf8(c.text), c.locale), c.expected) << c.text;
}

// A blank gives no value, so the caller keeps its pause. Decimal text with "h", with or without a
// space, and clock text with or without seconds are read; any other text counts as zero, not as no
// value.
TEST(TimeValues, PauseOfARow) {
    EXPECT_EQ(PauseFromRowText(QStringLiteral(" "), de), std::nullopt) << "blank: the editor keeps its pause";
    EXPECT_EQ(PauseFromRowText(QStringLiteral("1,50 h"), de), hours(1.5));
    EXPECT_EQ(PauseFromRowText(QStringLiteral("0.75h"), en), hours(0.75));
    EXPECT_EQ(PauseFromRowText(QStringLiteral("00:30"), de), hours(0.5));
    EXPECT_EQ(PauseFromRowText(QStringLiteral("0:45:00"), de), hours(0.75));
    EXPECT_EQ(PauseFromRowText(QStringLiteral("Mittag"), de), 0);
    EXPECT_EQ(PauseTimeText(hours(1.5)), QStringLiteral("01:30:00"));
}

TEST(RowKind, AsTheListShowsTheRow) {
    // The pause is given as a fraction of a day, as the row stores it: 60 minutes is 60/1440.
    auto row = [](const QString& kind, int minutes, int pauseMinutes = 0) {
        WorkListRow r;
        r.key = QStringLiteral("id1");
        r.tag = 1;
        r.kind = kind;
        r.start = at(2024, 3, 5, 8);
        r.end = r.start.addSecs(minutes * 60);
        r.pause = pauseMinutes / (24.0 * 60);
        return r;
    };
    struct Case {
        const char* name;
        WorkListRow row;
        bool employee, clock;
        QString expected;
    } cases[] = {
        {"drive of 2 hours", row(QStringLiteral("F"), 120), true, false, QStringLiteral("F")},
        {"drive of no length opens as work", row(QStringLiteral("F"), 0), true, false, QString()},
        {"drive eaten by its pause", row(QStringLiteral("F"), 60, 60), true, false, QString()},
        {"vacation", row(QStringLiteral("U"), 480), true, true, QStringLiteral("U")},
        {"sick", row(QStringLiteral("K"), 480), false, false, QStringLiteral("K")},
        {"overtime off of an employee", row(kUe, 240), true, false, kUe},
        {"overtime off has no column for the self-employed", row(kUe, 240), false, false, QString()},
        {"holiday by its colour, whatever its length", row(QStringLiteral("B"), 0), true, false,
         QStringLiteral("B")},
        {"work", row(QString(), 480), true, false, QString()},
    };
    // Drive time of no length, or eaten by its pause, opens as plain work; "B" is kept whatever
    // its length; kUe is kept only for employees.
    for (const Case& c : cases)
        EXPECT_EQ(KindOfRow(c.row, c.employee, c.clock), c.expected) << c.name;
    // Half a minute: "00:00" in clock units, "0,01 h" in decimal ones.
    WorkListRow half = row(QStringLiteral("F"), 0);
    half.end = half.start.addSecs(30);
    EXPECT_EQ(KindOfRow(half, true, true), QString());
    EXPECT_EQ(KindOfRow(half, true, false), QStringLiteral("F"));
}

// Level 0 or below stores nothing. Level 1 may store a new special entry or change one that stays
// special, and may keep working time only with unchanged times and kind; project and pause are not
// part of EntryValues. Levels 2 and 3 may store anything.
TEST(Rights, WhatALevelMayStore) {
    const EntryValues work{at(2024, 3, 5, 8), at(2024, 3, 5, 16), QString()};
    const EntryValues moved{at(2024, 3, 5, 9), at(2024, 3, 5, 16), QString()};
    const EntryValues vacation{at(2024, 3, 5, 8), at(2024, 3, 5, 16), QStringLiteral("U")};
    struct Case {
        const char* name;
        int level;
        std::optional<EntryValues> original;
        EntryValues edited;
        bool expected;
    } cases[] = {
        {"view only stores nothing", 0, std::nullopt, vacation, false},
        {"no rights store nothing", -1, std::nullopt, vacation, false},
        {"edit right: a new vacation entry", 1, std::nullopt, vacation, true},
        {"edit right: no new working time", 1, std::nullopt, work, false},
        {"edit right: work with project or pause changed", 1, work, work, true},
        {"edit right: work moved", 1, work, moved, false},
        {"edit right: work turned into vacation", 1, work, vacation, false},
        {"edit right: vacation changed", 1, vacation, vacation, true},
        {"edit right: vacation turned into work", 1, vacation, work, false},
        {"full right: anything", 2, work, moved, true},
        {"admin: a new working time", 3, std::nullopt, work, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MayStore(c.level, c.original, c.edited), c.expected) << c.name;
    // Working time, shown in rows as " ", is locked at level 1, but special kinds and level 2 are
    // not; creating needs level 1, deleting needs level 2, and recording work time is refused at
    // level 1 and allowed at level 3.
    EXPECT_TRUE(LockedForLevel(1, QStringLiteral(" ")));
    EXPECT_FALSE(LockedForLevel(1, QStringLiteral("U")));
    EXPECT_FALSE(LockedForLevel(2, QString()));
    EXPECT_FALSE(MayCreateEntries(0));
    EXPECT_TRUE(MayCreateEntries(1));
    EXPECT_FALSE(MayDeleteEntries(1));
    EXPECT_TRUE(MayDeleteEntries(2));
    EXPECT_FALSE(MayRecordWorkTime(1));
    EXPECT_TRUE(MayRecordWorkTime(3));
}
