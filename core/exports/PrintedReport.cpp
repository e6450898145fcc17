// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintedReport.h"

#include "ReportFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace hf::exports {
namespace {

// Colours as 0xRRGGBB, the form PrintCell::color holds; 0 means black and is left out of the JSON.
constexpr quint32 kRed = 0xff0000;
constexpr quint32 kGrey = 0xcccccc;

// The printed work list gets fixed shares (the list's own widths, the date and the figures
// a little wider), in whole percent as the earlier layout had them; sharing the width out
// evenly left the date and the description a few letters wide.
QList<double> WorkListWidths(bool selfEmployed) {
    // Column widths in twips, one per work-list column. The self-employed list has one column
    // fewer, and dropping the last width rather than that column's gives the same list, since the
    // last six widths are all 800.
    QList<double> twips = {1300, 600, 2600, 1000, 850, 850, 800, 800, 800, 800, 800, 800};
    if (selfEmployed)
        twips.removeLast();
    double total = 0;
    for (double t : twips)
        total += t;
    // Each width becomes its rounded percent of the total. For an employee the total is 12000, so
    // 2600 gives qRound(21.67) = 22 and 800 gives qRound(6.67) = 7.
    for (double& t : twips)
        t = qRound(100 * t / total);
    return twips;
}

PrintCell Cell(const QString& text, PrintCell::Align align = PrintCell::Left, bool bold = false, quint32 color = 0) {
    PrintCell c;
    c.text = text;
    c.align = align;
    c.bold = bold;
    c.color = color;
    return c;
}

// Headings are centred and bold; span lets one heading cover several columns, as the totals label
// does.
PrintCell Heading(const QString& text, int span = 1) {
    PrintCell c = Cell(text, PrintCell::Center, true);
    c.span = span;
    return c;
}

// Builds the sections with the texts the HTML document prints, in the same order.
class Sheet {
public:
    // Holds only a reference to the messages, so the Messages object must outlive the Sheet; every
    // builder below keeps both within one call.
    explicit Sheet(const Messages& messages) : m_msg(messages) {}

    QString m(int n) const { return m_msg(n); }

    // The printing day in the fixed form dd.MM.yyyy, whatever the locale, unlike ShortDate.
    QString printedLine(const QDate& printed) const {
        return m(7) + QStringLiteral(": ") + printed.toString(QStringLiteral("dd.MM.yyyy"));
    }

    PrintTable workList(const WorkListTable& t) const {
        PrintTable table;
        table.widths = WorkListWidths(t.selfEmployed);
        // Heading message numbers in column order; removing 38 for the self-employed leaves 11,
        // matching WorkListTable::columnCount().
        QList<int> headers = {7, 44, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
        if (t.selfEmployed)
            headers.removeOne(38);
        PrintRow header;
        for (int n : headers)
            header.cells << Heading(m(n));
        table.header << header;

        for (const ReportRow& row : t.rows) {
            PrintRow r;
            // The date cell is always plain black and left-aligned; only the later cells take the
            // row's colour and bold.
            r.cells << Cell(row.cells.value(0));
            const bool coloured = !row.weekdayBlack();
            // Weekends are grey. Rows whose weekday is not black (holidays and red entries) are
            // red, and the rest are black.
            const quint32 color = row.kind == RowKind::Weekend ? kGrey : coloured ? kRed : 0;
            // Cells holding only blanks print empty. value(i) guards a short row, so at(i) is
            // reached only for an existing, non-blank cell. Cells after index 4 are right-aligned,
            // and holiday rows are bold throughout.
            for (int i = 1; i < headers.size(); ++i)
                r.cells << Cell(row.cells.value(i).trimmed().isEmpty() ? QString() : row.cells.at(i),
                                i > 4 ? PrintCell::Right : PrintCell::Left, row.kind == RowKind::Holiday, color);
            table.rows << r;
        }

        PrintRow totals;
        // The label spans the first six columns, so the sums fall under the duration columns. That
        // makes 6 + 6 = 12 columns for employees and 6 + 5 = 11 for the self-employed, whose sum
        // at index 3 is removed.
        totals.cells << Heading(m(2), 6);
        QList<double> sums = {t.totals.work, t.totals.pause, t.totals.vacation, t.totals.overtimeOff, t.totals.sick, t.totals.drive};
        if (t.selfEmployed)
            sums.removeAt(3);
        // A non-positive hours-per-day falls back to 8, so the days figure never divides by zero.
        const double perDay = t.hoursPerDay > 0 ? t.hoursPerDay : 8.0;
        // Each total shows hours and, on a second line, days. For example, 168 work hours at 8 per
        // day print as 168.00 and = 21.00, each with its unit, in the locale's decimal form.
        for (double hours : sums)
            totals.cells << Cell(Number(hours) + QLatin1Char(' ') + m(43) + QStringLiteral("\n= ") + Number(hours / perDay)
                                     + QLatin1Char(' ') + m(42),
                                 PrintCell::Right, true);
        table.rows << totals;
        return table;
    }

    QString unit(SummaryUnit u) const {
        return u == SummaryUnit::Hours ? m(43) : u == SummaryUnit::Days ? m(42) : QStringLiteral("%");
    }

    PrintSection summary(const MonthReport& r) const {
        const QString hours = m(43);
        PrintTable figures;
        figures.widths = {68, 32};
        // The figures and projects tables stand side by side at 61 and 38 percent of the page;
        // within the figures table the label column takes 68 of 100.
        figures.share = 61;
        int section = 0;
        // A heading row starts whenever the section number changes, preceded by an empty
        // two-column row except before the first. It is marked keep-with-next, so it stays with
        // the figures below it.
        for (const SummaryRow& row : SummaryRows(r)) {
            if (row.section != section) {
                if (section != 0) {
                    PrintCell empty;
                    empty.span = 2;
                    figures.rows << PrintRow{{empty}};
                }
                section = row.section;
                figures.rows << PrintRow{{Heading(m(section), 2)}, true};
            }
            const bool bold = row.emphasis != Emphasis::Plain;
            // Total and Balance rows are bold; only Balance rows with a negative value are red.
            const quint32 color = row.emphasis == Emphasis::Balance && row.value < 0 ? kRed : 0;
            const QString label = row.suffix.isEmpty() ? m(row.label) : m(row.label) + QLatin1Char(' ') + row.suffix;
            figures.rows << PrintRow{{Cell(label, PrintCell::Left, bold),
                                      Cell(Number(row.value, row.decimals) + QLatin1Char(' ') + unit(row.unit), PrintCell::Right, bold, color)}};
        }

        PrintTable projects;
        // Two equal columns: the project and its hours.
        projects.widths = {1, 1};
        projects.share = 38;
        projects.header << PrintRow{{Heading(m(41)), Heading(m(13))}};
        for (const ProjectHours& p : r.projects)
            projects.rows << PrintRow{{Cell(p.project), Cell(Number(p.hours) + QLatin1Char(' ') + hours, PrintCell::Right)}};

        PrintSection s;
        // Month and year print without padding, for example 3/2024.
        s.title << m(2) + QLatin1Char(' ') + QString::number(r.month) + QLatin1Char('/') + QString::number(r.year) + QLatin1Char(' ')
                       + m(6) + QLatin1Char(' ') + r.userName;
        s.printed = printedLine(r.printed);
        s.tables << figures << projects;
        return s;
    }

    // The findings as a table of their own below the list's section.
    static PrintSection findings(const FindingsSection& f) {
        PrintTable table;
        // Four fixed shares adding up to 100 for day, rule, finding and law. The section brings
        // its own headings, so this needs no messages and is static.
        table.widths = {13, 25, 45, 17};
        PrintRow header;
        for (const QString& h : f.headers)
            header.cells << Heading(h);
        table.header << header;
        for (const QStringList& row : f.rows) {
            PrintRow r;
            for (const QString& cell : row)
                r.cells << Cell(cell);
            table.rows << r;
        }
        PrintSection s;
        s.title << f.title;
        s.tables << table;
        return s;
    }

    PrintSection filterProjects(const FilterReport& r, const QString& range) const {
        PrintTable table;
        PrintRow header;
        header.cells << Heading(m(41));
        // The kind headings follow the order of FilterProjectRow::values, and the sixth is added
        // only for employees. Column t therefore reads values[t], and the self-employed table
        // stops before the sixth value.
        QList<int> headers = {35, 36, 39, 37, 40};
        if (!r.table.selfEmployed)
            headers << 38;
        for (int n : headers)
            header.cells << Heading(m(n));
        table.header << header;
        // One equal width per heading cell, project column included: 7 columns for employees, 6
        // otherwise.
        for (int i = 0; i < header.cells.size(); ++i)
            table.widths << 1;
        for (const FilterProjectRow& p : r.projects) {
            PrintRow row;
            row.cells << Cell(p.project);
            for (int t = 0; t < headers.size(); ++t)
                row.cells << Cell(p.values[t] ? Number(*p.values[t]) + QStringLiteral(" h") : QStringLiteral("---"));
            table.rows << row;
        }
        PrintSection s;
        s.title << m(2) + QLatin1Char(' ') + range + QLatin1Char(' ') + m(6) + QLatin1Char(' ') + r.userName;
        s.tables << table;
        return s;
    }

private:
    const Messages& m_msg;
};

// The printed pages use the HTML export's message section, so both show the same texts.
Messages HtmlMessages() { return SectionMessages(QStringLiteral("clsHTMLExport")); }

} // namespace

// Sections in order: the work list, then the findings only when present, then the summary.
PrintedReport BuildPrintedReport(const MonthReport& r, const Messages& messages) {
    const Sheet sheet(messages);
    PrintSection list;
    list.title << sheet.m(5) + QLatin1Char(' ') + QString::number(r.month) + QLatin1Char('/') + QString::number(r.year)
                      + QLatin1Char(' ') + sheet.m(6) + QLatin1Char(' ') + r.userName;
    list.printed = sheet.printedLine(r.printed);
    list.tables << sheet.workList(r.table);
    PrintedReport report;
    report.sections << list;
    if (r.table.findings)
        report.sections << Sheet::findings(*r.table.findings);
    report.sections << sheet.summary(r);
    return report;
}

PrintedReport BuildPrintedReport(const FilterReport& r, const Messages& messages) {
    const Sheet sheet(messages);
    // The range text is built once and shared by both section titles.
    const QString range = ShortDate(r.filter.from) + QStringLiteral(" - ") + ShortDate(r.filter.to);
    PrintSection list;
    // A filter title, when set, becomes an extra first title line.
    if (!r.filter.title.isEmpty())
        list.title << r.filter.title;
    list.title << sheet.m(5) + QLatin1Char(' ') + range + QLatin1Char(' ') + sheet.m(6) + QLatin1Char(' ') + r.userName;
    list.printed = sheet.printedLine(r.printed);
    list.tables << sheet.workList(r.table);
    PrintedReport report;
    // The filter report has no summary; the per-project table follows the list.
    report.sections << list << sheet.filterProjects(r, range);
    return report;
}

PrintedReport BuildPrintedReport(const MonthReport& report) { return BuildPrintedReport(report, HtmlMessages()); }

PrintedReport BuildPrintedReport(const FilterReport& report) { return BuildPrintedReport(report, HtmlMessages()); }

// JSON: short keys, and defaults left out, since a year's filter has over a thousand rows.
namespace {

// A row is the array of its cells; a row kept with the next starts with true.
QJsonArray RowsToJson(const QList<PrintRow>& rows) {
    // Each cell key is written only when it differs from its default (empty text, span 1, not
    // bold, Left, colour 0). RowsFromJson restores the same defaults, so a report reads back
    // equal.
    QJsonArray out;
    for (const PrintRow& row : rows) {
        QJsonArray cells;
        // keepWithNext is a leading true in the row's array; cells are objects, so it cannot be
        // taken for one.
        if (row.keepWithNext)
            cells.append(true);
        for (const PrintCell& c : row.cells) {
            QJsonObject o;
            if (!c.text.isEmpty()) o.insert(QStringLiteral("t"), c.text);
            if (c.span != 1) o.insert(QStringLiteral("s"), c.span);
            if (c.bold) o.insert(QStringLiteral("b"), true);
            if (c.align != PrintCell::Left) o.insert(QStringLiteral("a"), int(c.align));
            if (c.color != 0) o.insert(QStringLiteral("c"), qint64(c.color));
            cells.append(o);
        }
        out.append(cells);
    }
    return out;
}

// Refuses the whole list when it or any row is not an array, or when a cell has a span below 1 or
// an alignment outside Left..Right.
std::optional<QList<PrintRow>> RowsFromJson(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    QList<PrintRow> rows;
    for (const QJsonValue& r : value.toArray()) {
        if (!r.isArray())
            return std::nullopt;
        PrintRow row;
        for (const QJsonValue& v : r.toArray()) {
            // A boolean anywhere in the row sets keepWithNext, and the last one wins.
            if (v.isBool()) {
                row.keepWithNext = v.toBool();
                continue;
            }
            // A value that is neither a bool nor an object reads as an empty object, giving a
            // default cell.
            const QJsonObject o = v.toObject();
            PrintCell c;
            c.text = o.value(QStringLiteral("t")).toString();
            c.span = o.value(QStringLiteral("s")).toInt(1);
            c.bold = o.value(QStringLiteral("b")).toBool();
            const int align = o.value(QStringLiteral("a")).toInt(0);
            if (c.span < 1 || align < PrintCell::Left || align > PrintCell::Right)
                return std::nullopt;
            c.align = PrintCell::Align(align);
            // The colour is masked to 24 bits, so 0x1ff0000 reads as 0xff0000.
            c.color = quint32(o.value(QStringLiteral("c")).toInteger(0)) & 0xffffff;
            row.cells << c;
        }
        rows << row;
    }
    return rows;
}

QJsonArray NumbersToJson(const QList<double>& values) {
    QJsonArray out;
    for (double v : values)
        out.append(v);
    return out;
}

} // namespace

// share is always written, unlike the cell keys; the compact form keeps long filter reports small.
QByteArray PrintedReportToJson(const PrintedReport& report) {
    QJsonArray sections;
    for (const PrintSection& s : report.sections) {
        QJsonArray tables;
        for (const PrintTable& t : s.tables)
            tables.append(QJsonObject{{QStringLiteral("widths"), NumbersToJson(t.widths)},
                                      {QStringLiteral("share"), t.share},
                                      {QStringLiteral("header"), RowsToJson(t.header)},
                                      {QStringLiteral("rows"), RowsToJson(t.rows)}});
        sections.append(QJsonObject{{QStringLiteral("title"), QJsonArray::fromStringList(s.title)},
                                    {QStringLiteral("printed"), s.printed},
                                    {QStringLiteral("tables"), tables}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("sections"), sections}}).toJson(QJsonDocument::Compact);
}

// Missing sections, titles and tables read as empty. A table whose header or rows are absent or
// malformed, or that has no widths, rejects the whole report.
std::optional<PrintedReport> PrintedReportFromJson(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    PrintedReport report;
    for (const QJsonValue& sv : doc.object().value(QStringLiteral("sections")).toArray()) {
        const QJsonObject so = sv.toObject();
        PrintSection s;
        for (const QJsonValue& line : so.value(QStringLiteral("title")).toArray())
            s.title << line.toString();
        s.printed = so.value(QStringLiteral("printed")).toString();
        for (const QJsonValue& tv : so.value(QStringLiteral("tables")).toArray()) {
            const QJsonObject to = tv.toObject();
            PrintTable t;
            for (const QJsonValue& w : to.value(QStringLiteral("widths")).toArray())
                t.widths << w.toDouble();
            // A missing share defaults to 1, the full page width, as PrintTable's default.
            t.share = to.value(QStringLiteral("share")).toDouble(1);
            const auto header = RowsFromJson(to.value(QStringLiteral("header")));
            const auto rows = RowsFromJson(to.value(QStringLiteral("rows")));
            if (!header || !rows || t.widths.isEmpty())
                return std::nullopt;
            t.header = *header;
            t.rows = *rows;
            s.tables << t;
        }
        report.sections << s;
    }
    return report;
}

} // namespace hf::exports
