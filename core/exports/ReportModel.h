// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A month (or a filter) of the work list as the exports see it: plain values, built once
// from the store and the accounting, then turned into HTML, CSV or a workbook. Nothing here
// knows about widgets, so the command line makes the same documents as the window.
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace hf::exports {

// Message n of an export's section of the string table.
using Messages = std::function<QString(int)>;
// Messages of a section of the current language file ("clsHTMLExport", ...).
Messages SectionMessages(const QString& section);

enum class RowKind { Entry, Holiday, Weekend };

// One row of the work list with the texts of its columns as the list shows them: date,
// weekday, description, project, from, to, work, pause, vacation, overtime taken
// (employees only), sick, drive.
struct ReportRow {
    RowKind kind = RowKind::Entry;
    QString key;          // "id<Id>", "ft<date>", "we<date>"
    long tag = 0;         // Id, -1, -2
    bool red = false;     // an entry of kind "B": date, weekday and description in red
    QStringList cells;
    QDate day;                // the date the first cell names
    QMap<int, double> hours;  // exact hours behind the duration cells, by cell index
    // The weekday cell is black: plain entries and special kinds other than "B".
    bool weekdayBlack() const { return kind == RowKind::Entry && !red; }
};

// Hours of the totals row; days are hours / hoursPerDay.
struct ReportTotals {
    double work = 0;
    double pause = 0;
    double vacation = 0;
    double overtimeOff = 0;
    double sick = 0;
    double drive = 0;
};

// The working-time findings of the report's days, as every writer prints them: a title,
// the column headings and one row of texts per finding (days, rule, finding, law).
struct FindingsSection {
    QString title;
    QString name;           // short, for a workbook's sheet
    QStringList headers;
    QList<QStringList> rows;
};

// The work list and its totals, shared by the month and the filter report.
struct WorkListTable {
    bool selfEmployed = false;
    bool clockUnits = false;   // "hh:mm" texts (output unit 60) instead of decimal hours
    QList<ReportRow> rows;
    ReportTotals totals;
    double hoursPerDay = 8;    // weekly hours / working days, 40 / 5 when either is unset
    std::optional<FindingsSection> findings;   // only when the days break a working-time rule
    int columnCount() const { return selfEmployed ? 11 : 12; }
};

struct ProjectHours {
    QString project;
    double hours = 0;
};

// The accounting figures the summary prints (hours unless named days).
struct MonthFigures {
    int daysInWeek = 5;
    double hoursInWeek = 40;
    double drivePercent = 0;
    double workNetto = 0;
    double driveCredited = 0;
    double workTime = 0;
    // Overtime (employees)
    double balancePrevious = 0;   // end of the previous month, capped
    double overtimeInMonth = 0;
    double balanceCut = 0;
    double balanceUncut = 0;
    QChar overtimeKey = QLatin1Char('-');
    double maximumOvertime = 0;
    // Vacation and sickness, days
    double vacationInMonth = 0;
    double vacationSoFar = 0;        // employees: remaining; self-employed: taken
    double vacationYear = 0;         // the same at December of the year
    double sickInMonth = 0;
    double sickInYear = 0;
};

// The summary beside the month's work list, one row per figure, in the order every writer
// prints it. Labels and headings are message numbers of the writer's section of the
// language file (the sections number them alike); the writers only give rows their form.
enum class SummaryUnit { Hours, Days, Percent };
enum class Emphasis {
    Plain,
    Total,     // bold
    Balance,   // bold, and red when negative
};

struct SummaryRow {
    int section = 0;    // heading of the block the row belongs to
    int label = 0;
    QString suffix;     // the month's name or the year after the label; may be empty
    double value = 0;
    SummaryUnit unit = SummaryUnit::Hours;
    int decimals = 2;
    Emphasis emphasis = Emphasis::Plain;
    bool operator==(const SummaryRow&) const = default;
};

struct MonthReport {
    QString userName;   // the profile's display name
    QDate printed;      // today
    int month = 0;
    int year = 0;
    WorkListTable table;
    MonthFigures figures;
    QList<ProjectHours> projects;   // work per project of the month
};

// The month's summary rows: rules, work time, overtime (employees), vacation, sickness.
QList<SummaryRow> SummaryRows(const MonthReport& report);

// What the filter selects: a date range of whole days, the users and, when not empty, the
// projects. It stands where the window's filter and statistic objects will stand.
struct ReportFilter {
    QString title;
    QDate from;
    QDate to;
    QStringList users;
    QStringList projects;   // empty: every project
};

// Per project, the hours of each kind: work, pause, sick, vacation, drive, overtime taken;
// none where the project has no entry of that kind.
struct FilterProjectRow {
    QString project;
    std::optional<double> values[6];
};

struct FilterReport {
    QString userName;
    QDate printed;
    ReportFilter filter;
    WorkListTable table;
    QList<FilterProjectRow> projects;   // projects with plain work, sorted by name
};

} // namespace hf::exports
