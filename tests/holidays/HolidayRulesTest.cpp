// SPDX-License-Identifier: GPL-3.0-or-later
#include "holidays/HolidayRules.h"

#include <gtest/gtest.h>

namespace hf {
namespace {

// Easter Sunday by the anonymous Gregorian algorithm (Meeus/Jones/Butcher), a different
// method from the one under test; the two must agree on every year they both cover.
QDate MeeusEaster(int y) {
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(y, month, day);
}

TEST(Easter, EdgeCasesOfTheRule) {
    struct Case { int year; QDate easter; const char* why; };
    const Case cases[] = {
        {2000, QDate(2000, 4, 23), "leap century year"},
        {2004, QDate(2004, 4, 11), "worked example year"},
        {2008, QDate(2008, 3, 23), "early Easter"},
        {2011, QDate(2011, 4, 24), "late Easter"},
        {1981, QDate(1981, 4, 19), "26 April becomes 19 April"},
        {1954, QDate(1954, 4, 18), "25 April becomes 18 April (a = 28, e = 6, Y mod 19 > 10)"},
        {2049, QDate(2049, 4, 18), "25 April correction again"},
        {2076, QDate(2076, 4, 19), "26 April correction again"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EasterDay(c.year), c.easter) << c.year << ": " << c.why;
}

TEST(Easter, AgreesWithMeeusFrom1900To2099) {
    for (int y = 1900; y <= 2099; ++y)
        ASSERT_EQ(EasterDay(y), MeeusEaster(y)) << y;
}

TEST(Easter, MovableFeastsOf2004) {
    // Calendar 2004: Easter Sunday 11 April.
    EXPECT_EQ(GoodFriday(2004), QDate(2004, 4, 9));
    EXPECT_EQ(EasterMonday(2004), QDate(2004, 4, 12));
    EXPECT_EQ(Ascension(2004), QDate(2004, 5, 20));
    EXPECT_EQ(Pentecost(2004), QDate(2004, 5, 31));
    EXPECT_EQ(CorpusChristi(2004), QDate(2004, 6, 10));
    EXPECT_EQ(AshWednesday(2004), QDate(2004, 2, 25));
    EXPECT_EQ(ShroveTuesday(2004), QDate(2004, 2, 24));
}

TEST(Weekdays, NumbersRunFromSunday) {
    EXPECT_EQ(WeekdayNumber(QDate(2004, 12, 26)), 1);   // Sunday
    EXPECT_EQ(WeekdayNumber(QDate(2004, 12, 27)), 2);   // Monday
    EXPECT_EQ(WeekdayNumber(QDate(2004, 12, 25)), 7);   // Saturday
}

TEST(Weekdays, NextAndPrevious) {
    // December 2004:  Mo Tu We Th Fr Sa Su
    //                        1  2  3  4  5
    //                  6  7  8  9 10 11 12
    const QDate wed(2004, 12, 1);
    EXPECT_EQ(NextWeekday(wed, 4), wed);                          // already a Wednesday
    EXPECT_EQ(NextWeekday(wed, 3), QDate(2004, 12, 7));           // next Tuesday
    EXPECT_EQ(NextWeekday(wed, 1), QDate(2004, 12, 5));           // next Sunday
    EXPECT_EQ(PreviousWeekday(wed, 4), wed);
    EXPECT_EQ(PreviousWeekday(wed, 5), QDate(2004, 11, 25));      // previous Thursday
    EXPECT_EQ(PreviousWeekday(QDate(2004, 12, 12), 2), QDate(2004, 12, 6));
}

TEST(Weekdays, NumberedWeekday) {
    struct Case { int weekday, n, month, year; bool fromEnd; QDate expected; };
    const Case cases[] = {
        {2, 1, 12, 2004, true, QDate(2004, 12, 27)},    // last Monday of December 2004
        {2, 1, 12, 2021, true, QDate(2021, 12, 27)},
        {2, 1, 5, 2020, false, QDate(2020, 5, 4)},      // first Monday of May
        {2, 1, 5, 2020, true, QDate(2020, 5, 25)},      // last Monday of May
        {2, 2, 5, 2020, true, QDate(2020, 5, 18)},      // second to last
        {5, 4, 11, 2020, false, QDate(2020, 11, 26)},   // fourth Thursday of November
        {2, 1, 3, 2021, false, QDate(2021, 3, 1)},      // the first of the month itself
        {1, 1, 2, 2020, true, QDate(2020, 2, 23)},      // leap February, from its 29th
        {7, 5, 2, 2020, false, QDate(2020, 2, 29)},     // fifth Saturday
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberedWeekday(c.weekday, c.n, c.month, c.year, c.fromEnd), c.expected)
            << c.weekday << "/" << c.n << "/" << c.month << "/" << c.year;
}

TEST(HolidayDate, RuleCodes) {
    const auto def = [](std::optional<int> code, int subAdd, QDate fix, std::optional<bool> system = {}) {
        HolidayDefinition d;
        d.name = QStringLiteral("x");
        d.refferenz = code;
        d.subAdd = subAdd;
        d.fixDate = fix;
        d.system = system;
        return d;
    };
    const QDate anyYear(1999, 11, 16);
    EXPECT_EQ(HolidayDate(def(1, 49, {}), 2004), QDate(2004, 5, 30));           // Whit Sunday via SubAdd
    EXPECT_EQ(HolidayDate(def(6, 0, {}), 2004), QDate(2004, 6, 10));
    EXPECT_EQ(HolidayDate(def(8, 0, {}), 2004), QDate(2004, 2, 24));
    // Codes 9-15: first day on or after 16 November with weekday code - 8 (12: Wednesday).
    EXPECT_EQ(HolidayDate(def(12, 0, anyYear), 2022), QDate(2022, 11, 16));    // 16th is a Wednesday
    EXPECT_EQ(HolidayDate(def(12, 0, anyYear), 2023), QDate(2023, 11, 22));
    EXPECT_EQ(HolidayDate(def(12, 1, anyYear), 2023), QDate(2023, 11, 23));    // SubAdd added
    // Codes 16-22: weekday code - 15; SubAdd is the occurrence; System counts from the end.
    EXPECT_EQ(HolidayDate(def(17, 1, QDate(1999, 12, 1), true), 2004), QDate(2004, 12, 27));
    EXPECT_EQ(HolidayDate(def(17, 1, QDate(1999, 12, 1), std::nullopt), 2004), QDate(2004, 12, 6));
    EXPECT_EQ(HolidayDate(def(std::nullopt, 0, QDate(1999, 10, 3)), 2004), QDate(2004, 10, 3));
    EXPECT_EQ(HolidayDate(def(99, 0, QDate(1999, 10, 3)), 2004), QDate(2004, 10, 3));  // unknown: fixed
    EXPECT_FALSE(HolidayDate(def(std::nullopt, 0, {}), 2004).isValid());                // no FixDate
    EXPECT_FALSE(HolidayDate(def(std::nullopt, 0, QDate(2000, 2, 29)), 2023).isValid()); // no 29 Feb
    EXPECT_EQ(HolidayDate(def(std::nullopt, 0, QDate(2000, 2, 29)), 2024), QDate(2024, 2, 29));
}

} // namespace
} // namespace hf
