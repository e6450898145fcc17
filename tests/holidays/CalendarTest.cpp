// SPDX-License-Identifier: GPL-3.0-or-later
#include "holidays/HolidayFile.h"
#include "holidays/clsHolidays.h"
#include "ScriptedUi.h"

#include <gtest/gtest.h>

namespace hf {
namespace {

// Builds a holiday on a fixed day and month. The tests below show the calendar placing it in the
// year given to InitFromDefinitions, not in 2000. vng defaults to "G", the only value that gives
// factor 1.0 in these tests.
HolidayDefinition fixed(const char* name, int day, int month, const char* vng = "G") {
    HolidayDefinition d;
    d.name = QString::fromUtf8(name);
    d.fixDate = QDate(2000, month, day);
    d.vng = QString::fromLatin1(vng);
    return d;
}

// Builds a rule-based definition. code is the rule number as the parser produces it (4 Ascension,
// 5 Whit Monday, 17 numbered weekday). The anchor date, subAdd and system flag are passed through
// unchanged.
HolidayDefinition rule(const char* name, int code, QDate fix = {}, int subAdd = 0, std::optional<bool> system = {}) {
    HolidayDefinition d;
    d.name = QString::fromUtf8(name);
    d.refferenz = code;
    d.fixDate = fix;
    d.subAdd = subAdd;
    d.system = system;
    d.vng = QStringLiteral("G");
    return d;
}

// Saturday 25 moves to the first free weekday, Monday 27. Boxing Day on Sunday then finds 27 taken
// and gets Tuesday 28. Both entries keep their list order and carry the "Substitude " prefix, and
// the original Saturday is no longer a holiday.
TEST(Calendar, UkChristmas2004MovesToTheNextFreeWeekdays) {
    // December 2004: Sat 25, Sun 26, Mon 27, Tue 28. The 25th is read first.
    clsHolidays cal;
    cal.InitFromDefinitions(QStringLiteral("United Kingdom"), QStringLiteral("England"), 5, 2004,
                            {fixed("Christmas Day", 25, 12), fixed("Boxing Day", 26, 12)}, {});
    ASSERT_EQ(cal.Holidays().size(), 2);
    EXPECT_EQ(cal.Holidays()[0].Day(), QDate(2004, 12, 27));
    EXPECT_EQ(cal.Holidays()[0].Desc(), QStringLiteral("Substitude Christmas Day"));
    EXPECT_EQ(cal.Holidays()[1].Day(), QDate(2004, 12, 28));
    EXPECT_EQ(cal.Holidays()[1].Desc(), QStringLiteral("Substitude Boxing Day"));
    EXPECT_FALSE(cal.IsHoliday(QDate(2004, 12, 25)));
}

// Lowercase or a trailing space disables the move, so the country must match exactly. The
// description then stays unprefixed.
TEST(Calendar, SubstituteRuleOnlyForTheUnitedKingdomSpelledExactly) {
    for (const char* country : {"Deutschland", "united kingdom", "United Kingdom "}) {
        clsHolidays cal;
        cal.InitFromDefinitions(QString::fromUtf8(country), QStringLiteral("-"), 1, 2004,
                                {fixed("Christmas Day", 25, 12)}, {});
        EXPECT_TRUE(cal.IsHoliday(QDate(2004, 12, 25))) << country;
        EXPECT_EQ(cal.GetHoliday(QDate(2004, 12, 25))->Desc(), QStringLiteral("Christmas Day"));
    }
    // Weekday holidays stay in the United Kingdom too (Christmas 2003 was a Thursday).
    clsHolidays uk;
    uk.InitFromDefinitions(QStringLiteral("United Kingdom"), QStringLiteral("-"), 1, 2003,
                           {fixed("Christmas Day", 25, 12)}, {});
    EXPECT_EQ(uk.Holidays()[0].Day(), QDate(2003, 12, 25));
    EXPECT_EQ(uk.Holidays()[0].Desc(), QStringLiteral("Christmas Day"));
}

// Code 17 with anchor 1 December, subAdd 1 and system true yields the last Monday, 27 December
// 2004. The row read after it must still be placed in 2004, not 2005, and Year() stays 2004.
TEST(Calendar, LastMondayOfDecemberLeavesTheYearOfLaterRowsAlone) {
    clsHolidays cal;
    cal.InitFromDefinitions(QStringLiteral("X"), QStringLiteral("-"), 1, 2004,
                            {rule("Letzter Montag", 17, QDate(2000, 12, 1), 1, true), fixed("Neujahr", 1, 1)}, {});
    EXPECT_TRUE(cal.IsHoliday(QDate(2004, 12, 27)));
    EXPECT_TRUE(cal.IsHoliday(QDate(2004, 1, 1)));
    EXPECT_FALSE(cal.IsHoliday(QDate(2005, 1, 1)));
    EXPECT_EQ(cal.Year(), 2004);
}

TEST(Calendar, StateHolidayReplacesTheCountryHolidayOfThatDay) {
    // ScriptedUi collects the messages the calendar shows, so an empty list means no message
    // appeared.
    test::ScriptedUi ui;
    clsHolidays cal;
    // Arguments are country, state, id, year, country rows, then state rows. Here the state row
    // falls on the same day as a country row.
    cal.InitFromDefinitions(QStringLiteral("X"), QStringLiteral("Y"), 2, 2004,
                            {fixed("Neujahr", 1, 1), fixed("Feiertag", 3, 10), fixed("Silvester", 31, 12, "N")},
                            {fixed("Landesfeiertag", 3, 10, "N")});
    // The state row wins for 3 October: its name and its "N" factor of 0.5 replace the country
    // row. The list keeps three entries, with the replacement at the end.
    const auto h = cal.GetHoliday(QDate(2004, 10, 3));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->Desc(), QStringLiteral("Landesfeiertag"));
    EXPECT_EQ(h->HolidayFactor(), 0.5);
    EXPECT_EQ(cal.Holidays().last().Desc(), QStringLiteral("Landesfeiertag"));   // moved to the end
    EXPECT_EQ(cal.Holidays().size(), 3);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST(Calendar, SecondCountryHolidayOnADayIsSkippedQuietly) {
    // Ascension fell on 1 May 2008: a legitimate coincidence, not an error to show.
    test::ScriptedUi ui;
    clsHolidays cal;
    cal.InitFromDefinitions(QStringLiteral("X"), QStringLiteral("-"), 1, 2008,
                            {fixed("Tag der Arbeit", 1, 5), rule("Himmelfahrt", 4), fixed("Neujahr", 1, 1)}, {});
    // Only the first row read for 1 May 2008 is kept. Ascension on the same day is dropped without
    // a message, and later rows such as Neujahr still load.
    ASSERT_EQ(cal.Holidays().size(), 2);
    EXPECT_EQ(cal.GetHoliday(QDate(2008, 5, 1))->Desc(), QStringLiteral("Tag der Arbeit"));
    EXPECT_TRUE(cal.IsHoliday(QDate(2008, 1, 1)));
    EXPECT_TRUE(ui.messages.isEmpty());
}

// A row with an invalid date still makes an entry. Exactly one message is shown, loading continues
// with the next row, and an invalid QDate must not count as a holiday.
TEST(Calendar, RowWithoutDateGivesAHolidayWithoutDayAndAMessage) {
    test::ScriptedUi ui;
    HolidayDefinition broken = fixed("Kaputt", 1, 1);
    broken.fixDate = QDate();
    clsHolidays cal;
    cal.InitFromDefinitions(QStringLiteral("X"), QStringLiteral("-"), 1, 2004, {broken, fixed("Neujahr", 1, 1)}, {});
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(cal.IsHoliday(QDate(2004, 1, 1)));
    EXPECT_FALSE(cal.IsHoliday(QDate()));
}

TEST(Calendar, LookupsAndMonthFilters) {
    // May 2004: Sat 1 (Tag der Arbeit), Thu 20 (Himmelfahrt), Mon 31 (Pfingstmontag),
    // Sat 15 (an invented half holiday).
    clsHolidays cal;
    cal.InitFromDefinitions(QStringLiteral("X"), QStringLiteral("-"), 1, 2004,
                            {fixed("Tag der Arbeit", 1, 5), rule("Himmelfahrt", 4), rule("Pfingstmontag", 5),
                             fixed("Halber Tag", 15, 5, "N"), fixed("Einheit", 3, 10, "g")},
                            {});
    // Joins descriptions in list order, which follows definition order, so each expectation also
    // checks the ordering.
    const auto names = [](const QList<clsHolyday>& list) {
        QStringList n;
        for (const clsHolyday& h : list)
            n << h.Desc();
        return n.join(QLatin1Char(','));
    };
    EXPECT_EQ(names(cal.HolidaysInMonth(5)), QStringLiteral("Tag der Arbeit,Himmelfahrt,Pfingstmontag,Halber Tag"));
    // The NoWeekends filter drops Saturday 1 and Saturday 15.
    EXPECT_EQ(names(cal.HolidaysInMonth_NoWeekends(5)), QStringLiteral("Himmelfahrt,Pfingstmontag"));
    // The Until variants take the day first, then the month, and include that day: 15 keeps Halber
    // Tag on the 15th.
    EXPECT_EQ(names(cal.HolidaysInMonthUntil(15, 5)), QStringLiteral("Tag der Arbeit,Halber Tag"));
    EXPECT_EQ(names(cal.HolidaysInMonthUntil_NoWeekends(20, 5)), QStringLiteral("Himmelfahrt"));
    // No definition falls in April, so the list is empty rather than an error.
    EXPECT_TRUE(cal.HolidaysInMonth(4).isEmpty());

    // A QDateTime matches only at midnight.
    EXPECT_TRUE(cal.IsHoliday(QDateTime(QDate(2004, 10, 3), QTime(0, 0))));
    EXPECT_FALSE(cal.IsHoliday(QDateTime(QDate(2004, 10, 3), QTime(10, 0))));   // whole days only
    // vng is compared case-sensitively: only "G" gave 1.0 here, while "N" and "g" both gave 0.5.
    EXPECT_EQ(cal.GetHoliday(QDate(2004, 10, 3))->HolidayFactor(), 0.5);        // "g" is not "G"
    EXPECT_EQ(cal.GetHoliday(QDate(2004, 5, 20))->HolidayFactor(), 1.0);
    EXPECT_EQ(cal.GetHoliday(QDate(2004, 5, 15))->HolidayFactor(), 0.5);
    // A weekday with no holiday gives an empty optional, not a holiday with factor 0.
    EXPECT_FALSE(cal.GetHoliday(QDate(2004, 5, 21)).has_value());
}

} // namespace
} // namespace hf
