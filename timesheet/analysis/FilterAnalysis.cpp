#include "timesheet/analysis/FilterAnalysis.h"

#include "timesheet/analysis/Statistic.h"

#include "store/clsDatabase.h"

#include <QLocale>
#include <QTreeWidget>

namespace hf::timesheet {

namespace {

// The store's sum expressions carry their own alias; the one query needs two of them.
QString renamed(QString sum, const char* alias) {
    const qsizetype at = sum.lastIndexOf(QStringLiteral(" as "), -1, Qt::CaseInsensitive);
    if (at >= 0)
        sum.truncate(at);
    return sum + QStringLiteral(" AS ") + QLatin1String(alias);
}

std::optional<int> targetOfKind(const QVariant& kind) {
    if (kind.isNull())
        return clsStatistic::Work;
    const QString k = kind.toString();
    if (k == QStringLiteral("K"))
        return clsStatistic::Sick;
    if (k == QStringLiteral("U"))
        return clsStatistic::Vacation;
    if (k == QStringLiteral("F"))
        return clsStatistic::Drive;
    if (k == QString(QChar(0xDC)))
        return clsStatistic::OvertimeTaken;
    return std::nullopt;
}

} // namespace

QList<FilterAnalysisRow> FilterAnalysisRows(const clsSimpleStatistic& filter) {
    QList<FilterAnalysisRow> rows;
    clsDatabase* db = filter.GetDatabase();
    if (!db || !db->isConnected())
        return rows;
    // The six target rows of the statistic in one pass over the filtered rows: grouped by
    // project and kind, work and pause of plain entries from the same group.
    clsStatistic s;
    s.Init(std::shared_ptr<clsDatabase>(db, [](clsDatabase*) {}));
    s.setProjectConstraint(filter.ProjectConstraint());
    s.setUserConstraint(filter.UserConstraint());
    s.setTimeVon(filter.TimeVon());
    s.setTimeBis(filter.TimeBis());
    s.setTimeData(filter.TimeData());
    QStringList where;
    for (const QString& c : {s.dateCondition(), s.projectCondition(), s.userCondition()})
        if (!c.isEmpty())
            where << c;
    const QString sql = QStringLiteral("SELECT Status.Projekt, Status.Spezial, ") + renamed(db->sqlWorktime24(), "Arbeit")
        + QStringLiteral(", ") + renamed(db->sqlPause24(), "Pausen") + QStringLiteral(" FROM Status")
        + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")))
        + QStringLiteral(" GROUP BY Status.Projekt, Status.Spezial ORDER BY Status.Projekt");
    for (ResultSetPtr rs = db->QuerySQL(sql); rs && !rs->isEOF(); rs->MoveNext()) {
        const std::optional<int> target = targetOfKind(rs->Fields(1));
        if (!target)
            continue;
        const QString project = rs->Fields(0).toString().trimmed();
        auto it = std::find_if(rows.begin(), rows.end(), [&](const FilterAnalysisRow& row) { return row.project == project; });
        if (it == rows.end()) {
            rows.append({project, {}});
            it = rows.end() - 1;
        }
        it->hours[size_t(*target)] = rs->Fields(2).toDouble();
        if (*target == clsStatistic::Work)
            it->hours[clsStatistic::Pause] = rs->Fields(3).toDouble();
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
