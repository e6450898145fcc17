// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The work list's entries as semicolon-separated text (" ; "), UTF-8 with a byte-order mark
// so spreadsheets read it as such. Holiday, weekend and "B" rows are left out. A field
// holding the separator or a quote is quoted; line breaks inside a field become blanks;
// a field that a spreadsheet would evaluate is written as text.
// The header names every column of the lines, the weekday included. Working-time findings,
// when there are any, follow after a blank line as a section with its own title and header.
#include "ReportModel.h"
#include "services/Result.h"

namespace hf::exports {

class clsCSVExport {
public:
    clsCSVExport();
    explicit clsCSVExport(Messages messages) : m_msg(std::move(messages)) {}

    QString Build(const WorkListTable& table) const;
    Result ExportMonthTo(const QString& path, const WorkListTable& table) const;

    // One field as written: quoted when it holds ";" or a quote; a field that begins like a
    // formula (=, +, -, @, tab, CR) gets an apostrophe in front and is quoted, so
    // spreadsheets take it as text.
    static QString Field(const QString& text);
    static bool LooksLikeFormula(const QString& text);

private:
    Messages m_msg;
};

} // namespace hf::exports
