// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDate>
#include <QString>
#include <optional>

namespace hf {

// Weekday numbers of the holiday rules: 1 = Sunday, 2 = Monday ... 7 = Saturday.
int WeekdayNumber(const QDate& day);

// Reference days of the movable feasts. Easter follows Gauss's rule with the constants
// of 1900-2099 (M = 24, N = 5), applied unchanged to other years.
QDate EasterDay(int year);
QDate GoodFriday(int year);
QDate EasterMonday(int year);
QDate Ascension(int year);
QDate Pentecost(int year);       // Whit Monday
QDate CorpusChristi(int year);
QDate AshWednesday(int year);
QDate ShroveTuesday(int year);

// The day itself when it has that weekday, else the nearest later (earlier) one.
QDate NextWeekday(const QDate& day, int weekday);
QDate PreviousWeekday(const QDate& day, int weekday);
// The n-th day of that weekday in the month, counted from the first of the month or,
// with fromEnd, backwards from its last day.
QDate NumberedWeekday(int weekday, int n, int month, int year, bool fromEnd);

// One row of the holiday tables, as stored in LaenderFeiertage / BundeslandFeiertage.
struct HolidayDefinition {
    QString name;
    std::optional<int> refferenz;   // rule code; none for a fixed date
    int subAdd = 0;                  // days added (codes 1-15) or occurrence (16-22)
    QDate fixDate;                   // month (and day) used by fixed dates and codes 9-22
    QString vng;                     // "G" full holiday, "N" half holiday
    std::optional<bool> system;      // codes 16-22: count from the end of the month
};

// Rule codes of the Refferenz column.
namespace RuleCode {
inline constexpr int EasterDay = 1;
inline constexpr int GoodFriday = 2;
inline constexpr int EasterMonday = 3;
inline constexpr int Ascension = 4;
inline constexpr int Pentecost = 5;
inline constexpr int CorpusChristi = 6;
inline constexpr int AshWednesday = 7;
inline constexpr int ShroveTuesday = 8;
inline constexpr int WeekdayAfterDateFirst = 9;     // 9 + weekday (0 = Sunday)
inline constexpr int NumberedWeekdayFirst = 16;     // 16 + weekday (0 = Sunday)
} // namespace RuleCode

// The date a definition gives in that year, before any substitute-day rule; an invalid
// date when the row lacks what its rule needs (e.g. a fixed date without FixDate).
QDate HolidayDate(const HolidayDefinition& def, int year);

// Country whose holidays falling on a weekend move to the next working days.
inline const QString kSubstituteDayCountry = QStringLiteral("United Kingdom");
inline const QString kSubstitutePrefix = QStringLiteral("Substitude ");

} // namespace hf
