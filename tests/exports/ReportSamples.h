// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hand-made months for the builder tests: every kind of row the work list shows.
#include "exports/ReportModel.h"
#include "exports/ReportSource.h"

#include <QDateTime>

namespace hf::test {

// One string mixes markup, a semicolon, double quotes and a non-ASCII letter, so escaping for
// HTML, separators and text encoding are all exercised by one value.
inline const QString kNasty = QStringLiteral("<script>alert(1)</script> ; \"x\" \u00C4rger");

// Message n reads "M<n>", so a test sees which message stands where.
inline exports::Messages NumberedMessages() {
    // For example, message 43 comes out as "M43", which the PDF test searches for beside the
    // totals.
    return [](int n) { return QStringLiteral("M") + QString::number(n); };
}

// The pause is given in minutes and stored in seconds, so 30 becomes 1800; the project defaults to
// "P1".
inline exports::EntryValues Entry(long id, const QDateTime& start, const QDateTime& end, const QString& kind = {},
                                  const QString& description = {}, int pauseMinutes = 0, const QString& project = QStringLiteral("P1")) {
    exports::EntryValues e;
    e.id = id;
    e.start = start;
    e.end = end;
    e.kind = kind;
    e.description = description;
    e.pauseSeconds = pauseMinutes * 60;
    e.project = project;
    return e;
}

//   March 2024        Fr 1 entry (work, nasty text with a line break), Sa 2 weekend,
//                     Mo 4 "B" entry, Tu 5 sick, We 6 holiday row, Th 7 drive 2 h (50 %)
inline exports::WorkListTable SampleTable(bool selfEmployed, bool clock = false) {
    using namespace exports;
    WorkListTable t;
    t.selfEmployed = selfEmployed;
    t.clockUnits = clock;
    t.hoursPerDay = 8;
    // Builds a time on the given day of March 2024.
    auto at = [](int day, int h, int m = 0) { return QDateTime(QDate(2024, 3, day), QTime(h, m)); };
    // Every entry row gets 0.5 as its last argument, the same 50 % drive share named in the layout
    // above. Entry 11 runs 08:00 to 16:30 with 30 minutes' pause, giving 8 hours of work.
    t.rows << MakeEntryRow(Entry(11, at(1, 8), at(1, 16, 30), {}, kNasty + QStringLiteral("\r\nzweite Zeile"), 30), selfEmployed, clock, 0.5)
           << MakeWeekendRow(QDate(2024, 3, 2), selfEmployed)
           << MakeEntryRow(Entry(12, at(4, 0), at(4, 8), QStringLiteral("B"), QStringLiteral("Betriebsurlaub")), selfEmployed, clock, 0.5)
           << MakeEntryRow(Entry(13, at(5, 8), at(5, 16), QStringLiteral("K"), QStringLiteral("krank")), selfEmployed, clock, 0.5)
           << MakeHolidayRow(QDate(2024, 3, 6), QStringLiteral("Feiertag & Co"), selfEmployed)
           << MakeEntryRow(Entry(14, at(7, 8), at(7, 10), QStringLiteral("F"), QStringLiteral("Fahrt")), selfEmployed, clock, 0.5);
    // The totals are set by hand, not summed from the rows.
    t.totals = {8.0, 0.5, 0, 0, 8.0, 2.0};
    return t;
}

inline exports::MonthReport SampleMonth(bool selfEmployed, bool clock = false) {
    exports::MonthReport r;
    // The name carries angle brackets and an apostrophe so that every export must escape it.
    r.userName = QStringLiteral("Anna <O'Neil>");
    r.printed = QDate(2024, 4, 2);
    r.month = 3;
    r.year = 2024;
    r.table = SampleTable(selfEmployed, clock);
    r.figures.daysInWeek = 5;
    r.figures.hoursInWeek = 40;
    r.figures.drivePercent = 50;
    r.figures.workTime = 9;
    r.figures.balanceCut = 10;
    r.figures.balanceUncut = 14;
    r.figures.overtimeKey = QLatin1Char('P');
    r.figures.maximumOvertime = 10;
    r.figures.vacationSoFar = 12.5;
    r.figures.vacationYear = 30;
    // A project name containing markup checks escaping in the project table.
    r.projects << exports::ProjectHours{QStringLiteral("P1 <b>"), 9};
    return r;
}

inline exports::FilterReport SampleFilter(bool selfEmployed) {
    exports::FilterReport r;
    r.userName = QStringLiteral("Anna");
    r.printed = QDate(2024, 4, 2);
    r.filter.title = QStringLiteral("Quartal & mehr");
    r.filter.from = QDate(2024, 3, 1);
    r.filter.to = QDate(2024, 3, 31);
    r.table = SampleTable(selfEmployed);
    exports::FilterProjectRow p;
    p.project = QStringLiteral("P1");
    // Only slots 0, 1 and 4 get values (8, 0.5 and 2); the other slots stay without a value.
    p.values[0] = 8;
    p.values[1] = 0.5;
    p.values[4] = 2;
    r.projects << p;
    return r;
}

} // namespace hf::test
