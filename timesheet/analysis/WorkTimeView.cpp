// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/analysis/WorkTimeView.h"

#include "exports/ReportFindings.h"
#include "exports/ReportFormat.h"
#include "worktime/WorkTimeText.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace hf::timesheet {

using worktime::ProfileCheck;
using worktime::WorkTimeText;

// Each finding becomes one mark over its from..to days; the flag marks findings of the averaging
// rule.
QList<DayFinding> ListFindings(const QList<worktime::Finding>& findings, const worktime::WorkTimeTexts& texts) {
    QList<DayFinding> list;
    for (const worktime::Finding& f : findings) {
        QString text = texts.ruleName(f.rule) + QStringLiteral(": ") + texts.finding(f);
        // The law is appended in parentheses only when the finding's source names one.
        if (!f.source.law.isEmpty())
            text += QStringLiteral(" (") + f.source.law + QLatin1Char(')');
        list.append({f.from, f.to, f.rule == worktime::Rule::Average, text});
    }
    return list;
}

WorkTimePanel::WorkTimePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ucrWorkTime"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("lblWorkTimeState"));
    m_state->setWordWrap(true);
    m_findings = new QTreeWidget(this);
    m_findings->setObjectName(QStringLiteral("objWorkTimeFindings"));
    m_findings->setRootIsDecorated(false);
    // Four columns; their headers are set by Show from the findings section.
    m_findings->setColumnCount(4);
    m_findings->setWordWrap(true);
    m_periodsTitle = new QLabel(this);
    m_periodsTitle->setObjectName(QStringLiteral("lblWorkTimePeriods"));
    QFont bold = m_periodsTitle->font();
    bold.setBold(true);
    m_periodsTitle->setFont(bold);
    m_periods = new QLabel(this);
    m_periods->setObjectName(QStringLiteral("objWorkTimePeriods"));
    m_periods->setWordWrap(true);
    // Selectable, so the period figures can be copied.
    m_periods->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_state);
    // Stretch 1 gives the findings list the spare height.
    layout->addWidget(m_findings, 1);
    layout->addWidget(m_periodsTitle);
    layout->addWidget(m_periods);
}

void WorkTimePanel::Show(const ProfileCheck& check, const worktime::WorkTimeTexts& texts) {
    // The same rows the exports print.
    const exports::FindingsSection section = exports::MakeFindingsSection(check.findings, texts);
    // Cleared first, so a repeated Show replaces the rows instead of adding to them.
    m_findings->clear();
    m_findings->setHeaderLabels(section.headers);
    for (const QStringList& row : section.rows) {
        auto* item = new QTreeWidgetItem(m_findings, row);
        for (int c = 0; c < row.size(); ++c)
            item->setToolTip(c, row.at(c));
    }
    for (int c = 0; c < m_findings->columnCount(); ++c)
        m_findings->resizeColumnToContents(c);

    switch (check.error) {
    case ProfileCheck::Error::None:
        // Without an error the label says either that nothing was found or gives the section title
        // above the list.
        m_state->setText(check.findings.isEmpty() ? texts(WorkTimeText::NothingFound) : texts(WorkTimeText::SectionTitle));
        break;
    case ProfileCheck::Error::NoState:
    // A missing state and missing rules share one message.
    case ProfileCheck::Error::NoRules:
        m_state->setText(texts(WorkTimeText::NoRulesForProfile));
        break;
    case ProfileCheck::Error::Failed:
        // The check's detail fills the message's placeholder.
        m_state->setText(texts(WorkTimeText::CheckFailed).arg(check.detail));
        break;
    }
    // Hidden whenever there are no findings, including after an error.
    m_findings->setVisible(!check.findings.isEmpty());

    QStringList lines;
    for (const worktime::PeriodFigure& p : check.periods)
        lines << texts.periodFigure(p, exports::ShortDate(p.period.from), exports::ShortDate(p.period.to));
    m_periodsTitle->setText(texts(WorkTimeText::PeriodsTitle));
    // Title and text are hidden together when there are no periods.
    m_periodsTitle->setVisible(!lines.isEmpty());
    m_periods->setText(lines.join(QLatin1Char('\n')));
    m_periods->setVisible(!lines.isEmpty());
}

} // namespace hf::timesheet
