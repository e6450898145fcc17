// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The findings and period figures in words, from the [WorkTime] section of the language
// file: what hfctl, the work list, the analysis and the exports all say the same way.
#include "WorkTimeCheck.h"

#include <memory>

namespace hf {
class clsLocalize;
}

namespace hf::worktime {

// Message numbers of the [WorkTime] section.
enum class WorkTimeText {
    BreakFinding = 1, DailyFinding, AverageFinding, RestFinding, SundayFinding, HolidayFinding,
    NothingFound, NoState, NoSection, BadFile,
    BreakName, DailyName, AverageName, RestName, SundayName, HolidayName,
    On, Off, NotInLaw, NotChanged,
    SectionTitle, DayColumn, RuleColumn, FindingColumn, LawColumn,
    PeriodsTitle, PeriodFigureLine, NoRulesForProfile, CheckFailed, SheetName
};

// "6:01", or "6:01:30" when seconds are left over.
QString DurationText(qint64 seconds);

// The texts of the current language, read once; keep one for a whole listing.
class WorkTimeTexts {
public:
    WorkTimeTexts();
    ~WorkTimeTexts();
    QString operator()(WorkTimeText n) const;
    // "Break of 0:29 after 6:01 of work; at least 0:30 required"
    QString finding(const Finding& f) const;
    QString ruleName(Rule rule) const;
    // "<from> to <to>: 41:30 a week, at most 48:00", the dates as given.
    QString periodFigure(const PeriodFigure& p, const QString& from, const QString& to) const;

private:
    std::unique_ptr<clsLocalize> m_loc;
};

} // namespace hf::worktime
