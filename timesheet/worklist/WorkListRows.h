// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows of the work list as plain values: what an entry, a holiday and a weekend day
// show in which column. No widgets here, so the row texts are tested without a display.
#include "timesheet/entries/EntryCommandHost.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace hf {
class ResultSet;
}

namespace hf::timesheet {

// One column of the list: the header's message number (section HFMain) and its design
// width in twips.
struct WorkListColumn {
    int message = 0;
    int widthTwips = 0;
    const char* designHeader = "";
};
// Columns for an employee (twelve) or a self-employed profile (eleven, no overtime-taken).
QList<WorkListColumn> WorkListColumns(bool selfEmployed);

// How an entry row is written.
struct RowFormat {
    bool selfEmployed = false;
    bool clockUnits = false;   // "ZeiteinheitenAusgabe" 60: hh:mm, else decimal hours
    double driveFactor = 0;    // drive-time percentage / 100
    QLocale locale;
    int columnCount() const { return selfEmployed ? 11 : 12; }
};
// The unit setting's value selects the clock format only when it is exactly "60".
bool IsClockUnit(const QString& setting);

// "yyyy/MM/dd" whatever the locale: the date column's text and part of row keys.
QString FormatListDate(const QDate& day);
QString FormatListDate(const QDateTime& at);
// The date of a first-column text ("." read as "/"); invalid when it is none.
QDate ParseListDate(const QString& text);

// An entry as the list needs it (a row of Status).
struct EntryRecord {
    int id = 0;
    QDateTime start;
    QDateTime end;
    QString project;          // null when absent
    QString remark;
    QString kind;             // "" work, "F", "K", "U", "Ü", "B"
    int pauseSeconds = 0;
    bool projectAbsent = false;
};
// All rows of a result set on Status, in its order.
QList<EntryRecord> EntriesFromResult(ResultSet& rows);

// Durations (seconds) as the list writes them: "hh:mm" or "0.00 h" in the locale's form;
// zero becomes " " for work and drive texts.
QString WorkText(qint64 seconds, const RowFormat& fmt);
QString PauseText(int seconds, const RowFormat& fmt);

enum class RowStyle { Plain, CompanyHoliday, Holiday, Weekend };

// One row of the list: its identity (key and tag, in `entry`), the column texts and how
// they are drawn.
struct ListRow {
    WorkListRow entry;
    QStringList texts;
    RowStyle style = RowStyle::Plain;
    QString finding;   // the day's working-time findings, one per line; empty: none
};
ListRow EntryRow(const EntryRecord& e, const RowFormat& fmt);
ListRow HolidayRow(const QDate& day, const QString& description, const RowFormat& fmt);
ListRow WeekendRow(const QDate& day, const RowFormat& fmt);

// A working-time finding as the list marks it: the days it names and its text.
struct DayFinding {
    QDate from;
    QDate to;
    bool period = false;   // a reference period: only its last day with an entry is marked
    QString text;
};
// The tip of each marked day, one line per finding. A finding marks its first and its last
// day (a day's own, or both days of a short rest); a period marks the last day inside it
// that has an entry (entryDays), so a month's average shows once.
QHash<QDate, QString> FindingTips(const QList<DayFinding>& findings, const QList<QDate>& entryDays);

// Saturdays and Sundays from `from` to `to` stepping whole days; the last day counts
// only when its time of day is not later than that of `to`.
QList<QDate> WeekendDays(const QDateTime& from, const QDateTime& to);

// First and end (exclusive) of a month's work-list query: December runs into January.
QDateTime MonthBegin(int month, int year);
QDateTime NextMonthBegin(int month, int year);

inline const QString kEntryKey = QStringLiteral("id");
inline const QString kHolidayKey = QStringLiteral("ft");
inline const QString kWeekendKey = QStringLiteral("we");

} // namespace hf::timesheet
