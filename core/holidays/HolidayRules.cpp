// SPDX-License-Identifier: GPL-3.0-or-later
#include "HolidayRules.h"

namespace hf {

int WeekdayNumber(const QDate& day) {
    // Qt counts 1 = Monday to 7 = Sunday; % 7 turns Sunday into 0 and + 1 shifts to 1 = Sunday, 2
    // = Monday ... 7 = Saturday, e.g. a Saturday gives 6 % 7 + 1 = 7.
    return day.dayOfWeek() % 7 + 1;   // Qt: 1 = Monday ... 7 = Sunday
}

QDate EasterDay(int year) {
    // Worked for 2024: year % 19 = 10, so a = 214 % 30 = 4; b = 0 + 4 + 24 + 5 = 33, e = 5; s = 4
    // + 5 + 22 = 31, so Easter falls on 31 March.
    const int a = (19 * (year % 19) + 24) % 30;
    const int b = 2 * (year % 4) + 4 * (year % 7) + 6 * a + 5;
    const int e = b % 7;
    const int s = a + e + 22;
    int month = 3;
    int day = s;
    // s starts at 22; a value past 31 is counted on into April, e.g. s = 35 gives 4 April.
    if (s > 31) {
        month = 4;
        day = s - 31;
    }
    // The two exceptions of Gauss's rule pull 26 April, and 25 April under these conditions, back
    // by one week.
    if (month == 4 && day == 26)
        day = 19;
    else if (month == 4 && day == 25 && a == 28 && e == 6 && year % 19 > 10)
        day = 18;
    return QDate(year, month, day);
}

QDate GoodFriday(int year) { return EasterDay(year).addDays(-2); }
QDate EasterMonday(int year) { return EasterDay(year).addDays(1); }
QDate Ascension(int year) { return EasterDay(year).addDays(39); }
QDate Pentecost(int year) { return EasterDay(year).addDays(50); }
QDate CorpusChristi(int year) { return EasterDay(year).addDays(60); }
QDate AshWednesday(int year) { return EasterDay(year).addDays(-46); }
QDate ShroveTuesday(int year) { return AshWednesday(year).addDays(-1); }

QDate NextWeekday(const QDate& day, int weekday) {
    if (!day.isValid())
        return {};
    // Adding 7 before the second % 7 keeps the offset in 0-6 when the C++ remainder is negative:
    // from a Thursday (5) to Monday (2), (-3 % 7 + 7) % 7 = 4 days on.
    return day.addDays(((weekday - WeekdayNumber(day)) % 7 + 7) % 7);
}

QDate PreviousWeekday(const QDate& day, int weekday) {
    if (!day.isValid())
        return {};
    return day.addDays(-(((WeekdayNumber(day) - weekday) % 7 + 7) % 7));
}

QDate NumberedWeekday(int weekday, int n, int month, int year, bool fromEnd) {
    if (month < 1 || month > 12)
        return {};
    // Each step after the first moves one day on so the weekday just found is not found again;
    // with n <= 0 the loop does not run and the first (or last) day of the month comes back.
    if (!fromEnd) {
        QDate day(year, month, 1);
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                day = day.addDays(1);
            day = NextWeekday(day, weekday);
        }
        return day;
    }
    // The last day of the month: the first of the next month minus one day.
    QDate day = QDate(year, month, 1).addMonths(1).addDays(-1);
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            day = day.addDays(-1);
        day = PreviousWeekday(day, weekday);
    }
    return day;
}

QDate HolidayDate(const HolidayDefinition& def, int year) {
    // A row without Refferenz counts as code 0 and falls through to the fixed date.
    const int code = def.refferenz.value_or(0);
    // QDate rejects 29 February in a non-leap year, so such a FixDate yields an invalid date in
    // that year.
    const auto fixedIn = [&](int y) {
        return def.fixDate.isValid() ? QDate(y, def.fixDate.month(), def.fixDate.day()) : QDate();
    };
    switch (code) {
    case RuleCode::EasterDay: return EasterDay(year).addDays(def.subAdd);
    case RuleCode::GoodFriday: return GoodFriday(year).addDays(def.subAdd);
    case RuleCode::EasterMonday: return EasterMonday(year).addDays(def.subAdd);
    case RuleCode::Ascension: return Ascension(year).addDays(def.subAdd);
    case RuleCode::Pentecost: return Pentecost(year).addDays(def.subAdd);
    case RuleCode::CorpusChristi: return CorpusChristi(year).addDays(def.subAdd);
    case RuleCode::AshWednesday: return AshWednesday(year).addDays(def.subAdd);
    case RuleCode::ShroveTuesday: return ShroveTuesday(year).addDays(def.subAdd);
    default: break;
    }
    // Codes 9-15 give weekday code - 8 (1 = Sunday): the first such day on or after FixDate in
    // that year, plus SubAdd; code 11 with FixDate 1 November is the first Tuesday from 1 November
    // on.
    if (code >= 9 && code <= 15) {
        const QDate from = fixedIn(year);
        return from.isValid() ? NextWeekday(from, code - 8).addDays(def.subAdd) : QDate();
    }
    // Codes 16-22 use SubAdd as the occurrence and only the month of FixDate: code 17, SubAdd 1, a
    // FixDate in May and System false give the first Monday of May.
    if (code >= 16 && code <= 22) {
        if (!def.fixDate.isValid())
            return {};
        return NumberedWeekday(code - 15, def.subAdd, def.fixDate.month(), year, def.system.value_or(false));
    }
    return fixedIn(year);
}

} // namespace hf
