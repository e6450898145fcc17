// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkTimeText.h"

#include "services/Localize.h"
#include "services/modConst.h"

namespace hf::worktime {

// Formats findings and period figures through the localized "WorkTime" texts. DurationText writes
// seconds as H:MM and adds :SS only when seconds remain; negatives become 0, e.g. 27045 s is
// "7:30:45" and 3600 is "1:00". finding picks the rule's text and fills in the figure and the
// limit, and for breaks also the day's work.
QString DurationText(qint64 seconds) {
    const qint64 s = std::max<qint64>(0, seconds);
    QString text = QStringLiteral("%1:%2").arg(s / 3600).arg((s / 60) % 60, 2, 10, QLatin1Char('0'));
    if (s % 60)
        text += QStringLiteral(":%1").arg(s % 60, 2, 10, QLatin1Char('0'));
    return text;
}

WorkTimeTexts::WorkTimeTexts() : m_loc(std::make_unique<clsLocalize>()) {
    m_loc->Init(ProgramName(), QStringLiteral("WorkTime"));
}

WorkTimeTexts::~WorkTimeTexts() = default;

QString WorkTimeTexts::operator()(WorkTimeText n) const { return m_loc->getRegisteredString(int(n)); }

QString WorkTimeTexts::finding(const Finding& f) const {
    const WorkTimeTexts& t = *this;
    switch (f.rule) {
    case Rule::Break:
        return t(WorkTimeText::BreakFinding).arg(DurationText(f.figure), DurationText(f.worked), DurationText(f.limit));
    case Rule::DailyMax: return t(WorkTimeText::DailyFinding).arg(DurationText(f.figure), DurationText(f.limit));
    case Rule::Average: return t(WorkTimeText::AverageFinding).arg(DurationText(f.figure), DurationText(f.limit));
    case Rule::Rest: return t(WorkTimeText::RestFinding).arg(DurationText(f.figure), DurationText(f.limit));
    case Rule::Sunday: return t(WorkTimeText::SundayFinding).arg(DurationText(f.figure));
    case Rule::Holiday: return t(WorkTimeText::HolidayFinding).arg(DurationText(f.figure));
    }
    return {};
}

QString WorkTimeTexts::ruleName(Rule rule) const {
    // Rule names are consecutive texts starting at BreakName, in the order of AllRules.
    return (*this)(WorkTimeText(int(WorkTimeText::BreakName) + AllRules().indexOf(rule)));
}

QString WorkTimeTexts::periodFigure(const PeriodFigure& p, const QString& from, const QString& to) const {
    // To the minute: seconds of an average over months say nothing.
    return (*this)(WorkTimeText::PeriodFigureLine)
        .arg(from, to, DurationText(p.perWeek / 60 * 60), DurationText(qint64(p.limit.minutesPerWeek) * 60));
}

} // namespace hf::worktime
