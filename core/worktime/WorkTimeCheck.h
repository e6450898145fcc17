// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "WorkTimeRules.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

namespace hf::worktime {

// One time entry as stored: its interval, the pause inside it, its kind ("" work, "F"
// drive, "K", "U", "Ü", "B" absences). Only work and drive are working time.
struct Entry {
    QDateTime start;
    QDateTime end;
    qint64 pauseSeconds = 0;
    QString kind;
};

struct Holiday {
    QDate day;
    bool full = true;   // half holidays are no statutory holidays and never checked
};

// Where a month breaks a rule: the day (from == to) or the period, the figure found and
// the limit, in seconds (an average in seconds per week). `worked` is the day's work
// for a break finding.
struct Finding {
    Rule rule = Rule::Break;
    QDate from;
    QDate to;
    qint64 figure = 0;
    qint64 limit = 0;
    qint64 worked = 0;
    Source source;
    bool operator==(const Finding&) const = default;
};

// The days whose entries the check of [from, to] needs: the working day before for the
// rest, the day after for a shift that runs past midnight, and every reference period
// that overlaps the range.
struct Span {
    QDate from;
    QDate to;
};
Span EntriesNeeded(const CountryRules& rules, const QDate& from, const QDate& to);

// The fixed reference period of an average limit that contains the day.
Span ReferencePeriod(const AverageLimit& limit, const QDate& day);

// The findings of the days from..to (both included), in order of date. Entries may lie
// outside the range (see EntriesNeeded); rules in `off` are not checked.
//
// A working day is a chain of work entries: the next entry joins it when the gap is
// shorter than the country's rest (11 hours where it has none) and it starts on the same
// calendar day, or within three hours across midnight (a night shift's break). Gaps inside
// a working day and the pause inside an entry are its breaks; the two minutes the store
// leaves out around midnight are neither break nor work. A rest is reported when its
// span touches the range; an average when its reference period does, as soon as the
// period's work already exceeds the limit over the whole period.
QList<Finding> CheckWorkTime(const QList<Entry>& entries, const QList<Holiday>& holidays,
                             const CountryRules& rules, const QSet<Rule>& off, const QDate& from, const QDate& to);

// The average work per week (seconds) of each reference period that overlaps from..to,
// as the average limit judges it, whether or not it exceeds the limit.
struct PeriodFigure {
    AverageLimit limit;
    Span period;
    qint64 perWeek = 0;
};
QList<PeriodFigure> PeriodAverages(const QList<Entry>& entries, const CountryRules& rules, const QDate& from, const QDate& to);

} // namespace hf::worktime
