#include "SummaryMath.h"

namespace hf {

SummaryResults ComputeSummary(const SummaryRules& rules, const SummaryInputs& in, int month, int year,
                              double workdays, double workdaysUntilToday, bool isCurrentMonth,
                              double previousDecemberRest) {
    (void)month;
    const WeekRules week{rules.hoursInWeek, double(rules.daysInWeek)};
    SummaryResults r;
    r.pauseInMonth = in.month.pause;
    r.takeOverHoursInMonth = in.month.takenOver;
    r.driveTimeInMonth = in.month.drive;
    r.spareTimeInMonth = in.month.spare();
    r.spareTimeInMonthCurrent = in.untilToday.spare();
    r.workTimeInMonthNetto = in.month.work;
    r.workTimeInMonth = CreditedWork(in.month, rules.driveTimeSetting);
    r.workTimeInMonthCurrent = CreditedWork(in.untilToday, rules.driveTimeSetting);

    // Opening balances count only in the year of the first entry.
    const bool firstYear = !in.hasEntries || in.firstEntry.year() >= year;
    r.holidayUntilNow = HoursToDays(in.yearToMonth.vacation, week);
    r.holidayRestUntilNow =
        HolidayRest(firstYear, in.restUrlaub, rules.holiday, r.holidayUntilNow, previousDecemberRest);
    r.sickInMonth = HoursToDays(in.month.sick, week);
    r.sickInYear = HoursToDays(in.yearToMonth.sick, week) + (firstYear ? in.krank : 0.0);

    r.takeOverHoursInMonthCurrent = isCurrentMonth ? in.untilToday.takenOver : in.month.takenOver;
    r.overHours = MonthOverHours(in.month, rules.driveTimeSetting, workdays, rules.hoursInWeek);
    r.overHoursCurrent = isCurrentMonth
        ? r.workTimeInMonthCurrent + r.spareTimeInMonthCurrent - TargetHours(workdaysUntilToday, rules.hoursInWeek) -
              r.takeOverHoursInMonthCurrent
        : r.overHours;
    r.holidayInMonth = HoursToDays(in.month.vacation, week);
    return r;
}

} // namespace hf
