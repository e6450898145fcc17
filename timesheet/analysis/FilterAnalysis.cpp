#include "timesheet/analysis/FilterAnalysis.h"

#include "timesheet/analysis/Statistic.h"

#include <QLocale>
#include <QTreeWidget>

namespace hf::timesheet {

QList<FilterAnalysisRow> FilterAnalysisRows(const clsSimpleStatistic& filter) {
    QList<FilterAnalysisRow> rows;
    clsStatistic s;
    s.Init(filter.GetDatabase() ? std::shared_ptr<clsDatabase>(filter.GetDatabase(), [](clsDatabase*) {}) : nullptr);
    s.setProjectConstraint(filter.ProjectConstraint());
    s.setUserConstraint(filter.UserConstraint());
    s.setTimeVon(filter.TimeVon());
    s.setTimeBis(filter.TimeBis());
    s.setTimeData(filter.TimeData());
    s.setAggregation(clsStatistic::NoAggregation);
    s.setGroupBy(clsStatistic::ByProject);
    for (int target = clsStatistic::Work; target <= clsStatistic::OvertimeTaken; ++target) {
        s.setTargetRow(target);
        if (!s.Go())
            continue;
        for (int i = 1; i < s.reportList().size(); ++i) {
            const ReportRow& r = s.reportList()[i];
            auto it = std::find_if(rows.begin(), rows.end(), [&](const FilterAnalysisRow& row) { return row.project == r.key; });
            if (it == rows.end()) {
                rows.append({r.key, {}});
                it = rows.end() - 1;
            }
            it->hours[target] = r.values.value(r.values.size() - 1).toDouble();
        }
    }
    return rows;
}

void FillAnalysisFilter(QTreeWidget* list, const QList<FilterAnalysisRow>& rows) {
    list->clear();
    for (const FilterAnalysisRow& r : rows) {
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, r.project);
        for (int t = 0; t < 6; ++t) {
            item->setText(t + 1, r.hours[t] ? QLocale().toString(*r.hours[t], 'f', 2) + QStringLiteral(" h") : QStringLiteral("---"));
            item->setTextAlignment(t + 1, Qt::AlignRight);
        }
    }
    for (int c = 0; c < list->columnCount(); ++c)
        list->resizeColumnToContents(c);
}

} // namespace hf::timesheet
