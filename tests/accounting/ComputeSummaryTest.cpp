// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounting/SummaryMath.h"

#include <gtest/gtest.h>

using namespace hf;

namespace {
SummaryRules Rules(double hours, int days, int vacation = 30, double drive = 0) {
    SummaryRules r;
    r.hoursInWeek = hours;
    r.daysInWeek = days;
    r.holiday = vacation;
    r.driveTimeSetting = drive;
    return r;
}
} // namespace

TEST(ComputeSummary, MayWithHolidays) {
    // May 2004: 21 weekdays, full holidays on 20 and 31 May leave 19; 160 hours worked.
    SummaryInputs in;
    in.month.work = 160;
    in.month.pause = 9.5;
    in.yearToMonth = in.month;
    in.hasEntries = true;
    in.firstEntry = QDate(2004, 5, 3);
    const SummaryResults r = ComputeSummary(Rules(40, 5), in, 5, 2004, 19, 0, false, 0);
    EXPECT_DOUBLE_EQ(r.overHours, 8);
    EXPECT_DOUBLE_EQ(r.overHoursCurrent, 8);   // not the current month
    EXPECT_DOUBLE_EQ(r.workTimeInMonth, 160);
    EXPECT_DOUBLE_EQ(r.pauseInMonth, 9.5);
}

TEST(ComputeSummary, VacationAndSickDaysFollowTheWorkingDay) {
    // 40 hours on 4 days: a 10-hour vacation entry is one day, 20 hours of sickness two.
    SummaryInputs in;
    in.month.vacation = 10;
    in.month.sick = 20;
    in.yearToMonth.vacation = 30;
    in.yearToMonth.sick = 20;
    in.hasEntries = true;
    in.firstEntry = QDate(2004, 1, 5);
    in.restUrlaub = 5;
    in.krank = 4;
    const SummaryResults r = ComputeSummary(Rules(40, 4), in, 3, 2004, 23, 0, false, 0);
    EXPECT_DOUBLE_EQ(r.holidayInMonth, 1);
    EXPECT_DOUBLE_EQ(r.holidayUntilNow, 3);
    EXPECT_DOUBLE_EQ(r.holidayRestUntilNow, 5 - 3);   // year of the first entry: opening rest
    EXPECT_DOUBLE_EQ(r.sickInMonth, 2);
    EXPECT_DOUBLE_EQ(r.sickInYear, 2 + 4);            // opening sick days in the first year
    // A later year adds the annual entitlement to December's rest, without the opening figures.
    const SummaryResults later = ComputeSummary(Rules(40, 4), in, 3, 2005, 23, 0, false, -1);
    EXPECT_DOUBLE_EQ(later.holidayRestUntilNow, 30 - 3 - 1);
    EXPECT_DOUBLE_EQ(later.sickInYear, 2);
}

TEST(ComputeSummary, CurrentMonthUpToToday) {
    // The current month: 5 working days up to today, 44 hours worked of them, 2 hours of
    // drive time credited at 50 %, 8 hours taken off against overtime by today.
    SummaryInputs in;
    in.month.work = 60;
    in.month.takenOver = 8;
    in.untilToday.work = 44;
    in.untilToday.drive = 2;
    in.untilToday.takenOver = 8;
    const SummaryResults r = ComputeSummary(Rules(40, 5, 30, 50), in, 6, 2004, 22, 6, true, 0);
    EXPECT_DOUBLE_EQ(r.workTimeInMonthCurrent, 45);
    EXPECT_DOUBLE_EQ(r.spareTimeInMonthCurrent, 8);
    EXPECT_DOUBLE_EQ(r.takeOverHoursInMonthCurrent, 8);
    EXPECT_DOUBLE_EQ(r.overHoursCurrent, 45 + 8 - 48 - 8);
    EXPECT_DOUBLE_EQ(r.overHours, 60 + 8 - 176 - 8);
    // Any other month reads its own figures.
    const SummaryResults other = ComputeSummary(Rules(40, 5, 30, 50), in, 6, 2004, 22, 6, false, 0);
    EXPECT_DOUBLE_EQ(other.overHoursCurrent, other.overHours);
    EXPECT_DOUBLE_EQ(other.takeOverHoursInMonthCurrent, 8);
    // ... its work and spare time too, not today's month's sums (April carried March's).
    EXPECT_DOUBLE_EQ(other.workTimeInMonthCurrent, other.workTimeInMonth);
    EXPECT_DOUBLE_EQ(other.spareTimeInMonthCurrent, other.spareTimeInMonth);
}

TEST(ComputeSummary, WeekWithoutHoursDoesNotDivideByZero) {
    SummaryInputs in;
    in.month.vacation = 8;
    in.yearToMonth.vacation = 8;
    const SummaryResults r = ComputeSummary(Rules(0, 5), in, 2, 2004, 20, 0, false, 0);
    EXPECT_DOUBLE_EQ(r.holidayInMonth, 1);   // counted at 40 hours on 5 days
    EXPECT_DOUBLE_EQ(r.overHours, 8);        // no hours a week: no target
}

// A stored month whose rules held for neither neighbour, while the neighbours agree.
TEST(StrayRuleMonths, OnlyAStoredMonthBetweenAgreeingNeighbours) {
    SummaryRules capped = Rules(40, 5);
    capped.maximumOvertime = 10;
    capped.overtimeKey = QLatin1Char('C');
    const SummaryRules plain = Rules(40, 5);
    const SummaryRules shorter = Rules(38.5, 5);
    struct Case {
        const char* name;
        std::vector<SummaryRules> rules;
        std::vector<bool> stored;
        std::vector<std::size_t> expected;
    };
    const Case cases[] = {
        {"December without the cap", {capped, plain, capped}, {false, true, false}, {1}},
        {"the same month not stored", {capped, plain, capped}, {false, false, false}, {}},
        {"a change that lasts", {plain, plain, capped, capped}, {true, true, true, false}, {}},
        {"neighbours disagree", {plain, shorter, capped}, {true, true, true}, {}},
        {"at either end", {plain, capped}, {true, true}, {}},
        {"two of them", {capped, plain, capped, capped, plain, capped}, {false, true, true, false, true, false}, {1, 4}},
        {"hours to the second", {Rules(40.00000001, 5), plain, plain}, {true, true, true}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrayRuleMonths(c.rules, c.stored), c.expected) << c.name;
}
