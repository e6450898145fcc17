// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The working-time check as the time sheet shows it: the marks of the work list and the
// analysis tab with the month's findings and the averages of its reference periods. Both
// show one check that the main window's rescan made for the shown month.
#include "timesheet/worklist/WorkListRows.h"
#include "worktime/WorkTimeSource.h"

#include <QWidget>

class QLabel;
class QTreeWidget;

namespace hf::worktime {
class WorkTimeTexts;
}

namespace hf::timesheet {

// The findings as the list marks them: "rule: finding (law)" on the days they name.
QList<DayFinding> ListFindings(const QList<worktime::Finding>& findings, const worktime::WorkTimeTexts& texts);

class WorkTimePanel : public QWidget {
    Q_OBJECT
public:
    explicit WorkTimePanel(QWidget* parent = nullptr);
    // Shows the check in the texts' language; a check that could not judge says why.
    void Show(const worktime::ProfileCheck& check, const worktime::WorkTimeTexts& texts);
    QTreeWidget* findingsList() const { return m_findings; }
    QLabel* stateLabel() const { return m_state; }
    QLabel* periodsLabel() const { return m_periods; }

private:
    QLabel* m_state;
    QTreeWidget* m_findings;
    QLabel* m_periodsTitle;
    QLabel* m_periods;
};

} // namespace hf::timesheet
