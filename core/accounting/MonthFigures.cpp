// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonthFigures.h"

#include "clsCurUser.h"
#include "clsSummary.h"
#include "store/clsDatabase.h"

#include <QJsonDocument>
#include <cmath>

namespace hf {
namespace {
double toTheSecond(double hours) { return std::round(hours * 3600.0) / 3600.0; }
} // namespace

std::optional<QJsonObject> MonthFigures(clsDatabase& db, const clsCurUser& profile, int month, int year) {
    const std::shared_ptr<clsSummary> s = db.GetSummary(profile, month, year);
    if (!s)
        return std::nullopt;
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
    return figures ? QString::fromUtf8(QJsonDocument(*figures).toJson(QJsonDocument::Compact)) : QString();
}

} // namespace hf
