// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkTimeCheck.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <optional>

namespace hf::worktime {
namespace {

// Judges a user's time entries against one country's work-time limits. dayWorkOf turns the entries
// into working pieces sorted by start, work per calendar day and the dates of absences. shiftsOf
// chains those pieces into working days, whose gaps and pauses become breaks. CheckWorkTime walks
// the shifts for rest, breaks and the daily maximum, walks the per-day work for Sunday and holiday
// work, and walks the fixed periods from ReferencePeriod for averages, then orders the findings by
// date and rule. EntriesNeeded widens the range so that the caller reads every entry these checks
// touch.
constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 3600;
// A gap across midnight up to this long is a night shift's break, not the rest after it.
constexpr qint64 kNightBreak = 3 * kHour;
// The store leaves out 23:59 to 00:01 when it cuts an interval at midnight.
constexpr qint64 kMidnightCut = 2 * kMinute;
// Without a rest rule, days are still told apart by the usual daily rest.
constexpr qint64 kDefaultRest = 11 * kHour;
const QDate kPeriodAnchor(2001, 1, 1);   // a Monday

// Rounds the quotient toward minus infinity, where C++ division truncates toward zero; e.g.
// floorDiv(-3, 7) is 0 - 1 = -1, so a day before the anchor falls into the period that starts
// before it.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Every kind except empty and "F" is handled as an absence by dayWorkOf.
bool isWorkingTime(const QString& kind) { return kind.isEmpty() || kind == QLatin1String("F"); }

// A working entry after filtering; work is its length minus its clamped pause, so work + pause
// equals start.secsTo(end).
struct Piece {
    QDateTime start;
    QDateTime end;
    qint64 work = 0;
    qint64 pause = 0;
};

// One working day built by shiftsOf: day is the date its first piece starts on, end is the latest
// end seen, and work is the summed work of its pieces.
struct Shift {
    QDate day;
    QDateTime start;
    QDateTime end;
    qint64 work = 0;
    QList<qint64> breaks;   // each interruption, in seconds
};

// Work of one piece by calendar day, in proportion to its time on each day.
void addByDay(const Piece& p, QMap<QDate, qint64>& byDay) {
    const qint64 length = p.start.secsTo(p.end);
    qint64 left = p.work;
    // Stops once all the work is placed, so a piece ending exactly at midnight adds nothing to the
    // following date.
    for (QDate d = p.start.date(); d <= p.end.date() && left > 0; d = d.addDays(1)) {
        const QDateTime dayStart = std::max(p.start, QDateTime(d, QTime(0, 0)));
        const QDateTime dayEnd = std::min(p.end, QDateTime(d.addDays(1), QTime(0, 0)));
        // The last day takes what is left, so the shares always add up to work despite integer
        // division; e.g. 22:00–02:00 with 3 h of work over 4 h gives 3 h × 2 h / 4 h = 1.5 h to
        // the first day and the remaining 1.5 h to the next.
        const qint64 share = d == p.end.date() ? left : p.work * dayStart.secsTo(dayEnd) / length;
        byDay[d] += share;
        left -= share;
    }
}

// Expects the pieces sorted by start, as dayWorkOf leaves them.
QList<Shift> shiftsOf(const QList<Piece>& pieces, qint64 restLimit) {
    QList<Shift> shifts;
    for (const Piece& p : pieces) {
        if (!shifts.isEmpty()) {
            Shift& s = shifts.last();
            const qint64 gap = s.end.secsTo(p.start);
            // E.g. with an 11 h limit, 18:00–22:00 followed by a piece at 00:30 (a gap of 2.5 h)
            // joins it, while a 4 h gap across midnight starts a new shift. A negative gap from
            // overlapping pieces also joins.
            const bool joins = gap < restLimit && (p.start.date() == s.day || gap <= kNightBreak);
            if (joins) {
                // Zero gaps, negative gaps and the short cut across a date change are not recorded
                // as breaks.
                const bool midnightCut = gap <= kMidnightCut && s.end.date() != p.start.date();
                if (gap > 0 && !midnightCut)
                    s.breaks.append(gap);
                if (p.pause > 0)
                    s.breaks.append(p.pause);
                // max keeps the end of an earlier, longer piece when a later overlapping piece
                // ends sooner.
                s.end = std::max(s.end, p.end);
                s.work += p.work;
                continue;
            }
        }
        Shift s{p.start.date(), p.start, p.end, p.work, {}};
        if (p.pause > 0)
            s.breaks.append(p.pause);
        shifts.append(s);
    }
    return shifts;
}

// True when the closed range a..b shares at least one day with from..to.
bool overlaps(const QDate& a, const QDate& b, const QDate& from, const QDate& to) { return a <= to && b >= from; }

// The entries as the check reads them: working pieces in order, work by calendar day, and
// the days with an absence.
struct DayWork {
    QList<Piece> pieces;
    QMap<QDate, qint64> byDay;
    QSet<QDate> absent;
};

DayWork dayWorkOf(const QList<Entry>& entries) {
    DayWork w;
    for (const Entry& e : entries) {
        const qint64 length = e.start.secsTo(e.end);
        // Entries with an invalid start or a non-positive length play no part at all, not even as
        // absences.
        if (!e.start.isValid() || length <= 0)
            continue;
        // An absence marks only the date it starts on.
        if (!isWorkingTime(e.kind)) {
            w.absent.insert(e.start.date());
            continue;
        }
        // The clamp keeps work between 0 and the entry's length even when the stored pause is
        // negative or too long.
        const qint64 pause = std::clamp<qint64>(e.pauseSeconds, 0, length);
        // An entry that is all pause (the watcher's own pause entries) is a gap of the day.
        if (length - pause > 0)
            w.pieces.append({e.start, e.end, length - pause, pause});
    }
    // shiftsOf relies on this order.
    std::sort(w.pieces.begin(), w.pieces.end(), [](const Piece& a, const Piece& b) { return a.start < b.start; });
    for (const Piece& p : w.pieces)
        addByDay(p, w.byDay);
    return w;
}

// The work of a reference period and the days it is spread over; days of an absence
// without work do not count. Nothing when no day of the period counts.
struct PeriodWork {
    qint64 work = 0;
    qint64 days = 0;
    // Scales the work to seven days; e.g. 200 h over a 28-day period gives 200 × 7 / 28 = 50 h per
    // week. periodWork only returns a positive days.
    qint64 perWeek() const { return work * 7 / days; }
};
std::optional<PeriodWork> periodWork(const DayWork& w, const Span& period) {
    qint64 work = 0;
    for (auto it = w.byDay.lowerBound(period.from); it != w.byDay.end() && it.key() <= period.to; ++it)
        work += it.value();
    qint64 days = period.from.daysTo(period.to) + 1;
    // Each absence date without positive work shortens the divisor by one; e.g. a 7-day period
    // with two such dates is averaged over 5.
    for (const QDate& d : w.absent)
        if (d >= period.from && d <= period.to && w.byDay.value(d) <= 0)
            --days;
    // A period in which every day is such an absence gives no figure, which avoids dividing by
    // zero.
    if (days <= 0)
        return std::nullopt;
    return PeriodWork{work, days};
}

} // namespace

Span ReferencePeriod(const AverageLimit& limit, const QDate& day) {
    if (limit.weeks > 0) {
        const qint64 length = 7 * qint64(limit.weeks);
        // E.g. weeks = 4 gives a length of 28; for the day 29 days after the anchor, floorDiv(29,
        // 28) = 1, so the period runs from day 28 to day 55 after the anchor.
        const QDate start = kPeriodAnchor.addDays(floorDiv(kPeriodAnchor.daysTo(day), length) * length);
        return {start, start.addDays(length - 1)};
    }
    // A limit without weeks is counted in months, at least one.
    const int n = std::max(1, limit.months);
    // Month index counted from January of the anchor year; e.g. with n = 6, August 23 years later
    // is 23 × 12 + 7 = 283, which floors to 282, so the period starts on 1 July of that year and
    // ends on 31 December.
    const qint64 month = (qint64(day.year()) - kPeriodAnchor.year()) * 12 + day.month() - 1;
    const qint64 first = floorDiv(month, n) * n;
    const QDate start(int(kPeriodAnchor.year() + floorDiv(first, 12)), int(first - floorDiv(first, 12) * 12) + 1, 1);
    return {start, start.addMonths(n).addDays(-1)};
}

Span EntriesNeeded(const CountryRules& rules, const QDate& from, const QDate& to) {
    // Widens to the whole reference period of every average limit that contains from or to, so
    // periods that only partly overlap the range are averaged over all of their days.
    Span span{from.addDays(-2), to.addDays(1)};
    for (const AverageLimit& a : rules.averages) {
        span.from = std::min(span.from, ReferencePeriod(a, from).from);
        span.to = std::max(span.to, ReferencePeriod(a, to).to);
    }
    return span;
}

QList<Finding> CheckWorkTime(const QList<Entry>& entries, const QList<Holiday>& holidays,
                             const CountryRules& rules, const QSet<Rule>& off, const QDate& from, const QDate& to) {
    // A rule counts only when the country defines it and the profile has not switched it off.
    auto active = [&](Rule r) { return rules.has(r) && !off.contains(r); };

    const DayWork dw = dayWorkOf(entries);
    const QMap<QDate, qint64>& byDay = dw.byDay;

    QList<Finding> findings;
    // The rest limit also decides where working days split, so it shapes the break and daily
    // checks even when the Rest rule itself is off.
    const qint64 restLimit = rules.restMinutes > 0 ? rules.restMinutes * kMinute : kDefaultRest;
    const QList<Shift> shifts = shiftsOf(dw.pieces, restLimit);
    for (qsizetype i = 0; i < shifts.size(); ++i) {
        const Shift& s = shifts[i];
        // Runs before the range test below, so a too-short rest between a shift before from and
        // one inside the range is still reported.
        if (i > 0 && active(Rule::Rest)) {
            const Shift& before = shifts[i - 1];
            const qint64 rest = before.end.secsTo(s.start);
            if (rest < restLimit && overlaps(before.end.date(), s.day, from, to))
                findings.append({Rule::Rest, before.end.date(), s.day, rest, restLimit, 0, rules.restSource});
        }
        // Break and daily-maximum findings belong to the day a shift starts on.
        if (s.day < from || s.day > to)
            continue;
        if (active(Rule::Break)) {
            const qint64 required = rules.requiredBreakMinutes(s.work) * kMinute;
            qint64 taken = 0;
            // Only interruptions at least breakBlockMinutes long count; e.g. with a 15-minute
            // block, breaks of 10 and 20 minutes add up to 20 minutes, short of a required 30.
            for (qint64 b : s.breaks)
                if (b >= rules.breakBlockMinutes * kMinute)
                    taken += b;
            if (taken < required)
                findings.append({Rule::Break, s.day, s.day, taken, required, s.work, rules.breakSource});
        }
        if (active(Rule::DailyMax) && s.work > rules.dailyMaxMinutes * kMinute)
            findings.append({Rule::DailyMax, s.day, s.day, s.work, rules.dailyMaxMinutes * kMinute, 0, rules.dailySource});
    }

    // Half holidays map to false, so value(day, false) skips them just like days that are not
    // holidays.
    QHash<QDate, bool> holidayOf;
    for (const Holiday& h : holidays)
        holidayOf.insert(h.day, h.full);
    for (auto it = byDay.lowerBound(from); it != byDay.end() && it.key() <= to; ++it) {
        if (it.value() <= 0)
            continue;
        const QDate day = it.key();
        if (active(Rule::Sunday) && day.dayOfWeek() == Qt::Sunday)
            findings.append({Rule::Sunday, day, day, it.value(), 0, 0, rules.sundaySource});
        // holidayDays are stored in the year 2000, so the day is rebuilt in that year before it is
        // compared.
        if (active(Rule::Holiday) && holidayOf.value(day, false)
            && (rules.holidayDays.isEmpty() || rules.holidayDays.contains(QDate(2000, day.month(), day.day()))))
            findings.append({Rule::Holiday, day, day, it.value(), 0, 0, rules.holidaySource});
    }

    if (active(Rule::Average)) {
        for (const AverageLimit& a : rules.averages) {
            // Each following period starts on the day after the current one ends, until a period
            // begins after to.
            for (Span period = ReferencePeriod(a, from); period.from <= to;
                 period = ReferencePeriod(a, period.to.addDays(1))) {
                const std::optional<PeriodWork> p = periodWork(dw, period);
                const qint64 limit = a.minutesPerWeek * kMinute;
                // Comparing work × 7 against limit × days avoids the rounding down that perWeek
                // applies.
                if (p && p->work * 7 > limit * p->days)
                    findings.append({Rule::Average, period.from, period.to, p->perWeek(), limit, 0, a.source});
            }
        }
    }

    // stable_sort keeps the order of insertion among findings with the same date and rule, such as
    // several average limits.
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
        if (a.from != b.from)
            return a.from < b.from;
        return int(a.rule) < int(b.rule);
    });
    return findings;
}

QList<PeriodFigure> PeriodAverages(const QList<Entry>& entries, const CountryRules& rules, const QDate& from, const QDate& to) {
    const DayWork dw = dayWorkOf(entries);
    QList<PeriodFigure> figures;
    // The same walk over periods as the average check, with no comparison against the limit;
    // periods in which every day is an absence are left out.
    for (const AverageLimit& a : rules.averages)
        for (Span period = ReferencePeriod(a, from); period.from <= to; period = ReferencePeriod(a, period.to.addDays(1)))
            if (const std::optional<PeriodWork> p = periodWork(dw, period))
                figures.append({a, period, p->perWeek()});
    return figures;
}

} // namespace hf::worktime
