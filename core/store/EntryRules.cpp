// SPDX-License-Identifier: GPL-3.0-or-later
#include "EntryRules.h"

#include <cmath>

namespace hf::entryrules {

// Both ends must be valid and carry a year within kFirstYear to kLastYear inclusive; the time of
// day plays no part.
bool InRange(const QDateTime& start, const QDateTime& end) {
    const auto inRange = [](const QDateTime& d) {
        return d.isValid() && d.date().year() >= kFirstYear && d.date().year() <= kLastYear;
    };
    return inRange(start) && inRange(end);
}

// Only calendar dates are compared, with a one-year window measured back from today for the start
// and forward from today for the end, so an entry on the very day one year ago still passes.
bool FarFromToday(const QDateTime& start, const QDateTime& end, const QDate& today) {
    return start.date() < today.addYears(-1) || end.date() > today.addYears(1);
}

bool IsDayAbsence(const QString& kind) {
    return kind == QLatin1String("U") || kind == QLatin1String("K") || kind == QStringLiteral("\u00DC");
}

// Each value that is zero or negative falls back to its own default, independently of the other:
// 38.5 hours over 0 days gives 38.5 / 5 = 7.7, and an empty profile gives 40 / 5 = 8.
double WorkdayHours(double hoursInWeek, double daysInWeek) {
    return (hoursInWeek > 0 ? hoursInWeek : 40.0) / (daysInWeek > 0 ? daysInWeek : 5.0);
}

// With 7.7 hours the bound is 27720 seconds: a vacation of exactly 27720 seconds passes, and one
// second more fails.
bool AbsenceTooLong(const QString& kind, const QDateTime& start, const QDateTime& end, double workdayHours) {
    if (!IsDayAbsence(kind))
        return false;
    // Compared in whole seconds, the precision entries are stored with.
    return start.secsTo(end) > std::llround(workdayHours * 3600.0);
}

bool IsKnownKind(const QString& kind) {
    return kind.isEmpty() || kind == QLatin1String("F") || kind == QLatin1String("B") || IsDayAbsence(kind);
}

TextField TextTooLong(const QString& project, const QString& remark) {
    if (project.size() > kProjectMaxLength)
        return TextField::Project;
    if (remark.size() > kRemarkMaxLength)
        return TextField::Remark;
    return TextField::None;
}

// None yields 0, which callers treat as no limit at all.
int MaxLength(TextField field) {
    switch (field) {
    case TextField::Project: return kProjectMaxLength;
    case TextField::Remark: return kRemarkMaxLength;
    case TextField::None: break;
    }
    return 0;
}

} // namespace hf::entryrules
