// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds the plain description of a month or of a filter from the store and the accounting:
// the work list's rows with the texts the list shows, the totals and the figures.
#include "ReportModel.h"

#include <QDateTime>

namespace hf {
class clsDatabase;
class clsCurUser;
}

namespace hf::exports {

struct WorkListOptions {
    bool holidays = true;   // "Feiertage anzeigen"
    bool weekends = true;   // "Wochenenden anzeigen"
    // Clock texts ("hh:mm") instead of decimal hours; unset: the output-unit setting (60 = clock).
    std::optional<bool> clockUnits;
};

// The values of one entry the row texts are made of.
struct EntryValues {
    long id = 0;
    QDateTime start;
    QDateTime end;
    int pauseSeconds = 0;
    QString project;       // empty or absent: "NN"
    QString description;
    QString kind;          // "" work, "F", "K", "U", "Ü", "B"
};

// The work list's row of an entry; driveFactor is the month's drive percentage / 100.
ReportRow MakeEntryRow(const EntryValues& e, bool selfEmployed, bool clockUnits, double driveFactor);
ReportRow MakeHolidayRow(const QDate& day, const QString& description, bool selfEmployed);
ReportRow MakeWeekendRow(const QDate& day, bool selfEmployed);
// The date column's text: yyyy/MM/dd whatever the locale.
QString DateText(const QDate& day);
// Whether the output-unit setting asks for clock texts.
bool ClockUnitsSetting();

MonthReport BuildMonthReport(clsDatabase& db, const clsCurUser& user, int month, int year,
                             const WorkListOptions& options, const QDate& today);
// The rows come from the user's entries that match the filter; holiday rows are never shown
// with a filter, weekend rows span the first to the last entry.
FilterReport BuildFilterReport(clsDatabase& db, const clsCurUser& user, const ReportFilter& filter,
                               const WorkListOptions& options, const QDate& today);

} // namespace hf::exports
