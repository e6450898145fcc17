// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportFormat.h"
#include "ReportModel.h"

#include <algorithm>

namespace hf::exports {

// Each row carries the message numbers of its section header and label, and a suffix of month or
// year. Rows have 2 decimals unless set otherwise. A writer starts a new section whenever the
// section number changes.
QList<SummaryRow> SummaryRows(const MonthReport& r) {
    const MonthFigures& f = r.figures;
    const bool employee = !r.table.selfEmployed;
    const QString month = MonthName(r.month);
    const QString year = QString::number(r.year);
    QList<SummaryRow> rows;
    int section = 0;
    auto row = [&](int label, const QString& suffix, double value, SummaryUnit unit, Emphasis emphasis = Emphasis::Plain) {
        rows << SummaryRow{section, label, suffix, value, unit, 2, emphasis};
    };
    using enum SummaryUnit;

    section = 8;
    if (employee) {
        rows << SummaryRow{section, 9, {}, double(f.daysInWeek), Days, 0, Emphasis::Plain};
        row(10, {}, f.hoursInWeek, Hours);
        // A week of 0 days yields 0 instead of a division by zero.
        row(11, {}, f.daysInWeek > 0 ? f.hoursInWeek / f.daysInWeek : 0, Hours);
    }
    row(12, {}, f.drivePercent, Percent);

    section = 13;
    row(14, month, f.workNetto, Hours);
    row(15, {}, f.driveCredited, Hours);
    row(16, month, f.workTime, Hours, Emphasis::Total);

    if (employee) {
        section = 17;
        row(45, {}, f.balancePrevious, Hours);
        row(18, month, f.overtimeInMonth, Hours);
        // The balance before the cap and the cap are the month's end state, not the month's
        // own share, so they carry no month name.
        if (f.overtimeKey != QLatin1Char('-')) {
            row(48, {}, f.balanceUncut, Hours, Emphasis::Total);
            row(46, {}, f.maximumOvertime, Hours);
            if (f.overtimeKey == QLatin1Char('P'))
                row(47, {}, std::max(0.0, f.balanceUncut - f.balanceCut), Hours);
        }
        row(20, {}, f.balanceCut, Hours, Emphasis::Balance);
    }

    section = 37;
    row(21, month, f.vacationInMonth, Days);
    // Employees and the self-employed get different labels for the same two vacation fields.
    row(employee ? 22 : 24, month, f.vacationSoFar, Days);
    row(employee ? 23 : 25, year, f.vacationYear, Days, Emphasis::Total);

    section = 26;
    row(27, month, f.sickInMonth, Days);
    row(28, year, f.sickInYear, Days, Emphasis::Total);
    return rows;
}

} // namespace hf::exports
