// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "HolidayRules.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace hf {

class clsDatabase;
class ResultSet;

// One public holiday.
class clsHolyday {
public:
    clsHolyday() = default;
    clsHolyday(const QDate& day, const QString& desc, const QString& vng) { Init(day, desc, vng); }
    void Init(const QDate& day, const QString& desc, const QString& vng) {
        m_day = day;
        m_desc = desc;
        m_vng = vng;
    }
    QDate Day() const { return m_day; }
    void setDay(const QDate& day) { m_day = day; }
    QString Desc() const { return m_desc; }
    void setDesc(const QString& desc) { m_desc = desc; }
    QString VNG() const { return m_vng; }
    // Share of the working day that is free: a full holiday only for the flag "G".
    double HolidayFactor() const { return m_vng == QLatin1String("G") ? 1.0 : 0.5; }

private:
    QDate m_day;
    QString m_desc;
    QString m_vng;
};

// The public holidays of one country or state in one year, in load order.
class clsHolidays {
public:
    // Reads the Laender row of the ID and its definitions; ID <= 0 or an unknown ID
    // leaves the calendar empty.
    void InitByID(clsDatabase& db, int id, int year);
    // What InitByID reads, the same for every year, so a walk over years reads it once.
    struct Definitions {
        int id = 0;   // as InitByID leaves it: 0 for an unknown ID
        QString country, state;
        QList<HolidayDefinition> countryRows, stateRows;
    };
    static Definitions ReadDefinitions(clsDatabase& db, int id);
    void InitFromDefinitions(const Definitions& defs, int year);
    // Same for a country and state name ("-" for a country as a whole).
    void Init(clsDatabase& db, const QString& country, const QString& state, int year);
    // Builds the calendar from definition rows already read: the country's rows, then
    // the state's, which replace a country holiday of the same day.
    void InitFromDefinitions(const QString& country, const QString& state, int id, int year,
                             const QList<HolidayDefinition>& countryRows,
                             const QList<HolidayDefinition>& stateRows);

    // Whole days only: a day with a time of day is no holiday.
    bool IsHoliday(const QDate& day) const;
    bool IsHoliday(const QDateTime& day) const;
    std::optional<clsHolyday> GetHoliday(const QDate& day) const;
    // Month filters compare the month number only: the calendar holds one year.
    QList<clsHolyday> HolidaysInMonth(int month) const;
    QList<clsHolyday> HolidaysInMonth_NoWeekends(int month) const;
    QList<clsHolyday> HolidaysInMonthUntil(int dayOfMonth, int month) const;
    QList<clsHolyday> HolidaysInMonthUntil_NoWeekends(int dayOfMonth, int month) const;

    const QList<clsHolyday>& Holidays() const { return m_holidays; }
    QString Land() const { return m_land; }
    QString Bundesland() const { return m_bundesland; }
    int ID() const { return m_id; }
    int Year() const { return m_year; }

    // The definition held by one row of LaenderFeiertage / BundeslandFeiertage.
    static HolidayDefinition DefinitionFromRow(const ResultSet& row);

private:
    void clear(int year);
    int GetLaenderID(clsDatabase& db);
    void loadHolidays(clsDatabase& db);
    void readDefinitionRows(clsDatabase& db, QList<HolidayDefinition>& countryRows, QList<HolidayDefinition>& stateRows);
    clsHolyday CreateHoliday(const HolidayDefinition& def) const;
    void addCountryHoliday(const clsHolyday& h);
    void addStateHoliday(const clsHolyday& h);
    qsizetype indexOf(const QDate& day) const;
    QList<clsHolyday> filter(int month, int untilDay, bool noWeekends) const;

    QList<clsHolyday> m_holidays;
    QString m_land;
    QString m_bundesland;
    int m_id = 0;
    int m_year = 0;
};

} // namespace hf
