// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounting/modAccounting.h"

#include <gtest/gtest.h>
#include <set>

using namespace hf;

namespace {

// Holidays as a set of (day, factor); everything else is a working day.
HolidayFactorFn Holidays(std::initializer_list<std::pair<QDate, double>> days) {
    std::map<QDate, double> m(days.begin(), days.end());
    return [m](const QDate& d) {
        auto it = m.find(d);
        return it == m.end() ? 0.0 : it->second;
    };
}

} // namespace

TEST(OvertimeKey, CodesAndStoredTexts) {
    EXPECT_EQ(OvertimeKeyFromCode('C'), QChar('C'));
    EXPECT_EQ(OvertimeKeyFromCode('P'), QChar('P'));
    EXPECT_EQ(OvertimeKeyFromCode('X'), QChar('-'));
    EXPECT_EQ(OvertimeKeyFromCode('c'), QChar('-'));   // setters take the exact code only
    EXPECT_EQ(OvertimeKeyFromText(QStringLiteral("p")), QChar('P'));
    EXPECT_EQ(OvertimeKeyFromText(QStringLiteral("c")), QChar('C'));
    EXPECT_EQ(OvertimeKeyFromText(QStringLiteral("x")), QChar('-'));
    EXPECT_EQ(OvertimeKeyFromText(QString()), QChar('-'));
}

TEST(CutOvertime, KeyAndCap) {
    struct Case { const char* name; double value; char key; double max; double expected; };
    const Case cases[] = {
        {"no cap keeps anything", 250, '-', 10, 250},
        {"C above the cap", 12.5, 'C', 10, 10},
        {"C at the cap", 10, 'C', 10, 10},
        {"C below the cap", 9.5, 'C', 10, 9.5},
        {"C never raises a negative value", -3, 'C', 10, -3},
        {"P caps like C", 12.5, 'P', 10, 10},
        {"stored lower case still caps", 12.5, 'c', 10, 10},
        {"cap 0 with key C cuts every surplus", 0.5, 'C', 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CutOvertime(c.value, QChar(c.key), c.max), c.expected) << c.name;
}

TEST(HoursAndDays, ConversionUsesTheWorkingDay) {
    // 40 hours on 4 days: a 10-hour vacation entry is one day.
    EXPECT_DOUBLE_EQ(HoursToDays(10, {40, 4}), 1.0);
    EXPECT_DOUBLE_EQ(DaysToHours(1, {40, 4}), 10.0);
    // 38.5 hours on 5 days: an 8-hour entry is 8 / 7.7 days.
    EXPECT_NEAR(HoursToDays(8, {38.5, 5}), 1.039, 0.001);
    // A week with a value <= 0 counts as 40 hours on 5 days.
    EXPECT_DOUBLE_EQ(HoursToDays(8, {0, 4}), 1.0);
    EXPECT_DOUBLE_EQ(HoursToDays(8, {40, 0}), 1.0);
    EXPECT_DOUBLE_EQ(DaysToHours(2, {-1, 3}), 16.0);
}

TEST(Workdays, MonthsAndHolidays) {
    //        May 2004
    //  Mo Tu We Th Fr Sa Su
    //                  1  2
    //   3  4  5  6  7  8  9
    //  10 11 12 13 14 15 16
    //  17 18 19 20 21 22 23      20 May: Ascension (full)
    //  24 25 26 27 28 29 30
    //  31                        31 May: Whit Monday (full)
    const QDate first(2004, 5, 1), last = LastDayOfMonth(5, 2004);
    EXPECT_EQ(last, QDate(2004, 5, 31));
    EXPECT_DOUBLE_EQ(CountWorkdays(first, last, {}), 21);
    const auto may = Holidays({{QDate(2004, 5, 20), 1.0}, {QDate(2004, 5, 31), 1.0}});
    EXPECT_DOUBLE_EQ(CountWorkdays(first, last, may), 19);
    EXPECT_DOUBLE_EQ(TargetHours(19, 40), 152);
    // A holiday on a Saturday (1 May 2004) changes nothing.
    EXPECT_DOUBLE_EQ(CountWorkdays(first, last, Holidays({{QDate(2004, 5, 1), 1.0}})), 21);
    // A half holiday on a Friday (24 December 2004) frees half a day: 4 hours at 40 a week.
    const QDate dec1(2004, 12, 1), dec31 = LastDayOfMonth(12, 2004);
    const double plain = CountWorkdays(dec1, dec31, {});
    const double half = CountWorkdays(dec1, dec31, Holidays({{QDate(2004, 12, 24), 0.5}}));
    EXPECT_DOUBLE_EQ(plain - half, 0.5);
    EXPECT_DOUBLE_EQ(TargetHours(plain, 40) - TargetHours(half, 40), 4);
    // The days per week play no part in the target.
    EXPECT_DOUBLE_EQ(TargetHours(1, 40), 8);
    // Ends of months, leap year included.
    EXPECT_EQ(LastDayOfMonth(2, 2004), QDate(2004, 2, 29));
    EXPECT_EQ(LastDayOfMonth(12, 2003), QDate(2003, 12, 31));
}

TEST(MonthOverHours, WorkSpareAndTimeOff) {
    // May 2004 at 40 hours a week, holidays on 20 and 31 May: 19 days, target 152.
    PeriodSums worked;
    worked.work = 160;
    EXPECT_DOUBLE_EQ(MonthOverHours(worked, 0, 19, 40), 8);

    // One day as 8 hours of 'Ü' instead of 8 hours of work: the day's target is met,
    // then the 8 hours leave the balance.
    PeriodSums timeOff;
    timeOff.work = 152;
    timeOff.takenOver = 8;
    EXPECT_DOUBLE_EQ(MonthOverHours(timeOff, 0, 19, 40), MonthOverHours(worked, 0, 19, 40) - 8);

    // Vacation, sickness and company days count like work.
    PeriodSums absent;
    absent.work = 128;
    absent.vacation = 8;
    absent.sick = 8;
    absent.company = 8;
    EXPECT_DOUBLE_EQ(absent.spare(), 24);
    EXPECT_DOUBLE_EQ(MonthOverHours(absent, 0, 19, 40), 0);

    // Drive time counts with its percentage: 2 hours at 50 % add one hour.
    PeriodSums drive;
    drive.work = 151;
    drive.drive = 2;
    EXPECT_DOUBLE_EQ(CreditedWork(drive, 50), 152);
    EXPECT_DOUBLE_EQ(MonthOverHours(drive, 50, 19, 40), 0);
    EXPECT_DOUBLE_EQ(MonthOverHours(drive, 0, 19, 40), -1);

    // No entries at all: minus the month's target.
    EXPECT_DOUBLE_EQ(MonthOverHours({}, 0, 19, 40), -152);
}

TEST(HolidayRest, CarriedAcrossYears) {
    // First entry in March 2003, opening rest 5, 30 days a year; 10 days taken in 2003,
    // 2 in January 2004.
    const double dec2003 = HolidayRest(true, 5, 30, 10, 0);
    EXPECT_DOUBLE_EQ(dec2003, -5);
    const double jan2004 = HolidayRest(false, 5, 30, 2, dec2003);
    EXPECT_DOUBLE_EQ(jan2004, 23);
    // The rest carries on without limit.
    EXPECT_DOUBLE_EQ(HolidayRest(false, 5, 30, 0, 40), 70);
}

TEST(OvertimeBalance, CapPerMonth) {
    const std::vector<MonthOvertime> three(3, MonthOvertime{8, QChar('C'), 10});
    struct Case { const char* name; std::size_t months; bool cutLast; double expected; };
    const Case cases[] = {
        {"first month", 1, true, 8},
        {"second month", 2, true, 10},
        {"third month", 3, true, 10},
        {"third month uncut", 3, false, 18},
        {"first month uncut", 1, false, 8},
    };
    for (const Case& c : cases) {
        const std::vector<MonthOvertime> m(three.begin(), three.begin() + long(c.months));
        EXPECT_DOUBLE_EQ(OvertimeBalance(0, m, c.cutLast), c.expected) << c.name;
    }
    // Each month applies its own key and cap; negative balances carry over in full.
    const std::vector<MonthOvertime> mixed{{12, QChar('-'), 0}, {-20, QChar('C'), 5}, {30, QChar('P'), 10}};
    EXPECT_DOUBLE_EQ(OvertimeBalance(2, {mixed[0]}, true), 14);
    EXPECT_DOUBLE_EQ(OvertimeBalance(2, {mixed[0], mixed[1]}, true), -6);
    EXPECT_DOUBLE_EQ(OvertimeBalance(2, mixed, true), 10);
    EXPECT_DOUBLE_EQ(OvertimeBalance(2, mixed, false), 24);
    // No months: the opening balance.
    EXPECT_DOUBLE_EQ(OvertimeBalance(7.5, {}, true), 7.5);
}

TEST(MonthIndex, RoundTrip) {
    for (int y : {1999, 2004}) {
        for (int m = 1; m <= 12; ++m) {
            const int i = MonthIndex(m, y);
            EXPECT_EQ(MonthOfIndex(i), m);
            EXPECT_EQ(YearOfIndex(i), y);
        }
    }
    EXPECT_EQ(MonthIndex(1, 2004) - MonthIndex(12, 2003), 1);
}
