// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QChar>
#include <QDate>
#include <QString>

#include <functional>
#include <vector>

// The arithmetic of the monthly accounting as pure functions on plain values. The
// summary class only gathers the values from the store and hands them in here.
namespace hf {

inline constexpr double kDefaultHoursInWeek = 40.0;
inline constexpr int kDefaultDaysInWeek = 5;

// ---- overtime key ------------------------------------------------------------------
// 'C' capped (excess forfeited), 'P' capped (excess paid out), '-' no cap.
QChar OvertimeKeyFromCode(int code);          // exact: only 'C' and 'P' survive
QChar OvertimeKeyFromText(const QString& s);  // stored text, any letter case
// The balance capped at `maximum` when the key caps; negative values are never raised.
double CutOvertime(double hours, QChar key, double maximum);

// ---- hours and days ----------------------------------------------------------------
struct WeekRules {
    double hoursInWeek = kDefaultHoursInWeek;
    double daysInWeek = kDefaultDaysInWeek;
};
// A week with either value <= 0 falls back to 40 hours on 5 days as a whole.
WeekRules NormalizedWeek(double hoursInWeek, double daysInWeek);
double DayLength(const WeekRules& w);   // hours of one working day
double HoursToDays(double hours, const WeekRules& w);
double DaysToHours(double days, const WeekRules& w);

// ---- target ------------------------------------------------------------------------
// Fraction of a day a holiday frees (0 none, 0.5 half, 1 full).
using HolidayFactorFn = std::function<double(const QDate&)>;
// Monday-to-Friday days from first to last, both included, less what holidays free.
double CountWorkdays(const QDate& first, const QDate& last, const HolidayFactorFn& holidayFactor);
QDate LastDayOfMonth(int month, int year);
// One working day demands a fifth of the week: the target ignores the days per week.
double TargetHours(double workdays, double hoursInWeek);

// ---- a month -----------------------------------------------------------------------
// Sums of one period as the database returns them, in hours, by kind of entry.
struct PeriodSums {
    double work = 0;       // plain work (no kind)
    double drive = 0;      // 'F', before the credited percentage
    double takenOver = 0;  // 'Ü'
    double vacation = 0;   // 'U'
    double sick = 0;       // 'K'
    double company = 0;    // 'B'
    double pause = 0;
    qint64 entries = 0;
    double spare() const { return takenOver + vacation + sick + company; }
    PeriodSums& operator+=(const PeriodSums& o);
};

// Work plus the credited share of drive time.
double CreditedWork(const PeriodSums& s, double driveTimeSetting);
// The month's overtime after time taken off ('Ü' fills the day, then leaves the balance).
double MonthOverHours(const PeriodSums& s, double driveTimeSetting, double workdays, double hoursInWeek);

// Remaining vacation after a month. In the year of the first entry (or without entries)
// it starts from the opening rest; later years add the annual entitlement to the rest
// carried from the previous December.
double HolidayRest(bool firstYear, double openingRest, double annual, double takenUntilNow,
                   double previousDecemberRest);

// ---- balance over months -------------------------------------------------------------
struct MonthOvertime {
    double overHours = 0;
    QChar key = QLatin1Char('-');
    double maximum = 0;
};
// Running balance from the opening overtime; each month's own cap applies to the balance
// at its end, except for the last month when cutLast is false.
double OvertimeBalance(double opening, const std::vector<MonthOvertime>& months, bool cutLast);

// Months as one running number (year * 12 + month - 1) for walking ranges.
inline int MonthIndex(int month, int year) { return year * 12 + month - 1; }
inline int MonthOfIndex(int index) { return index % 12 + 1; }
inline int YearOfIndex(int index) { return index / 12; }

} // namespace hf
