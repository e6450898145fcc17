#pragma once
// The work list's entries as semicolon-separated text (" ; "), UTF-8 with a byte-order mark
// so spreadsheets read it as such. Holiday, weekend and "B" rows are left out. A field
// holding the separator or a quote is quoted; line breaks inside a field become blanks.
// The header names every column of the lines, the weekday included.
#include "ReportModel.h"

namespace hf::exports {

class clsCSVExport {
public:
    clsCSVExport();
    explicit clsCSVExport(Messages messages) : m_msg(std::move(messages)) {}

    QString Build(const WorkListTable& table) const;
    bool ExportMonthTo(const QString& path, const WorkListTable& table, QString* error = nullptr) const;

    // One field as written: quoted when it holds ";" or a quote.
    static QString Field(const QString& text);

private:
    Messages m_msg;
};

} // namespace hf::exports
