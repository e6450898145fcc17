// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The month (or the filter) as one HTML document: heading, the work list with its totals,
// then the month's accounting and project distribution, or the filter's project table.
// Cell texts are escaped and the document is UTF-8 and says so.
#include "ReportModel.h"
#include "services/Result.h"

namespace hf::exports {

class clsHTMLExport {
public:
    clsHTMLExport();
    explicit clsHTMLExport(Messages messages) : m_msg(std::move(messages)) {}

    QString Build(const MonthReport& report) const;
    QString Build(const FilterReport& report) const;
    // True after the whole document was written; the target is untouched otherwise.
    Result ExportMonthTo(const QString& path, const MonthReport& report) const;
    Result ExportMonthTo(const QString& path, const FilterReport& report) const;

private:
    class Writer;
    void head(Writer& w, const QString& title) const;
    void heading(Writer& w, const QString& titleLine, const QString& filterTitle, bool filter, const QDate& printed) const;
    void workList(Writer& w, const WorkListTable& table) const;
    void summary(Writer& w, const MonthReport& r) const;
    void findings(Writer& w, const WorkListTable& t) const;
    void filterProjects(Writer& w, const FilterReport& r, const QString& range) const;
    QString m(int n) const { return m_msg(n); }
    QString monthTitle(const MonthReport& r) const;
    QString filterTitle(const FilterReport& r) const;
    Messages m_msg;
};

} // namespace hf::exports
