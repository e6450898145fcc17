// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportFindings.h"

#include "ReportFormat.h"
#include "worktime/WorkTimeSource.h"
#include "worktime/WorkTimeText.h"

namespace hf::exports {

using worktime::WorkTimeText;

FindingsSection MakeFindingsSection(const QList<worktime::Finding>& findings, const worktime::WorkTimeTexts& t) {
    FindingsSection s;
    s.title = t(WorkTimeText::SectionTitle);
    s.name = t(WorkTimeText::SheetName);
    s.headers = {t(WorkTimeText::DayColumn), t(WorkTimeText::RuleColumn), t(WorkTimeText::FindingColumn),
                 t(WorkTimeText::LawColumn)};
    for (const worktime::Finding& f : findings) {
        // One date when the finding covers a single day, otherwise "from - to".
        const QString days = f.from == f.to ? ShortDate(f.from) : ShortDate(f.from) + QStringLiteral(" - ") + ShortDate(f.to);
        s.rows << QStringList{days, t.ruleName(f.rule), t.finding(f), f.source.law};
    }
    return s;
}

// Reads the rules file on every call.
std::optional<FindingsSection> BuildFindingsSection(clsDatabase& db, const clsCurUser& user, const QDate& from, const QDate& to) {
    const worktime::RulesFileContent file = worktime::ReadWorkTimeRules(worktime::WorkTimeRulesPath());
    const worktime::ProfileCheck check = worktime::CheckProfile(db, user, file, from, to);
    // A failed check or no findings gives nothing, so no report shows an empty findings section.
    if (check.error != worktime::ProfileCheck::Error::None || check.findings.isEmpty())
        return std::nullopt;
    return MakeFindingsSection(check.findings, worktime::WorkTimeTexts());
}

} // namespace hf::exports
