// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/analysis/FilterAnalysis.h"

#include "timesheet/analysis/Statistic.h"
#include "timesheet/worklist/WorkListRows.h"

#include <QHash>
#include <algorithm>
#include <QLocale>
#include <QTreeWidget>

namespace hf::timesheet {

namespace {

// Maps an entry's kind to the statistic's target row: an empty kind is plain work, and any kind
// not listed gives none, so the caller skips that entry entirely.
std::optional<int> targetOfKind(const QString& kind) {
    if (kind.isEmpty())
        return clsStatistic::Work;
    if (kind == QStringLiteral("K"))
        return clsStatistic::Sick;
    if (kind == QStringLiteral("U"))
        return clsStatistic::Vacation;
    if (kind == QStringLiteral("F"))
        return clsStatistic::Drive;
    if (kind == QString(QChar(0xDC)))
        return clsStatistic::OvertimeTaken;
    return std::nullopt;
}

// Wall-clock length, as the store's day numbers count it (a night across a clock change
// is not an hour longer or shorter).
qint64 wallSeconds(const QDateTime& from, const QDateTime& to) {
    // Whole days times 86400 plus the clock difference, e.g. 22:00 to 06:00 the next day gives
    // 86400 − 57600 = 28800 seconds, eight hours, whatever the clock change that night.
    return from.date().daysTo(to.date()) * 86400 + from.time().secsTo(to.time());
}

} // namespace

QList<FilterAnalysisRow> FilterAnalysisRows(const QList<EntryRecord>& entries) {
    struct Sums {
        std::array<qint64, 6> seconds{};
        std::array<bool, 6> present{};
    };
    // QHash keeps no order, so each project is also remembered once here and sorted below.
    QList<QString> order;
    QHash<QString, Sums> byProject;
    for (const EntryRecord& e : entries) {
        const std::optional<int> target = targetOfKind(e.kind);
        if (!target)
            continue;
        // Trimmed, so names that differ only in surrounding blanks share one row.
        const QString project = e.project.trimmed();
        auto it = byProject.find(project);
        if (it == byProject.end()) {
            it = byProject.insert(project, {});
            order.append(project);
        }
        const size_t t = size_t(*target);
        // Net time, e.g. 09:00 to 17:00 with 1800 pause seconds adds 27000; the pause is
        // subtracted for every kind but counted on the pause row only for work.
        it->seconds[t] += wallSeconds(e.start, e.end) - e.pauseSeconds;
        // The flag, not the sum, decides between a value and "---", so entries that sum to zero
        // still show 0.00 h.
        it->present[t] = true;
        if (*target == clsStatistic::Work) {
            it->seconds[clsStatistic::Pause] += e.pauseSeconds;
            it->present[clsStatistic::Pause] = true;
        }
    }
    // localeAwareCompare sorts the names the way the user's locale orders them.
    std::sort(order.begin(), order.end(), [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    QList<FilterAnalysisRow> rows;
    rows.reserve(order.size());
    for (const QString& project : order) {
        // operator[] only finds here, since every name in order was inserted above.
        const Sums& sums = byProject[project];
        FilterAnalysisRow row{project, {}};
        for (size_t t = 0; t < 6; ++t)
            if (sums.present[t])
                row.hours[t] = double(sums.seconds[t]) / 3600.0;
        rows.append(row);
    }
    return rows;
}

void FillAnalysisFilter(QTreeWidget* list, const QList<FilterAnalysisRow>& rows) {
    // Drops the rows of the previous fill.
    list->clear();
    for (const FilterAnalysisRow& r : rows) {
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, r.project);
        for (int t = 0; t < 6; ++t) {
            // Value t goes to column t + 1 because column 0 holds the project; a value prints with
            // two decimals in the current locale.
            item->setText(t + 1, r.hours[t] ? QLocale().toString(*r.hours[t], 'f', 2) + QStringLiteral(" h") : QStringLiteral("---"));
            item->setTextAlignment(t + 1, Qt::AlignRight);
        }
    }
    // Resized after filling, so the widths fit the new texts.
    for (int c = 0; c < list->columnCount(); ++c)
        list->resizeColumnToContents(c);
}

} // namespace hf::timesheet
