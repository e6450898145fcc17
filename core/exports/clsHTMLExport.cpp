// SPDX-License-Identifier: GPL-3.0-or-later
#include "clsHTMLExport.h"

#include "ExportFile.h"
#include "ReportFormat.h"
#include "services/Trace.h"

namespace hf::exports {

// Collects the document as one string, each line ended with CR LF. Every builder method appends to
// the same Writer in call order, so the order of calls in Build is the order of the output.
class clsHTMLExport::Writer {
public:
    void line(const QString& text) { m_text += text + QStringLiteral("\r\n"); }
    QString text() const { return m_text; }

private:
    QString m_text;
};

namespace {

// Written into the head as it stands. The h3 rule breaks the page before each h3, so the summary
// and the filter's project table start on a new printed page. th and td cells share grey grid
// borders on their left and top edges only.
const char* const kStyle[] = {
    "<style type='Text/css'>",
    "<!--",
    "@page { size:landscape; }",
    "@page :header { none }",
    "@page :footer { none }",
    "h2 {font-size:16pt; font-family:Arial; line-height:16pt; }",
    "h3 {font-size:16pt; font-family:Arial; line-height:16pt; page-break-before:always; }",
    "h5 {font-size:9pt; font-family:Arial; }",
    "th {font-size:9pt; font-family:Arial; font-weight:bold; background-color:#cccccc; }",
    "td {font-size:9pt; font-family:Arial; vertical-align:top; }",
    "table {border-width:2pt; border-style:solid; border-color:#000000; }",
    "td {border-style:solid; border-left-width:1pt;border-right-width:0pt; border-top-width:1pt; border-bottom-width:0pt; border-color:#aaaaaa;text-align:left;}",
    "th {border-style:solid; border-left-width:1pt;border-right-width:0pt; border-top-width:1pt; border-bottom-width:0pt; border-color:#aaaaaa; background-color:#dddddd;text-align:left; }",
    "//-->",
    "</style>",
};

// Opening tag for a right-aligned value cell, shared by the summary rows and the project rows.
const QString kRight = QStringLiteral("<td style='text-align:right;'>");
// "&nbsp;" with its semicolon: renderers other than browsers print "&nbsp" as it stands.
const QString kGap = QStringLiteral("<tr><td colspan=2>&nbsp;</td></tr>");

} // namespace

// The default constructor takes its message texts from the section named "clsHTMLExport"; the
// other constructor lets the caller supply them.
clsHTMLExport::clsHTMLExport() : m_msg(SectionMessages(QStringLiteral("clsHTMLExport"))) {}

QString clsHTMLExport::monthTitle(const MonthReport& r) const {
    // The title is escaped here, so head and heading write it unchanged. Anything passed to them
    // as the title line must already be escaped.
    return HtmlText(m(5) + QLatin1Char(' ') + QString::number(r.month) + QLatin1Char('/') + QString::number(r.year)
                    + QLatin1Char(' ') + m(6) + QLatin1Char(' ') + r.userName);
}

QString clsHTMLExport::filterTitle(const FilterReport& r) const {
    // Same shape as the month title, with the filter's from and to dates in short form in place of
    // month/year.
    return HtmlText(m(5) + QLatin1Char(' ') + ShortDate(r.filter.from) + QStringLiteral(" - ") + ShortDate(r.filter.to)
                    + QLatin1Char(' ') + m(6) + QLatin1Char(' ') + r.userName);
}

void clsHTMLExport::head(Writer& w, const QString& title) const {
    w.line(QStringLiteral("<HEAD>"));
    w.line(QStringLiteral("<meta http-equiv='Content-Type' content='text/html; charset=utf-8'>"));
    w.line(QStringLiteral("<TITLE>"));
    w.line(title);
    w.line(QStringLiteral("</TITLE>"));
    for (const char* l : kStyle)
        w.line(QString::fromLatin1(l));
    w.line(QStringLiteral("</HEAD>"));
    w.line(QStringLiteral("<BODY>"));
}

void clsHTMLExport::heading(Writer& w, const QString& titleLine, const QString& title, bool filter, const QDate& printed) const {
    w.line(QStringLiteral("<h2>"));
    // The filter's own title goes above the title line only for filter reports, and only when it
    // is not empty. It arrives raw, so it is escaped here.
    if (filter && !title.isEmpty())
        w.line(HtmlText(title) + QStringLiteral("<br>"));
    w.line(titleLine);
    w.line(QStringLiteral("</h2>"));
    w.line(QStringLiteral("<h5>"));
    // The printed date follows in day.month.four-digit-year form.
    w.line(HtmlText(m(7)) + QStringLiteral(":&nbsp;") + printed.toString(QStringLiteral("dd.MM.yyyy")));
    w.line(QStringLiteral("</h5>"));
}

void clsHTMLExport::workList(Writer& w, const WorkListTable& t) const {
    w.line(QStringLiteral("<table width=100% border=1 cellspacing=0 cellpadding=1>"));
    w.line(QStringLiteral("<tr>"));
    // Header message numbers in column order. A self-employed table drops one entry, giving 12 or
    // 11 header cells. The totals row below covers the same count: 6 spanned columns plus 6 or 5
    // sums.
    QList<int> headers = {7, 44, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
    if (t.selfEmployed)
        headers.removeOne(38);
    for (int n : headers)
        w.line(QStringLiteral("<th>") + HtmlText(m(n)) + QStringLiteral("</th>"));
    w.line(QStringLiteral("</tr>"));

    for (const ReportRow& row : t.rows) {
        w.line(QStringLiteral("<tr>"));
        // The first cell is written plain. Only the cells after it get the row's colours.
        w.line(QStringLiteral("<td>") + HtmlText(row.cells.value(0)) + QStringLiteral("</td>"));
        // A row whose weekday is not shown black has every later cell wrapped in an extra red font
        // tag.
        const bool coloured = !row.weekdayBlack();
        for (int i = 1; i < row.cells.size(); ++i) {
            // Cells from index 5 on are right-aligned.
            w.line(i > 4 ? QStringLiteral("<td style='text-align:right;'>") : QStringLiteral("<td>"));
            if (coloured)
                w.line(QStringLiteral("<font color=#ff0000>"));
            // Holiday rows are red and bold, and weekend rows grey. The closing tags below run in
            // reverse order, so these tags nest inside the optional red wrapper.
            if (row.kind == RowKind::Holiday)
                w.line(QStringLiteral("<font color=#ff0000><b>"));
            else if (row.kind == RowKind::Weekend)
                w.line(QStringLiteral("<font color=#cccccc>"));
            const QString cell = row.cells.at(i);
            // A cell holding only whitespace is written as &nbsp; rather than as its text.
            w.line(cell.trimmed().isEmpty() ? QStringLiteral("&nbsp;") : HtmlText(cell));
            if (row.kind == RowKind::Weekend)
                w.line(QStringLiteral("</font>"));
            else if (row.kind == RowKind::Holiday)
                w.line(QStringLiteral("</b></font>"));
            if (coloured)
                w.line(QStringLiteral("</font>"));
            w.line(QStringLiteral("</td>"));
        }
        w.line(QStringLiteral("</tr>"));
    }

    w.line(QStringLiteral("<tr>"));
    // The label spans the six columns before the sums.
    w.line(QStringLiteral("<th colspan=6>") + HtmlText(m(2)) + QStringLiteral("</th>"));
    QList<double> sums = {t.totals.work, t.totals.pause, t.totals.vacation, t.totals.overtimeOff, t.totals.sick, t.totals.drive};
    // Dropping the fourth sum (overtimeOff) for self-employed tables keeps the sums aligned with
    // the shortened header.
    if (t.selfEmployed)
        sums.removeAt(3);
    // Each sum is shown in hours and, below it, in days. A non-positive hoursPerDay falls back to
    // 8, so 40 hours show as 5 days and nothing is divided by zero.
    const double perDay = t.hoursPerDay > 0 ? t.hoursPerDay : 8.0;
    for (double hours : sums) {
        w.line(QStringLiteral("<th style='text-align:right;'>") + Number(hours) + QLatin1Char(' ') + HtmlText(m(43))
               + QStringLiteral(" <br> = "));
        w.line(Number(hours / perDay) + QLatin1Char(' ') + HtmlText(m(42)) + QStringLiteral("</th>"));
    }
    w.line(QStringLiteral("</tr>"));
    w.line(QStringLiteral("</table>"));
}

// The working-time findings below the list, in the list's table style.
void clsHTMLExport::findings(Writer& w, const WorkListTable& t) const {
    // Nothing is written when the table carries no findings.
    if (!t.findings)
        return;
    const FindingsSection& s = *t.findings;
    w.line(QStringLiteral("<h2 class='worktime'>") + HtmlText(s.title) + QStringLiteral("</h2>"));
    w.line(QStringLiteral("<table class='worktime' width=100% border=1 cellspacing=0 cellpadding=1>"));
    w.line(QStringLiteral("<tr>"));
    for (const QString& h : s.headers)
        w.line(QStringLiteral("<th>") + HtmlText(h) + QStringLiteral("</th>"));
    w.line(QStringLiteral("</tr>"));
    for (const QStringList& row : s.rows) {
        w.line(QStringLiteral("<tr>"));
        for (const QString& cell : row)
            w.line(QStringLiteral("<td>") + (cell.isEmpty() ? QStringLiteral("&nbsp;") : HtmlText(cell)) + QStringLiteral("</td>"));
        w.line(QStringLiteral("</tr>"));
    }
    w.line(QStringLiteral("</table>"));
}

void clsHTMLExport::summary(Writer& w, const MonthReport& r) const {
    const QString hours = HtmlText(m(43));
    // Maps a row's unit to its suffix: one of the two message texts, or a literal percent sign.
    auto unit = [&](SummaryUnit u) {
        return u == SummaryUnit::Hours ? hours : u == SummaryUnit::Days ? HtmlText(m(42)) : QStringLiteral("%");
    };

    // The summary repeats month, year and user under an h3, which starts a new printed page
    // through kStyle.
    w.line(QStringLiteral("<h3>"));
    w.line(HtmlText(m(2) + QLatin1Char(' ') + QString::number(r.month) + QLatin1Char('/') + QString::number(r.year)
                    + QLatin1Char(' ') + m(6) + QLatin1Char(' ') + r.userName));
    w.line(QStringLiteral("</h3>"));
    w.line(QStringLiteral("<h5>"));
    w.line(HtmlText(m(7)) + QStringLiteral(":&nbsp;") + r.printed.toString(QStringLiteral("dd.MM.yyyy")));
    w.line(QStringLiteral("</h5>"));
    // A borderless outer table sets two inner tables side by side: the accounting rows on the left
    // and the project hours on the right.
    w.line(QStringLiteral("<table border=0 cellspacing=2 cellpadding=0 width=100% style='border-style:none;' >"));
    w.line(QStringLiteral("<tr>"));
    w.line(QStringLiteral("<td style='border-style:none;'>"));
    w.line(QStringLiteral("<table border=1 cellspacing=0 cellpadding=2 width=100%>"));

    // Section 0 means no section is open yet. When a row's section differs from the current one, a
    // gap row closes the previous section (never before the first), and a header row titled with
    // the section's message opens the next. A section number that reappears after another opens
    // its header again.
    int section = 0;
    for (const SummaryRow& row : SummaryRows(r)) {
        if (row.section != section) {
            if (section != 0)
                w.line(kGap);
            section = row.section;
            w.line(QStringLiteral("<tr><th colspan=2>") + HtmlText(m(section)) + QStringLiteral("</th></tr>"));
        }
        // When a suffix is set, it follows the label's message text after a space.
        const QString label = HtmlText(row.suffix.isEmpty() ? m(row.label) : m(row.label) + QLatin1Char(' ') + row.suffix);
        QString value = Number(row.value, row.decimals) + QLatin1Char(' ') + unit(row.unit);
        // Only Balance rows turn red, and only when negative: -3.5 turns red, 0 does not.
        if (row.emphasis == Emphasis::Balance && row.value < 0)
            value = QStringLiteral("<font color=#ff0000>") + value + QStringLiteral("</font>");
        // Any emphasis other than Plain prints both the label and the value bold.
        if (row.emphasis == Emphasis::Plain) {
            w.line(QStringLiteral("<tr><td>") + label + QStringLiteral("</td>"));
            w.line(kRight + value + QStringLiteral("</td></tr>"));
        } else {
            w.line(QStringLiteral("<tr><td><b>") + label + QStringLiteral("</b></td>"));
            w.line(kRight + QStringLiteral("<b>") + value + QStringLiteral("</b></td></tr>"));
        }
    }

    w.line(QStringLiteral("</table>"));
    w.line(QStringLiteral("</td>"));
    w.line(QStringLiteral("<td style='border-style:none;' valign=top>"));
    w.line(QStringLiteral("<table border=1 cellspacing=0 cellpadding=2 width=100%>"));
    w.line(QStringLiteral("<tr><th>") + HtmlText(m(41)) + QStringLiteral("</th><th>") + HtmlText(m(13)) + QStringLiteral("</th></tr>"));
    for (const ProjectHours& p : r.projects) {
        w.line(QStringLiteral("<tr>"));
        w.line(QStringLiteral("<td>") + HtmlText(p.project) + QStringLiteral("</td>"));
        // Each project's hours carry the same hours unit text as the summary rows.
        w.line(kRight + Number(p.hours) + QLatin1Char(' ') + hours + QStringLiteral("</td>"));
        w.line(QStringLiteral("</tr>"));
    }
    w.line(QStringLiteral("</table>"));
    w.line(QStringLiteral("</td>"));
    w.line(QStringLiteral("</tr>"));
    w.line(QStringLiteral("</table>"));
}

// range is the period text formatted by the caller. It is escaped here together with the rest of
// the heading.
void clsHTMLExport::filterProjects(Writer& w, const FilterReport& r, const QString& range) const {
    w.line(QStringLiteral("<h3>"));
    w.line(HtmlText(m(2) + QLatin1Char(' ') + range + QLatin1Char(' ') + m(6) + QLatin1Char(' ') + r.userName));
    w.line(QStringLiteral("</h3>"));
    w.line(QStringLiteral("<table border=1 cellspacing=0 cellpadding=2 width=100%>"));
    w.line(QStringLiteral("<tr><th>") + HtmlText(m(41)) + QStringLiteral("</th>"));
    // The column order differs from the work list. The extra column is appended only when the
    // table is not self-employed, giving 5 or 6 value columns.
    QList<int> headers = {35, 36, 39, 37, 40};
    if (!r.table.selfEmployed)
        headers << 38;
    for (int n : headers)
        w.line(QStringLiteral("<th>") + HtmlText(m(n)) + QStringLiteral("</th>"));
    w.line(QStringLiteral("</tr>"));
    // Must match the header's value columns. Each project is read at indexes 0 to targets-1, and
    // an absent value prints "---".
    const int targets = r.table.selfEmployed ? 5 : 6;
    for (const FilterProjectRow& p : r.projects) {
        w.line(QStringLiteral("<tr>"));
        w.line(QStringLiteral("<td>"));
        w.line(HtmlText(p.project));
        w.line(QStringLiteral("</td>"));
        for (int t = 0; t < targets; ++t) {
            w.line(QStringLiteral("<td>"));
            // Values get a literal " h" suffix, not the message text used in the summary.
            w.line(p.values[t] ? Number(*p.values[t]) + QStringLiteral(" h") : QStringLiteral("---"));
            w.line(QStringLiteral("</td>"));
        }
        w.line(QStringLiteral("</tr>"));
    }
    w.line(QStringLiteral("</table>"));
}

// The month document is built as head, heading, work list, findings and summary, then the closing
// BODY tag.
QString clsHTMLExport::Build(const MonthReport& r) const {
    Writer w;
    const QString title = monthTitle(r);
    head(w, title);
    // Month reports pass no filter title, so heading shows only the title line.
    heading(w, title, {}, false, r.printed);
    workList(w, r.table);
    findings(w, r.table);
    summary(w, r);
    w.line(QStringLiteral("</BODY>"));
    return w.text();
}

// Filter reports have no findings section and end with the project table instead of the summary.
QString clsHTMLExport::Build(const FilterReport& r) const {
    Writer w;
    const QString title = filterTitle(r);
    head(w, title);
    heading(w, title, r.filter.title, true, r.printed);
    workList(w, r.table);
    filterProjects(w, r, ShortDate(r.filter.from) + QStringLiteral(" - ") + ShortDate(r.filter.to));
    w.line(QStringLiteral("</BODY>"));
    return w.text();
}

Result clsHTMLExport::ExportMonthTo(const QString& path, const MonthReport& report) const {
    FuncTrace t("ExportMonthTo");
    // The document is encoded as UTF-8, matching the charset declared in head.
    return WriteExport(path, Build(report).toUtf8());
}

Result clsHTMLExport::ExportMonthTo(const QString& path, const FilterReport& report) const {
    FuncTrace t("ExportMonthTo");
    return WriteExport(path, Build(report).toUtf8());
}

} // namespace hf::exports
