// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The month (or the filter) as the printed pages show it: the texts of the HTML document,
// with their emphasis, colours and column shares, but no markup. The page painter draws
// it directly; hfctl hands it to the PDF helper as JSON, so the helper needs neither the
// store nor the language files.
#include "ReportModel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace hf::exports {

struct PrintCell {
    QString text;            // plain text; line breaks start a new line
    int span = 1;            // columns the cell covers
    bool bold = false;
    enum Align { Left, Center, Right } align = Left;
    quint32 color = 0x000000;   // 0xRRGGBB
    bool operator==(const PrintCell&) const = default;
};

struct PrintRow {
    QList<PrintCell> cells;
    bool keepWithNext = false;   // a heading inside a table: never last on a page
    bool operator==(const PrintRow&) const = default;
};

struct PrintTable {
    QList<double> widths;     // the columns' shares of the table's width
    QList<PrintRow> header;   // repeated wherever the table continues on a new page
    QList<PrintRow> rows;
    double share = 1;         // of the page's width, for tables set side by side
    bool operator==(const PrintTable&) const = default;
};

// A heading with the tables below it; several tables stand side by side.
struct PrintSection {
    QStringList title;        // large bold lines
    QString printed;          // the small line with the day of printing; may be empty
    QList<PrintTable> tables;
    bool operator==(const PrintSection&) const = default;
};

struct PrintedReport {
    QList<PrintSection> sections;
    bool operator==(const PrintedReport&) const = default;
};

// With the texts of the HTML export's section of the language file.
PrintedReport BuildPrintedReport(const MonthReport& report);
PrintedReport BuildPrintedReport(const FilterReport& report);
PrintedReport BuildPrintedReport(const MonthReport& report, const Messages& messages);
PrintedReport BuildPrintedReport(const FilterReport& report, const Messages& messages);

QByteArray PrintedReportToJson(const PrintedReport& report);
// Nothing when the bytes are not such a document.
std::optional<PrintedReport> PrintedReportFromJson(const QByteArray& json);

} // namespace hf::exports
