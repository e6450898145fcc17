// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The month (or the filter) as a two-sheet workbook: the work list with its totals as sum
// formulas, then the accounting summary or the filter's project table; a month with
// working-time findings gets a third sheet listing them. The workbook is first
// built as plain cells (SheetModel), then written with libxlsxwriter; every formula carries
// its computed value, so readers that do not calculate show the right totals.
#include "ReportModel.h"
#include "services/Result.h"

#include <QMap>
#include <QPair>
#include <QDateTime>
#include <QVector>

namespace hf::exports {

struct CellStyle {
    bool bold = false;
    double size = 0;            // 0: default
    quint32 color = 0;             // font colour, 0: automatic
    quint32 fill = 0;              // 0: none
    QString numFormat;
    bool alignRight = false;
    bool vcenter = false;
    bool vtop = false;
    bool wrap = false;
    bool thinBorder = false;    // all four edges
    bool thickTop = false;
    bool thickBottom = false;
    bool operator==(const CellStyle&) const = default;
};

struct SheetCell {
    enum class Type { Blank, Text, Number, Formula } type = Type::Blank;
    QString text;      // text, or the formula in A1 form ("=SUM(F5:F9)")
    double number = 0; // number, or the formula's value
    CellStyle style;
};

struct SheetModel {
    QString name;
    QMap<QPair<int, int>, SheetCell> cells;   // (row, column), both 1-based
    QList<QPair<QPair<int, int>, QPair<int, int>>> merges;
    QMap<int, double> rowHeights;
    QMap<int, double> columnWidths;
    int printRows = 0;
    int printColumns = 0;
    bool landscape = false;
    bool fitToPage = false;
    SheetCell& at(int row, int column) { return cells[{row, column}]; }
    const SheetCell* find(int row, int column) const;
};

struct WorkbookModel {
    QVector<SheetModel> sheets;
    QDateTime created;
};

class clsExcelExport {
public:
    clsExcelExport();
    explicit clsExcelExport(Messages messages) : m_msg(std::move(messages)) {}

    WorkbookModel Build(const MonthReport& report) const;
    WorkbookModel Build(const FilterReport& report) const;
    // Writes the workbook beside the target and renames it into place; a name ending in
    // ".xls" is given ".xlsx" (the file is not the old binary format). *written receives
    // the name used.
    Result ExportMonthTo(const QString& path, const MonthReport& report, QString* written = nullptr) const;
    Result ExportMonthTo(const QString& path, const FilterReport& report, QString* written = nullptr) const;

    static QString TargetName(const QString& path);
    // The workbook as a file at path, as it stands.
    static bool Write(const WorkbookModel& workbook, const QString& path, QString* error = nullptr);
    // Written beside the target (named by TargetName) and renamed into place when complete.
    static Result ExportWorkbook(const WorkbookModel& workbook, const QString& path, QString* written = nullptr);

private:
    void headline(SheetModel& s, const QString& title, int width, const QString& line, const QString& filterTitle, const QDate& printed) const;
    void worklist(SheetModel& s, const WorkListTable& t) const;
    void summary(SheetModel& s, const MonthReport& r) const;
    void filterSummary(SheetModel& s, const FilterReport& r) const;
    void findings(SheetModel& s, const FindingsSection& f) const;
    QString m(int n) const { return m_msg(n); }
    Messages m_msg;
};

} // namespace hf::exports
