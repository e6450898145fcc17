// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonthFigures.h"

#include "clsCurUser.h"
#include "SummaryCache.h"
#include "SummaryMath.h"
#include "SummarySource.h"
#include "clsSummary.h"
#include "store/ClosedMonths.h"
#include "store/clsDatabase.h"

#include <QJsonDocument>
#include <cmath>

namespace hf {
namespace {
// Rounds to whole seconds. For example, 7.50013 h is 27000.468 s, which becomes 27000 s and then
// 7.5 h exactly.
double toTheSecond(double hours) { return std::round(hours * 3600.0) / 3600.0; }
} // namespace

// GetSummary hands back the cached month or makes and calculates it, so a null here means the
// month could not be made at all.
std::optional<QJsonObject> MonthFigures(clsDatabase& db, const clsCurUser& profile, int month, int year) {
    const std::shared_ptr<clsSummary> s = db.GetSummary(profile, month, year);
    if (!s)
        return std::nullopt;
    // The keys match those FreezeClosedMonth reads back. Balance is also written: the balance
    // walks every month from the user's first entry to this one, with the cap applied. The day
    // counts stay unrounded.
    return QJsonObject{{QStringLiteral("HoursInWeek"), toTheSecond(s->HoursInWeek())},
                       {QStringLiteral("DaysInWeek"), s->DaysInWeek()},
                       {QStringLiteral("WorkTimeInMonth"), toTheSecond(s->WorkTimeInMonth())},
                       {QStringLiteral("SpareTimeInMonth"), toTheSecond(s->SpareTimeInMonth())},
                       {QStringLiteral("DriveTimeInMonth"), toTheSecond(s->DriveTimeInMonth())},
                       {QStringLiteral("HolidayInMonth"), s->HolidayInMonth()},
                       {QStringLiteral("SickInMonth"), s->SickInMonth()},
                       {QStringLiteral("OverHours"), toTheSecond(s->OverHours())},
                       {QStringLiteral("Balance"), toTheSecond(db.GetUeberstundenBis(profile, month, year, true))}};
}

QString MonthFiguresJson(clsDatabase& db, const clsCurUser& profile, int month, int year) {
    const std::optional<QJsonObject> figures = MonthFigures(db, profile, month, year);
    // Compact JSON keeps the row short. A month that cannot be made yields an empty string rather
    // than "{}".
    return figures ? QString::fromUtf8(QJsonDocument(*figures).toJson(QJsonDocument::Compact)) : QString();
}

bool FreezeClosedMonth(clsDatabase& db, const QString& user, int month, int year, SummaryRules& rules,
                       SummaryResults& results) {
    // A walk's prefetch is used only when it covers this user and month. Otherwise the closed
    // figures are read from the store for this month alone.
    const SummaryPrefetch* pre = SummaryCache::PrefetchOf(db);
    const int index = MonthIndex(month, year);
    const std::optional<QString> text = pre && pre->covers(user, index) ? pre->closedFigures(index)
                                                                         : months::FiguresOf(db, user, month, year);
    // An open month leaves rules and results exactly as calculated.
    if (!text)
        return false;
    // Text that is not a JSON object parses to an empty object: every take then leaves its field
    // alone, and the month still counts as frozen.
    const QJsonObject f = QJsonDocument::fromJson(text->toUtf8()).object();
    // A figure the closing did not write stays as calculated.
    const auto take = [&f](const char* key, double& field) {
        const QJsonValue v = f.value(QLatin1String(key));
        if (v.isDouble())
            field = v.toDouble();
    };
    take("HoursInWeek", rules.hoursInWeek);
    // QJsonValue::toInt gives 0 for a number that is not whole, so 4.5 would freeze the week at 0
    // days.
    if (const QJsonValue v = f.value(QLatin1String("DaysInWeek")); v.isDouble())
        rules.daysInWeek = v.toInt();
    take("WorkTimeInMonth", results.workTimeInMonth);
    take("SpareTimeInMonth", results.spareTimeInMonth);
    take("DriveTimeInMonth", results.driveTimeInMonth);
    take("HolidayInMonth", results.holidayInMonth);
    take("SickInMonth", results.sickInMonth);
    take("OverHours", results.overHours);
    // A closed month is a past month: its figures "up to today" are the month's.
    results.workTimeInMonthCurrent = results.workTimeInMonth;
    results.spareTimeInMonthCurrent = results.spareTimeInMonth;
    results.overHoursCurrent = results.overHours;
    return true;
}

} // namespace hf
