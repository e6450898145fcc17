// SPDX-License-Identifier: GPL-3.0-or-later
#include "clsHolidays.h"

#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"

namespace hf {
namespace {

// Shows "Information (<number>): <description>" in an OK-only information box.
void showInformation(int number, const QString& description) {
    ShowMessage(QStringLiteral("Information (") + QString::number(number) + QStringLiteral("): ") + description,
                Msg::OkOnly + int(Msg::Information), QStringLiteral("Information"));
}

} // namespace

void clsHolidays::clear(int year) {
    m_holidays.clear();
    m_year = year;
}

void clsHolidays::InitFromDefinitions(const QString& country, const QString& state, int id, int year,
                                      const QList<HolidayDefinition>& countryRows,
                                      const QList<HolidayDefinition>& stateRows) {
    // clear also sets the year that CreateHoliday computes dates for, so it has to run before any
    // row is converted.
    clear(year);
    m_land = country;
    m_bundesland = state;
    m_id = id;
    for (const HolidayDefinition& def : countryRows)
        addCountryHoliday(CreateHoliday(def));
    // State rows come after all country rows so that each can replace a country holiday of the
    // same day.
    for (const HolidayDefinition& def : stateRows)
        addStateHoliday(CreateHoliday(def));
}

clsHolyday clsHolidays::CreateHoliday(const HolidayDefinition& def) const {
    QDate day = HolidayDate(def, m_year);
    QString name = def.name;
    // An invalid date is reported and the holiday is still returned with it; because QDate()
    // equals QDate(), a second such country holiday counts as sharing the first one's day.
    if (!day.isValid()) {
        showInformation(94, QStringLiteral("Holiday \"") + def.name + QStringLiteral("\" has no valid date."));
    } else if (m_land == kSubstituteDayCountry) {
        // Weekend holidays move to Monday: Sunday (1) by one day, Saturday (7) by two. Christmas
        // on a Saturday goes to Monday the 27th; Boxing Day on the Sunday then finds the 27th
        // taken and goes to Tuesday the 28th.
        const int weekday = WeekdayNumber(day);
        if (weekday == 1 || weekday == 7) {
            day = day.addDays(weekday == 1 ? 1 : 2);
            // Only holidays added before this one are seen, which is why load order decides the
            // substitute days.
            if (indexOf(day) >= 0)
                day = day.addDays(1);
            name = kSubstitutePrefix + name;
        }
    }
    return clsHolyday(day, name, def.vng);
}

void clsHolidays::addCountryHoliday(const clsHolyday& h) {
    // Two holidays can share a day (Ascension on 1 May 2008); the first one listed stays.
    if (indexOf(h.Day()) >= 0) {
        LogInfo(QStringLiteral("Holiday \"") + h.Desc() + QStringLiteral("\" shares its day with \"")
                + m_holidays[indexOf(h.Day())].Desc() + QStringLiteral("\""));
        return;
    }
    m_holidays.append(h);
}

void clsHolidays::addStateHoliday(const clsHolyday& h) {
    // The state holiday takes the place of a country holiday on the same day, but it is appended
    // at the end rather than put at the old position.
    const qsizetype existing = indexOf(h.Day());
    if (existing >= 0)
        m_holidays.removeAt(existing);
    m_holidays.append(h);
}

qsizetype clsHolidays::indexOf(const QDate& day) const {
    // Linear search; when two entries share a day, the earlier one is found.
    for (qsizetype i = 0; i < m_holidays.size(); ++i)
        if (m_holidays[i].Day() == day)
            return i;
    return -1;
}

bool clsHolidays::IsHoliday(const QDate& day) const { return day.isValid() && indexOf(day) >= 0; }

bool clsHolidays::IsHoliday(const QDateTime& day) const {
    // A date-time counts only at exactly midnight.
    return day.time() == QTime(0, 0) && IsHoliday(day.date());
}

std::optional<clsHolyday> clsHolidays::GetHoliday(const QDate& day) const {
    const qsizetype i = day.isValid() ? indexOf(day) : -1;
    if (i < 0)
        return std::nullopt;
    return m_holidays[i];
}

QList<clsHolyday> clsHolidays::filter(int month, int untilDay, bool noWeekends) const {
    QList<clsHolyday> result;
    for (const clsHolyday& h : m_holidays) {
        const QDate d = h.Day();
        // untilDay is inclusive, and 31 takes in the whole month.
        if (!d.isValid() || d.month() != month || d.day() > untilDay)
            continue;
        // Qt dayOfWeek 6 and 7 are Saturday and Sunday.
        if (noWeekends && d.dayOfWeek() >= 6)
            continue;
        result.append(h);
    }
    return result;
}

QList<clsHolyday> clsHolidays::HolidaysInMonth(int month) const { return filter(month, 31, false); }
QList<clsHolyday> clsHolidays::HolidaysInMonth_NoWeekends(int month) const { return filter(month, 31, true); }
QList<clsHolyday> clsHolidays::HolidaysInMonthUntil(int dayOfMonth, int month) const {
    return filter(month, dayOfMonth, false);
}
QList<clsHolyday> clsHolidays::HolidaysInMonthUntil_NoWeekends(int dayOfMonth, int month) const {
    return filter(month, dayOfMonth, true);
}

} // namespace hf
