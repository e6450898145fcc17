// SPDX-License-Identifier: GPL-3.0-or-later
#include "SummaryMath.h"

#include <cmath>

namespace hf {

bool SameRules(const SummaryRules& a, const SummaryRules& b) {
    // The tolerance of 1e-7 hours is about 0.36 ms, far below the second the accounting counts in.
    const auto same = [](double x, double y) { return std::abs(x - y) < 1e-7; };
    return same(a.hoursInWeek, b.hoursInWeek) && a.daysInWeek == b.daysInWeek && a.holiday == b.holiday
           && same(a.driveTimeSetting, b.driveTimeSetting) && a.bundesland == b.bundesland
           && same(a.maximumOvertime, b.maximumOvertime) && a.overtimeKey == b.overtimeKey;
}

std::vector<std::size_t> StrayRuleMonths(const std::vector<SummaryRules>& rules, const std::vector<bool>& stored) {
    std::vector<std::size_t> stray;
    // The first and last months are never reported, because they lack a neighbour. A position past
    // the end of `stored` counts as unstored. For example, rules A B A with the middle month
    // stored gives position 1, while A A B gives nothing.
    for (std::size_t i = 1; i + 1 < rules.size(); ++i)
        if (i < stored.size() && stored[i] && SameRules(rules[i - 1], rules[i + 1]) && !SameRules(rules[i], rules[i - 1]))
            stray.push_back(i);
    return stray;
}

SummaryResults ComputeSummary(const SummaryRules& rules, const SummaryInputs& in, int month, int year,
                              double workdays, double workdaysUntilToday, bool isCurrentMonth,
                              double previousDecemberRest) {
    (void)month;
    // The week rules turn hours into days for vacation and sickness.
    const WeekRules week{rules.hoursInWeek, double(rules.daysInWeek)};
    SummaryResults r;
    r.pauseInMonth = in.month.pause;
    r.takeOverHoursInMonth = in.month.takenOver;
    r.driveTimeInMonth = in.month.drive;
    r.spareTimeInMonth = in.month.spare();
    // "Up to today" is today's month's own figure; any other month reads its whole month,
    // never today's month's sums under its own name.
    r.spareTimeInMonthCurrent = isCurrentMonth ? in.untilToday.spare() : r.spareTimeInMonth;
    r.workTimeInMonthNetto = in.month.work;
    r.workTimeInMonth = CreditedWork(in.month, rules.driveTimeSetting);
    r.workTimeInMonthCurrent = isCurrentMonth ? CreditedWork(in.untilToday, rules.driveTimeSetting) : r.workTimeInMonth;

    // Opening balances count only in the year of the first entry.
    const bool firstYear = !in.hasEntries || in.firstEntry.year() >= year;
    r.holidayUntilNow = HoursToDays(in.yearToMonth.vacation, week);
    r.holidayRestUntilNow =
        HolidayRest(firstYear, in.restUrlaub, rules.holiday, r.holidayUntilNow, previousDecemberRest);
    r.sickInMonth = HoursToDays(in.month.sick, week);
    r.sickInYear = HoursToDays(in.yearToMonth.sick, week) + (firstYear ? in.krank : 0.0);

    r.takeOverHoursInMonthCurrent = isCurrentMonth ? in.untilToday.takenOver : in.month.takenOver;
    r.overHours = MonthOverHours(in.month, rules.driveTimeSetting, workdays, rules.hoursInWeek);
    // In today's month, overtime up to today is the credited work plus spare time, minus the
    // target for the working days so far, minus the hours taken over. Every other month repeats
    // its whole-month figure.
    r.overHoursCurrent = isCurrentMonth
        ? r.workTimeInMonthCurrent + r.spareTimeInMonthCurrent - TargetHours(workdaysUntilToday, rules.hoursInWeek) -
              r.takeOverHoursInMonthCurrent
        : r.overHours;
    r.holidayInMonth = HoursToDays(in.month.vacation, week);
    return r;
}

} // namespace hf
