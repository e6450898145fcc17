// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/entries/EntryRules.h"
#include "timesheet/entries/EntryCommandHost.h"

#include <cmath>

namespace hf::timesheet {

namespace {
// Seconds in one day. ParseDecimalHours refuses this value and anything above it, and TimeOfDay
// and ProposedEnd clamp to one second below it.
constexpr qint64 kDay = 24 * 3600;
const QString kUeberstunden = QStringLiteral("\u00dc");
}

QString DecimalHoursText(qint64 seconds, const QLocale& locale) {
    // The function works on a copy, so the caller's locale keeps its number options. Leaving out
    // group separators gives a bare number such as "8,50".
    QLocale l(locale);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(double(seconds) / 3600.0, 'f', 2);
}

std::optional<qint64> ParseDecimalHours(const QString& text, const QLocale& locale) {
    const QString t = text.trimmed();
    bool ok = false;
    // The caller's locale is tried first. The C locale is a second chance for text that the locale
    // itself cannot read.
    double hours = locale.toDouble(t, &ok);
    if (!ok)
        hours = QLocale::c().toDouble(t, &ok);   // a point typed on a comma locale
    if (!ok || !std::isfinite(hours) || hours < 0)
        return std::nullopt;
    // The hours are rounded to whole seconds. For example, 8,5 gives 30600, while 23,9999 rounds
    // to 86400 and is refused just like 24.
    const qint64 seconds = std::llround(hours * 3600.0);
    if (seconds >= kDay)
        return std::nullopt;
    return seconds;
}

// The value is clamped into one day: a negative value gives 00:00:00, and 86400 or more gives
// 23:59:59.
QTime TimeOfDay(qint64 seconds) { return QTime(0, 0).addSecs(int(qBound<qint64>(0, seconds, kDay - 1))); }

// An invalid time counts as zero seconds. Milliseconds are dropped by the integer division.
qint64 SecondsOf(const QTime& time) { return time.isValid() ? time.msecsSinceStartOfDay() / 1000 : 0; }

QString PauseTimeText(qint64 seconds) { return TimeOfDay(seconds).toString(QStringLiteral("HH:mm:ss")); }

std::optional<qint64> PauseFromRowText(const QString& text, const QLocale& locale) {
    // This is compared before trimming, so only a single blank means "no pause shown". An empty
    // text trims to nothing, matches no format and gives 0.
    if (text == QLatin1String(" "))
        return std::nullopt;
    const QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('h'))) {
        // Column text "1,50 h": the number before the unit.
        return ParseDecimalHours(t.left(t.size() - 1), locale).value_or(0);
    }
    // "H" takes one- or two-digit hours. The form with seconds is tried first, so "0:45:30" keeps
    // its 30 seconds.
    for (const QString& format : {QStringLiteral("H:mm:ss"), QStringLiteral("H:mm")}) {
        const QTime time = QTime::fromString(t, format);
        if (time.isValid())
            return SecondsOf(time);
    }
    return 0;
}

double DailyTarget(double hoursInWeek, double daysInWeek) {
    // The negated comparison also catches a NaN count of days. Infinite weekly hours give 0 as
    // well.
    if (!(daysInWeek > 0) || !std::isfinite(hoursInWeek))
        return 0;
    return hoursInWeek / daysInWeek;
}

QDateTime ProposeNewEntryStart(int year, int month, const QDateTime& lastEnd, double recordedOnLastEndDay,
                               double dailyTarget) {
    const QTime eight(8, 0);
    // An invalid end, or one on the date the header calls NoDate, means the month has no entry.
    // Either case yields the 1st of the shown month at 08:00.
    if (!lastEnd.isValid() || lastEnd.date() == QDate(1111, 11, 11))
        return QDateTime(QDate(year, month, 1), eight);
    // Hundredths are compared as integers so that rounding noise does not count. For example,
    // 7,999 recorded hours against a target of 8 gives 800 against 800, so the day counts as full.
    if (std::llround(recordedOnLastEndDay * 100) < std::llround(dailyTarget * 100))
        return lastEnd;
    QDate next = lastEnd.date().addDays(1);
    // Days 6 and 7 are Saturday and Sunday, so a full Friday leads to Monday at 08:00.
    while (next.dayOfWeek() > 5)
        next = next.addDays(1);
    return QDateTime(next, eight);
}

QTime ProposedEnd(const QTime& start, double dailyTarget, double recordedHours) {
    // Negative recorded hours count as none, and a day already past its target leaves nothing. For
    // example, a target of 8 with 6,5 recorded, starting at 08:00, leaves 1,5 hours and proposes
    // 09:30.
    const double left = std::max(0.0, dailyTarget - std::max(0.0, recordedHours));
    const qint64 end = SecondsOf(start) + std::llround(left * 3600.0);
    return TimeOfDay(std::min(end, kDay - 1));
}

QList<QDate> SeriesDays(const QDate& from, const QDate& to, const QSet<QDate>& holidays) {
    QList<QDate> days;
    if (!from.isValid() || !to.isValid())
        return days;
    // When `to` lies before `from`, the loop never runs. A holiday on a weekend changes nothing,
    // since weekends are already left out.
    for (QDate d = from; d <= to; d = d.addDays(1))
        if (d.dayOfWeek() <= 5 && !holidays.contains(d))
            days.append(d);
    return days;
}

QList<QDate> MonthsOf(const QDate& from, const QDate& to) {
    QList<QDate> months;
    if (!from.isValid() || !to.isValid())
        return months;
    // The loop starts at the first of `from`'s month, so a range starting mid-month still counts
    // that month. For example, 20 Jan to 3 Mar gives 1 Jan, 1 Feb and 1 Mar.
    for (QDate m(from.year(), from.month(), 1); m <= to; m = m.addMonths(1))
        months.append(m);
    return months;
}

bool IsDayOffKind(const QString& kind) {
    return kind == QLatin1String("K") || kind == QLatin1String("U") || kind == kUeberstunden;
}

EntryCheck CheckEntry(qint64 startSeconds, qint64 endSeconds, const QString& kind, double estimatedWorktime) {
    if (endSeconds < startSeconds)
        return EntryCheck::EndBeforeStart;
    if (endSeconds == startSeconds)
        return EntryCheck::EndEqualsStart;
    // A day off counts as one working day at most; without rules there is nothing to compare.
    if (IsDayOffKind(kind) && std::isfinite(estimatedWorktime)
        && std::llround(estimatedWorktime * 3600.0) < endSeconds - startSeconds)
        return EntryCheck::SpecialTooLong;
    return EntryCheck::Ok;
}

qint64 CappedPause(qint64 pauseSeconds, qint64 startSeconds, qint64 endSeconds) {
    // A reversed interval caps the pause at 0, never below.
    return std::min(pauseSeconds, std::max<qint64>(0, endSeconds - startSeconds));
}

bool DurationShown(qint64 seconds, bool clockUnits) {
    if (clockUnits)
        return seconds / 60 != 0;   // "hh:mm" drops the seconds
    // Dividing seconds by 36 gives hundredths of an hour. For example, 17 seconds gives 0,47,
    // which rounds to 0 and shows blank, while 18 seconds gives 0,5, which rounds away from zero
    // to 1 and is shown.
    return std::llround(double(seconds) / 36.0) != 0;   // hundredths of hours
}

QString KindOfRow(const WorkListRow& row, bool employee, bool clockUnits) {
    const QString kind = row.kind.trimmed();
    // "B" returns before the duration test, so a holiday row keeps its kind even with a blank
    // duration.
    if (kind == QLatin1String("B"))
        return kind;
    // The row's pause is a fraction of a day. For example, 0,0625 × 86400 = 5400 seconds is taken
    // off the interval.
    const qint64 duration = row.start.secsTo(row.end) - std::llround(row.pause * kDay);
    if (!DurationShown(duration, clockUnits))
        return {};
    if (kind == QLatin1String("U") || kind == QLatin1String("K") || kind == QLatin1String("F"))
        return kind;
    // For the self-employed, an overtime row falls through and opens as work time (an empty kind).
    if (kind == kUeberstunden && employee)
        return kind;
    return {};
}

bool MayCreateEntries(int level) { return level >= 1 && level <= 3; }
bool MayDeleteEntries(int level) { return level >= 2 && level <= 3; }
bool MayRecordWorkTime(int level) { return level >= 2 && level <= 3; }
// Only level 1 is locked, and only for a working-time entry, whose kind is empty or blank.
bool LockedForLevel(int level, const QString& kind) { return level == 1 && kind.trimmed().isEmpty(); }

bool MayStore(int level, const std::optional<EntryValues>& original, const EntryValues& edited) {
    // Levels 2 and 3 may store anything. Any level outside 1 to 3 stores nothing.
    if (level >= 2 && level <= 3)
        return true;
    if (level != 1)
        return false;
    if (original && LockedForLevel(level, original->kind))
        return edited.kind.trimmed().isEmpty() && edited.start == original->start && edited.end == original->end;
    // A new entry, or a change to a special entry, needs a special kind at level 1.
    return !edited.kind.trimmed().isEmpty();
}

} // namespace hf::timesheet
