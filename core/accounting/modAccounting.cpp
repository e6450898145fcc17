// SPDX-License-Identifier: GPL-3.0-or-later
#include "modAccounting.h"

namespace hf {

// Only the exact codes survive: a lowercase 'c' becomes '-'.
QChar OvertimeKeyFromCode(int code) {
    if (code == 'C' || code == 'P')
        return QChar(code);
    return QLatin1Char('-');
}

// Stored text is trimmed and uppercased first, so " p " reads as 'P'.
QChar OvertimeKeyFromText(const QString& s) {
    const QString t = s.trimmed().toUpper();
    if (t == QLatin1String("C") || t == QLatin1String("P"))
        return t.at(0);
    return QLatin1Char('-');
}

// The cap only lowers the balance: with key 'C' and maximum 40, 50 becomes 40, while -5 stays -5.
double CutOvertime(double hours, QChar key, double maximum) {
    const QChar k = key.toUpper();
    if ((k == QLatin1Char('C') || k == QLatin1Char('P')) && hours > maximum)
        return maximum;
    return hours;
}

// Both values fall back together: (38, 0) gives (40, 5), not (38, 5).
WeekRules NormalizedWeek(double hoursInWeek, double daysInWeek) {
    if (hoursInWeek <= 0 || daysInWeek <= 0)
        return {};
    return {hoursInWeek, daysInWeek};
}

// With the default week, 40 / 5 gives 8 hours per day.
double DayLength(const WeekRules& w) {
    const WeekRules n = NormalizedWeek(w.hoursInWeek, w.daysInWeek);
    return n.hoursInWeek / n.daysInWeek;
}

double HoursToDays(double hours, const WeekRules& w) { return hours / DayLength(w); }
double DaysToHours(double days, const WeekRules& w) { return days * DayLength(w); }

// Weekends are skipped before the factor is asked, so a holiday on a Saturday frees nothing. A
// week with a half holiday on Wednesday counts 4.5. A null factor gives a plain count of weekdays.
double CountWorkdays(const QDate& first, const QDate& last, const HolidayFactorFn& holidayFactor) {
    double days = 0;
    for (QDate d = first; d.isValid() && d <= last; d = d.addDays(1)) {
        if (d.dayOfWeek() > 5)   // Saturday, Sunday
            continue;
        days += 1.0 - (holidayFactor ? holidayFactor(d) : 0.0);
    }
    return days;
}

// Going to the first of the next month and back one day handles the year change and leap years:
// month 12 gives 31 December, and February 2024 gives the 29th.
QDate LastDayOfMonth(int month, int year) {
    return QDate(year, month, 1).addMonths(1).addDays(-1);
}

// For example, 20 workdays at 38 hours give 152 hours, whether the week has 4 or 5 days.
double TargetHours(double workdays, double hoursInWeek) { return workdays * hoursInWeek / 5.0; }

PeriodSums& PeriodSums::operator+=(const PeriodSums& o) {
    work += o.work;
    drive += o.drive;
    takenOver += o.takenOver;
    vacation += o.vacation;
    sick += o.sick;
    company += o.company;
    pause += o.pause;
    entries += o.entries;
    return *this;
}

// The setting is a percentage: 10 drive hours at 50 credit 5 hours.
double CreditedWork(const PeriodSums& s, double driveTimeSetting) {
    return s.work + s.drive * driveTimeSetting / 100.0;
}

// 'Ü' is counted in spare() and then subtracted again. For example, work 150, drive 10 at 50%,
// takenOver 8 and a target of 160 give 155 + 8 - 160 = 3, then 3 - 8 = -5.
double MonthOverHours(const PeriodSums& s, double driveTimeSetting, double workdays, double hoursInWeek) {
    const double beforeTimeOff = CreditedWork(s, driveTimeSetting) + s.spare() - TargetHours(workdays, hoursInWeek);
    return beforeTimeOff - s.takenOver;
}

// In the first year, the annual entitlement and the previous December are ignored.
double HolidayRest(bool firstYear, double openingRest, double annual, double takenUntilNow,
                   double previousDecemberRest) {
    if (firstYear)
        return openingRest - takenUntilNow;
    return annual - takenUntilNow + previousDecemberRest;
}

// For example, opening 0, then +30 capped 'C' at 20 and +10 capped 'C' at 20: the first month ends
// at 20, and the last gives 30 with cutLast false or 20 with it true.
double OvertimeBalance(double opening, const std::vector<MonthOvertime>& months, bool cutLast) {
    double balance = opening;
    for (std::size_t i = 0; i < months.size(); ++i) {
        const MonthOvertime& m = months[i];
        balance += m.overHours;
        if (cutLast || i + 1 < months.size())
            balance = CutOvertime(balance, m.key, m.maximum);
    }
    return balance;
}

} // namespace hf
