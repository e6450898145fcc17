// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/app/MonthClosing.h"

#include "accounting/clsCurUser.h"
#include "accounting/clsSummary.h"
#include "services/Localize.h"
#include "services/modConst.h"
#include "store/ClosedMonths.h"
#include "store/clsDatabase.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace hf::timesheet {
namespace {
double hundredths(double hours) { return std::round(hours * 100.0) / 100.0; }
} // namespace

QString MonthFiguresJson(clsDatabase& db, const clsCurUser& profile, int month, int year) {
    const std::shared_ptr<clsSummary> s = db.GetSummary(profile, month, year);
    if (!s)
        return {};
    const QJsonObject figures{{QStringLiteral("HoursInWeek"), hundredths(s->HoursInWeek())},
                              {QStringLiteral("DaysInWeek"), s->DaysInWeek()},
                              {QStringLiteral("WorkTimeInMonth"), hundredths(s->WorkTimeInMonth())},
                              {QStringLiteral("SpareTimeInMonth"), hundredths(s->SpareTimeInMonth())},
                              {QStringLiteral("DriveTimeInMonth"), hundredths(s->DriveTimeInMonth())},
                              {QStringLiteral("HolidayInMonth"), s->HolidayInMonth()},
                              {QStringLiteral("SickInMonth"), s->SickInMonth()},
                              {QStringLiteral("OverHours"), hundredths(s->OverHours())},
                              {QStringLiteral("Balance"), hundredths(db.GetUeberstundenBis(profile, month, year, true))}};
    return QString::fromUtf8(QJsonDocument(figures).toJson(QJsonDocument::Compact));
}

MonthChange CloseMonth(clsDatabase& db, const clsCurUser& profile, int month, int year) {
    const QString figures = MonthFiguresJson(db, profile, month, year);
    if (figures.isEmpty())
        return {false, MonthClosingText(8)};
    const server::Outcome outcome = months::Close(db, profile.User(), month, year, figures);
    return {outcome.ok, outcome.error};
}

MonthChange ReopenMonth(clsDatabase& db, const clsCurUser& profile, int month, int year) {
    const server::Outcome outcome = months::Reopen(db, profile.User(), month, year);
    return {outcome.ok, outcome.error};
}

QString MonthClosingText(int n) { return SectionString(ProgramName(), QStringLiteral("MonthClosing"), n); }

} // namespace hf::timesheet
