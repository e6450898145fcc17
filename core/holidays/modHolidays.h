// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>
#include "clsHolidays.h"
#include "HolidayRules.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace hf {

class clsDatabase;

// Path of the installed holiday definition file (holidays/holidays.properties beside
// the programs, else ../share/horaflux/holidays/).
QString HolidayFilePath();

// Refreshes the store's holiday tables from the definition file when its content changed
// since the last import into that database (Parameter "HolidayImport", a hash of the file). The whole
// content is replaced in one transaction: a faulty file or a failing statement leaves
// the previous tables in place, shows a message and returns false. Calendars cached by
// GetHolidayCalendar are dropped after a successful import.
// storedStamp: the database's import stamp when the caller has just read it (the opening
// reads it with the layout check, saving a round trip on a server).
bool ImportHolidays(clsDatabase& db, const QString& filePath, const std::optional<QString>& storedStamp = std::nullopt);

// One row of Laender; the empty record has ID 0.
struct LaenderRecord {
    qint32 ID = 0;
    QString Land;
    QString Bundesland;
    bool isEmpty() const { return ID == 0; }
};

QStringList GetCountries(clsDatabase& db);
QStringList GetStates(clsDatabase& db, const QString& country);
// "<Land> / <Bundesland>" for every Laender row in ID order.
QStringList GetCountryStateList(clsDatabase& db);
LaenderRecord FindLaenderByName(clsDatabase& db, const QString& country, const QString& state);
LaenderRecord FindLaenderByID(clsDatabase& db, qint32 id);

// The calendar of a Laender ID and year, built once per process and then shared.
std::shared_ptr<const clsHolidays> GetHolidayCalendar(clsDatabase& db, int id, int year);
void ClearHolidayCalendarCache();

} // namespace hf
