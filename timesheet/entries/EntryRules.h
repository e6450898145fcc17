// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entry editor's and the entry commands' decisions as plain functions: proposals of
// date and times, the days of a series, the checks at OK, what a rights level may do.
// No store and no widgets here; the callers fetch the figures and apply the results.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <QString>
#include <optional>

namespace hf::timesheet {

struct WorkListRow;

// ---- time values --------------------------------------------------------------------

// Decimal hours with two decimals in the locale's form: 30600 s -> "8,50" (German).
QString DecimalHoursText(qint64 seconds, const QLocale& locale = QLocale());
// Hours typed as a decimal number (the locale's separator, or a point) as seconds;
// nullopt for no number, a negative one or one of 24 hours and more.
std::optional<qint64> ParseDecimalHours(const QString& text, const QLocale& locale = QLocale());
// A time of day given as seconds; the seconds of a time of day.
QTime TimeOfDay(qint64 seconds);
qint64 SecondsOf(const QTime& time);
// A pause as the store takes it ("HH:mm:ss").
QString PauseTimeText(qint64 seconds);

// The pause text of a work-list row: nullopt for a single blank (no pause shown: keep
// the editor's), "<hours>h" decimal hours, anything else a time of day. Unreadable text
// counts as no pause.
std::optional<qint64> PauseFromRowText(const QString& text, const QLocale& locale = QLocale());

// ---- proposals for a new entry -----------------------------------------------------

// Hours of a working day; 0 when the rules give none (no working days).
double DailyTarget(double hoursInWeek, double daysInWeek);

// Where a new entry starts in the month shown: lastEnd is the latest end of the month's
// entries (invalid or NoDate when there is none), recordedOnLastEndDay the hours recorded
// on that end's day. No entry: the 1st at 08:00. The day not yet full (compared in
// hundredths of hours): the latest end itself. Else 08:00 of the next Monday to Friday.
QDateTime ProposeNewEntryStart(int year, int month, const QDateTime& lastEnd, double recordedOnLastEndDay,
                               double dailyTarget);

// The proposed end: start + what is left of the day's target, as a time of the same day
// (never before the start, at most 23:59:59).
QTime ProposedEnd(const QTime& start, double dailyTarget, double recordedHours);

// ---- series --------------------------------------------------------------------------

// The days of a series from `from` to `to`, both included, without Saturdays, Sundays and
// the given holidays. Empty when `to` lies before `from`.
QList<QDate> SeriesDays(const QDate& from, const QDate& to, const QSet<QDate>& holidays);
// The months (first day of each) that the range touches, in order.
QList<QDate> MonthsOf(const QDate& from, const QDate& to);

// ---- checks at OK --------------------------------------------------------------------

enum class EntryCheck {
    Ok,
    EndBeforeStart,   // message 5
    EndEqualsStart,   // message 6
    SpecialTooLong    // message 7: sick, vacation or overtime off longer than a working day
};

// Whether a kind code is one that stands for a day off ("K", "U", "Ü").
bool IsDayOffKind(const QString& kind);

// The check of the editor's values; estimatedWorktime in hours (the profile's day).
EntryCheck CheckEntry(qint64 startSeconds, qint64 endSeconds, const QString& kind, double estimatedWorktime);
// The pause is never longer than the interval.
qint64 CappedPause(qint64 pauseSeconds, qint64 startSeconds, qint64 endSeconds);

// ---- the row's kind ------------------------------------------------------------------

// Whether a duration shows in the list's columns: clock units show "hh:mm", decimal
// units two decimals of hours; a duration that rounds to zero there is blank.
bool DurationShown(qint64 seconds, bool clockUnits);

// The kind an edit opens with, as the list shows the row: vacation, sick and drive time
// only when their column is not blank, overtime taken only for employees (the
// self-employed have no such column), holidays by their red text; else work time.
QString KindOfRow(const WorkListRow& row, bool employee, bool clockUnits);

// ---- rights --------------------------------------------------------------------------

bool MayCreateEntries(int level);   // new entries, series, edit: levels 1 to 3
bool MayDeleteEntries(int level);   // levels 2 and 3
bool MayRecordWorkTime(int level);  // "Arbeitszeit" is offered: levels 2 and 3
// A level-1 user edits a working-time entry with date, times and kind locked.
bool LockedForLevel(int level, const QString& kind);

// What the editor returned, as the rights check sees it.
struct EntryValues {
    QDateTime start;
    QDateTime end;
    QString kind;
};

// Whether a user of the level may store `edited`; `original` is the entry being changed
// (none for a new entry). Level 1 creates only special entries and changes neither the
// times nor the kind of a working-time entry; levels below 1 store nothing.
bool MayStore(int level, const std::optional<EntryValues>& original, const EntryValues& edited);

} // namespace hf::timesheet
