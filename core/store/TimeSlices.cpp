// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimeSlices.h"

#include <QLocale>
#include <QRegularExpression>

namespace hf::slices {

namespace {
QDateTime at(const QDate& day, int hour, int minute) {
    return QDateTime(day, QTime(hour, minute));
}
// Drops seconds and milliseconds: 08:15:42 becomes 08:15:00, so every split piece starts and ends
// on a whole minute.
QDateTime minutePrecision(const QDateTime& t) {
    return at(t.date(), t.time().hour(), t.time().minute());
}
} // namespace

// Example: Mon 22:00:30 to Tue 06:10 gives Mon 22:00 to 23:59 and Tue 00:01 to 06:10. An end at
// Tue 00:00 gives only the Monday piece, because 00:01 to 00:00 is dropped. Invalid bounds, or an
// end not after the start, give no pieces.
QList<Interval> SplitAtMidnight(const QDateTime& start, const QDateTime& end) {
    QList<Interval> pieces;
    if (!start.isValid() || !end.isValid() || end <= start)
        return pieces;
    const QDate first = start.date();
    const QDate last = end.date();
    if (first == last) {
        pieces.append({start, end});
        return pieces;
    }
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const QDateTime from = day == first ? minutePrecision(start) : at(day, 0, 1);
        const QDateTime to = day == last ? minutePrecision(end) : at(day, 23, 59);
        if (to > from)
            pieces.append({from, to});
    }
    return pieces;
}

// Empty text is a zero pause, not a failure. "1:30" matches the pattern and gives 5400. "24:00"
// matches but fails the range test, so it is nullopt at once and the locale is never tried. Text
// the pattern misses is tried in the locale's long, short and narrow forms, and the first valid
// one wins.
std::optional<int> ParsePause(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    static const QRegularExpression hms(QStringLiteral(R"(^(\d{1,2}):(\d{2})(?::(\d{2}))?$)"));
    const auto m = hms.match(t);
    if (m.hasMatch()) {
        const int h = m.captured(1).toInt();
        const int min = m.captured(2).toInt();
        const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
        if (h < 24 && min < 60 && s < 60)
            return h * 3600 + min * 60 + s;
        return std::nullopt;
    }
    const QLocale locale;
    for (const auto format : {QLocale::LongFormat, QLocale::ShortFormat, QLocale::NarrowFormat}) {
        const QTime time = locale.toTime(t, format);
        if (time.isValid())
            return time.msecsSinceStartOfDay() / 1000;
    }
    return std::nullopt;
}

// The value is clamped to one day less a second before it is added. So 5400 gives "01:30:00", a
// negative value gives "00:00:00", and 90000 gives "23:59:59" instead of wrapping past midnight.
QString PauseText(int seconds) {
    return QTime(0, 0).addSecs(qBound(0, seconds, 24 * 3600 - 1)).toString(QStringLiteral("HH:mm:ss"));
}

// Example: 22:00 to 06:00 the next day with a 3 h pause splits into 22:00 to 23:59 (7140 s) and
// 00:01 to 06:00. The first piece takes 7140 s and the second the remaining 3660 s, so 10800 s are
// stored and nothing is capped. No pieces means a final pause of 0.
EntryPlan PlanEntry(const QDateTime& start, const QDateTime& end, int pauseSeconds) {
    EntryPlan plan;
    // The pause lies once in the interval: the first day keeps what fits, the next the rest,
    // so a night shift's work is not shortened by its pause on every day it touches.
    int left = qMax(0, pauseSeconds);
    for (const Interval& piece : SplitAtMidnight(start, end)) {
        const int share = CapPause(left, piece.start.secsTo(piece.end));
        left -= share;
        plan.finalPauseSeconds += share;
        plan.pieces.append({piece, share});
    }
    // A negative input counts as zero here too, so it never sets the flag on its own.
    plan.pauseCapped = plan.finalPauseSeconds != qMax(0, pauseSeconds);
    return plan;
}

EntryFields StoredFields(const QString& project, const QString& remark, const QString& kind, int pauseSeconds) {
    const QString p = project.trimmed();
    return {p.isEmpty() ? QStringLiteral("NN") : p, remark.trimmed(), kind.trimmed(), qMax(0, pauseSeconds)};
}

// The comparisons are strict: 8:00 to 12:00 against 12:00 to 14:00 shares no time, so it is not
// replaced.
bool Replaces(const Interval& existing, const Interval& added) {
    return existing.start < added.end && existing.end > added.start;
}

// With a pause of 3600 s and parts of 1800 s and 7200 s, the first part gets 1800 s and the second
// the remaining 1800 s. Negative lengths count as zero.
std::pair<int, int> SplitPause(int pauseSeconds, qint64 firstSeconds, qint64 secondSeconds) {
    const int first = CapPause(qMax(0, pauseSeconds), qMax<qint64>(0, firstSeconds));
    const int second = CapPause(qMax(0, pauseSeconds) - first, qMax<qint64>(0, secondSeconds));
    return {first, second};
}

// Returns one Overlap per entry, in input order. Example with the added interval 9:00 to 10:00: an
// entry 9:00 to 10:00 is deleted; 8:00 to 12:00 is split into 8:00 to 9:00 and 10:00 to 12:00;
// 8:00 to 9:30 is trimmed to 8:00 to 9:00; 9:30 to 11:00 is trimmed to 10:00 to 11:00; 8:00 to
// 9:00 only touches and is kept.
QList<Overlap> PlanOverlaps(const QList<Existing>& entries, const Interval& added) {
    const QDateTime& s = added.start;
    const QDateTime& e = added.end;
    QList<Overlap> plan;
    bool splitDone = false;
    for (const Existing& x : entries) {
        const QDateTime& a = x.interval.start;
        const QDateTime& b = x.interval.end;
        // An entry that is kept reports its own interval in kept.
        Overlap o{x.id, Fate::Keep, x.interval, {}};
        if (a >= s && b <= e) {
            o.fate = Fate::Delete;
        } else if (!splitDone && a < s && b > e) {
            splitDone = true;
            o.fate = Fate::Split;
            o.kept = {a, s};
            o.keptAfter = {e, b};
        } else if (a <= s && b >= s && b <= e) {
            if (b != s) {
                o.fate = Fate::TrimEnd;
                o.kept = {a, s};
            }
        } else if (a <= e && b >= e) {
            if (a != e) {
                o.fate = Fate::TrimStart;
                o.kept = {e, b};
            }
        }
        plan.append(o);
    }
    return plan;
}

} // namespace hf::slices
