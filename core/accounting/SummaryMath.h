// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "modAccounting.h"

#include <QChar>
#include <QDate>

#include <vector>

namespace hf {

// Working rules in force for one month.
struct SummaryRules {
    double hoursInWeek = 0;
    int daysInWeek = kDefaultDaysInWeek;
    int holiday = 0;               // vacation days per year
    double driveTimeSetting = 0;   // percentage of drive time credited as work
    int bundesland = 0;            // Laender.ID whose holidays apply
    double maximumOvertime = 0;
    QChar overtimeKey = QLatin1Char('-');
};

// Equal rules, numbers compared to well below a second (a server returns them through text).
bool SameRules(const SummaryRules& a, const SummaryRules& b);

// Positions of stored months whose rules differ from both neighbours while the neighbours
// agree with each other: a month frozen with a profile that held for no other month.
// `rules` are consecutive months; `stored` says which of them have a row.
std::vector<std::size_t> StrayRuleMonths(const std::vector<SummaryRules>& rules, const std::vector<bool>& stored);

// Everything the month's accounting needs from the store, besides the holiday calendar.
struct SummaryInputs {
    PeriodSums month;        // the summary's month
    PeriodSums yearToMonth;  // January to the summary's month
    PeriodSums untilToday;   // first of today's month to today
    bool hasEntries = false;
    QDate firstEntry;        // day of the user's earliest entry
    double restUrlaub = 0;
    double restUeberstunden = 0;
    double krank = 0;
};

// The figures of one month, as the summary exposes them.
struct SummaryResults {
    double workTimeInMonth = 0, workTimeInMonthNetto = 0, workTimeInMonthCurrent = 0;
    double spareTimeInMonth = 0, spareTimeInMonthCurrent = 0;
    double takeOverHoursInMonth = 0, takeOverHoursInMonthCurrent = 0;
    double pauseInMonth = 0, driveTimeInMonth = 0;
    double holidayInMonth = 0, holidayUntilNow = 0, holidayRestUntilNow = 0;
    double sickInMonth = 0, sickInYear = 0;
    double overHours = 0, overHoursCurrent = 0;
};

// The accounting of one month from its rules, the store's sums and the working days.
// `isCurrentMonth` selects the figures up to today; previousDecemberRest is the rest of
// vacation after December of the year before (used when the first entry lies earlier).
SummaryResults ComputeSummary(const SummaryRules& rules, const SummaryInputs& in, int month, int year,
                              double workdays, double workdaysUntilToday, bool isCurrentMonth,
                              double previousDecemberRest);

} // namespace hf
