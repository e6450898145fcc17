// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Analysefilter" list of an active filter: per project, the hours of work, pause,
// sickness, vacation, drive time and overtime taken in the filter's range.
#include <QList>
#include <QString>
#include <array>
#include <optional>

class QTreeWidget;

namespace hf::timesheet {

struct EntryRecord;

struct FilterAnalysisRow {
    QString project;
    // By target row 0..5; none where the project has no such entries.
    std::array<std::optional<double>, 6> hours;
};

// What the statistic gives for each target row, summed from the filter's own rows (the
// list the window shows), so the figures cannot disagree with it and need no second pass
// over the table. Projects sorted by name; a project without plain work still gets a row
// for its other values.
QList<FilterAnalysisRow> FilterAnalysisRows(const QList<EntryRecord>& entries);

// Fills the list (project, then the six values as "0.00 h" or "---").
void FillAnalysisFilter(QTreeWidget* list, const QList<FilterAnalysisRow>& rows);

} // namespace hf::timesheet
