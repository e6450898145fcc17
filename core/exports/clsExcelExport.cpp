// SPDX-License-Identifier: GPL-3.0-or-later
#include "clsExcelExport.h"

#include "ExportFile.h"
#include "ReportFormat.h"
#include "services/Trace.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace hf::exports {
namespace {

// Colours as 0xRRGGBB. A colour or fill of 0 means none is set.
constexpr quint32 kYellow = 0xFFFFCC;
constexpr quint32 kGrey = 0x969696;
constexpr quint32 kRed = 0xFF0000;

// Column numbers in base 26 without a zero digit: 1 is "A", 26 is "Z", 27 is "AA". Tracing 28: (27
// % 26) gives 'B', then c = 1 gives 'A', so "AB". Column 0 gives an empty name.
QString columnName(int column) {
    QString name;
    for (int c = column; c > 0; c = (c - 1) / 26)
        name.prepend(QChar('A' + (c - 1) % 26));
    return name;
}

// For example, row 5, column 6 gives "F5".
QString cellName(int row, int column) { return columnName(column) + QString::number(row); }

// A sheet name Excel accepts: no []:*?/\ and at most 31 characters.
QString sheetName(const QString& name, const QString& fallback) {
    QString n = name;
    n.remove(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")));
    // The name is cut to 31 characters before trimming. A name left empty takes the fallback.
    n = n.left(31).trimmed();
    return n.isEmpty() ? fallback : n;
}

// Sheet names are unique in a workbook, whatever the texts say.
QString otherName(const QString& name, const QString& taken) {
    // On a case-insensitive clash, 27 characters plus " (2)" keep the name within 31. Only the one
    // name passed in is checked, so Build calls this once per earlier sheet.
    return name.compare(taken, Qt::CaseInsensitive) == 0 ? name.left(27) + QStringLiteral(" (2)") : name;
}

// A unit inside a number format is quoted, so "h" is not read as the hour code.
QString unitFormat(const QString& unit) {
    QString u = unit;
    // Quotes are removed so the unit cannot close the quoted section early. For example, "h" gives
    // 0.00 "h".
    u.remove(QLatin1Char('"'));
    return QStringLiteral("0.00 \"") + u + QLatin1Char('"');
}

// The locale's short date pattern in the spreadsheet's codes.
QString dateFormat() {
    QString p = QLocale().dateFormat(QLocale::ShortFormat);
    // Qt's month code M becomes m, so "dd.MM.yy" turns into "dd.mm.yy". Every other code is kept
    // as is.
    p.replace(QLatin1Char('M'), QLatin1Char('m'));
    return p;
}

// Spreadsheet serial days counted from 1899-12-30, so 1900-01-01 is 2.
double excelDate(const QDate& d) { return double(QDate(1899, 12, 30).daysTo(d)); }

// "08:30" or "08:30:15" as a fraction of a day; nullopt for other texts.
std::optional<double> clockValue(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(-?)(\\d{1,3}):(\\d{2})(?::(\\d{2}))?$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Missing seconds read as 0. For example, "-01:30" gives -5400 / 86400 = -0.0625 of a day.
    const double secs = m.captured(2).toInt() * 3600.0 + m.captured(3).toInt() * 60.0 + m.captured(4).toInt();
    return (m.captured(1).isEmpty() ? 1 : -1) * secs / 86400.0;
}

// Both row and column bounds are inclusive.
void styleRange(SheetModel& s, int r1, int c1, int r2, int c2, const std::function<void(CellStyle&)>& f) {
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            f(s.at(r, c).style);
}

// A column's width comes from its longest text line or number text, plus 2, kept between 6 and 80.
// Cells in the first row of a merge spanning several columns are skipped, since the merge holds
// their text. A longest line "Projekt A" of 9 characters gives 11.
void fitColumns(SheetModel& s, int c1, int c2) {
    for (int c = c1; c <= c2; ++c) {
        int width = 0;
        for (auto it = s.cells.cbegin(); it != s.cells.cend(); ++it) {
            if (it.key().second != c)
                continue;
            bool merged = false;
            for (const auto& mr : s.merges)
                merged = merged || (mr.first.first == it.key().first && mr.first.second <= c && mr.second.second >= c
                                    && mr.second.second > mr.first.second);
            if (merged)
                continue;
            const SheetCell& cell = it.value();
            int len = 0;
            if (cell.type == SheetCell::Type::Text) {
                for (const QString& l : cell.text.split(QLatin1Char('\n')))
                    len = std::max(len, int(l.size()));
            } else if (cell.type != SheetCell::Type::Blank) {
                // A number's text gets 5 more characters of room for its format.
                len = int(Number(cell.number).size()) + 5;
            }
            width = std::max(width, len);
        }
        s.columnWidths[c] = std::clamp(width + 2, 6, 80);
    }
}

void text(SheetCell& c, const QString& t) {
    c.type = SheetCell::Type::Text;
    c.text = t;
}

void number(SheetCell& c, double v, const QString& format = {}) {
    c.type = SheetCell::Type::Number;
    c.number = v;
    // An empty format keeps whatever format the cell's style already has.
    if (!format.isEmpty())
        c.style.numFormat = format;
}

void headerStyle(CellStyle& st) {
    st.bold = true;
    st.fill = kYellow;
    st.thickBottom = true;
}

} // namespace

// Returns null when no cell exists at that position; it never adds one.
const SheetCell* SheetModel::find(int row, int column) const {
    const auto it = cells.constFind({row, column});
    return it == cells.cend() ? nullptr : &it.value();
}

clsExcelExport::clsExcelExport() : m_msg(SectionMessages(QStringLiteral("clsExcelExport"))) {}

// Row 1 is a bold title merged across width columns. With a filter title it holds two wrapped
// lines and a taller row. Row 2 holds a label and the printed date as a left-aligned date cell.
void clsExcelExport::headline(SheetModel& s, const QString& name, int width, const QString& line, const QString& filterTitle,
                              const QDate& printed) const {
    s.name = name;
    s.merges << qMakePair(qMakePair(1, 1), qMakePair(1, width));
    SheetCell& a1 = s.at(1, 1);
    if (!filterTitle.isEmpty()) {
        text(a1, filterTitle + QLatin1Char('\n') + line);
        a1.style.wrap = true;
        s.rowHeights[1] = 33.75;
    } else {
        text(a1, line);
    }
    a1.style.bold = true;
    a1.style.size = 12;
    text(s.at(2, 1), m(7));
    s.at(2, 1).style.bold = true;
    number(s.at(2, 2), excelDate(printed), dateFormat());
    s.at(2, 2).style.bold = true;
    s.at(2, 2).style.alignRight = false;
}

void clsExcelExport::worklist(SheetModel& s, const WorkListTable& t) const {
    // Headers go in row 4, and the rows start in row 5.
    const int r0 = 4;
    // Sheet column 1 takes cell 0 (the date) and columns 2 and up take cells 2 and up, so the
    // weekday cell is never written. The self-employed lose message 38, matching their one missing
    // cell.
    QList<int> headers = {7, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
    if (t.selfEmployed)
        headers.removeOne(38);
    const int last = int(headers.size());
    for (int c = 1; c <= last; ++c)
        text(s.at(r0, c), m(headers.at(c - 1)));

    int r = r0;
    // The running sums are indexed by sheet column; index 0 is unused.
    QVector<double> sums(last + 1, 0.0);
    for (const ReportRow& row : t.rows) {
        ++r;
        // Weekends are grey, holidays and red rows are red, and everything else gets no colour.
        const quint32 colour = row.kind == RowKind::Weekend ? kGrey : (row.kind == RowKind::Holiday || row.red) ? kRed : 0;
        for (int c = 1; c <= last; ++c) {
            SheetCell& cell = s.at(r, c);
            cell.style.color = colour;
            const QString value = row.cells.value(c == 1 ? 0 : c).trimmed();
            // A blank cell (kBlank trims to empty) gets only the row colour.
            if (value.isEmpty())
                continue;
            // Dates as date cells, so the sheet sorts and filters by them.
            if (c == 1 && row.day.isValid()) {
                number(cell, excelDate(row.day), QStringLiteral("yyyy/mm/dd"));
                continue;
            }
            // Exact hours, rounded by the cell's format only: the totals then agree with the summary.
            if (c >= 6 && row.hours.contains(c)) {
                // In clock mode hours become a fraction of a day for the hh:mm format. For
                // example, 7.5 h / 24 = 0.3125, shown as "07:30".
                const double v = t.clockUnits ? row.hours.value(c) / 24.0 : row.hours.value(c);
                number(cell, v);
                sums[c] += v;
                continue;
            }
            // Without an exact value, a decimal text is parsed with the locale.
            if (c >= 6 && value.endsWith(QLatin1String(" h"))) {
                bool ok = false;
                const double v = QLocale().toDouble(value.chopped(2), &ok);
                if (ok) {
                    number(cell, v);
                    sums[c] += v;
                    continue;
                }
            }
            // What a spreadsheet makes of typed clock texts: times of day.
            if (c >= 4) {
                if (const auto v = clockValue(value)) {
                    // Start and end (columns 4 and 5) become times of day. Columns 6 and up take
                    // the range formats set below.
                    number(cell, *v, c < 6 ? QStringLiteral("hh:mm:ss") : QString());
                    if (c >= 6)
                        sums[c] += *v;
                    continue;
                }
            }
            QString plain = value;
            // Windows and lone CR line breaks both become \n.
            plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            text(cell, plain);
        }
    }
    const int r1 = r + 1;
    text(s.at(r1, 1), m(2));
    s.at(r1, 1).style.alignRight = true;
    for (int c = 6; c <= last; ++c) {
        SheetCell& cell = s.at(r1, c);
        cell.type = SheetCell::Type::Formula;
        // With no rows, the clamp keeps the range ordered (F4:F5, header and empty total row, both
        // text cells that SUM skips).
        const QString range = cellName(std::min(r0 + 1, r1 - 1), c) + QLatin1Char(':') + cellName(std::max(r0 + 1, r1 - 1), c);
        // In clock mode the summed day fractions are multiplied by 24 to give hours. The cached
        // result uses the same figure, so a reader that does not recalculate shows the right
        // total.
        cell.text = QStringLiteral("=SUM(") + range + QLatin1Char(')') + (t.clockUnits ? QStringLiteral("*24") : QString());
        cell.number = t.clockUnits ? sums[c] * 24 : sums[c];
    }
    s.printRows = r1;
    s.printColumns = last;
    styleRange(s, r0, 1, r1, last, [](CellStyle& st) { st.thinBorder = true; });
    styleRange(s, r0, 1, r0, last, [](CellStyle& st) { st.fill = kYellow; st.thickBottom = true; });
    styleRange(s, r1, 1, r1, last, [](CellStyle& st) { st.fill = kYellow; st.thickTop = true; });
    s.merges << qMakePair(qMakePair(r1, 1), qMakePair(r1, 5));
    const QString hours = unitFormat(m(42));
    // In clock mode the rows show hh:mm and the total uses the hours unit. Otherwise every row and
    // the total use the hours unit.
    if (t.clockUnits) {
        styleRange(s, r0 + 1, 6, r1 - 1, last, [](CellStyle& st) { st.numFormat = QStringLiteral("hh:mm"); });
        styleRange(s, r1, 6, r1, last, [&](CellStyle& st) { st.numFormat = hours; });
    } else {
        styleRange(s, r0 + 1, 6, r1, last, [&](CellStyle& st) { st.numFormat = hours; });
    }
    for (int row : {r0, r1}) {
        styleRange(s, row, 1, row, last, [](CellStyle& st) { st.bold = true; st.vcenter = true; });
        s.rowHeights[row] = 20;
    }
    styleRange(s, r0 + 1, 1, r1 - 1, last, [](CellStyle& st) { st.vtop = true; });
    fitColumns(s, 1, last + 1);
    s.landscape = true;
}

void clsExcelExport::summary(SheetModel& s, const MonthReport& r) const {
    const QString month = MonthName(r.month);
    const QString hours = unitFormat(m(42));
    // The units as number formats; whole numbers where the row has no decimals.
    auto format = [&](const SummaryRow& row) {
        QString f = row.unit == SummaryUnit::Hours ? hours
                    : row.unit == SummaryUnit::Days ? unitFormat(m(43))
                                                    : QStringLiteral("0.00 \\%");
        if (row.decimals == 0)
            f.replace(QStringLiteral("0.00"), QStringLiteral("0"));
        // Negative balances in red; a colour leads its section of the format.
        if (row.emphasis == Emphasis::Balance)
            f += QStringLiteral(";[Red]-") + f;
        return f;
    };
    int row = 4;
    int section = 0;
    for (const SummaryRow& line : SummaryRows(r)) {
        // Each new section gets a blank row before it, except the first, and a header merged
        // across B:C.
        if (line.section != section) {
            if (section != 0)
                ++row;
            section = line.section;
            text(s.at(row, 2), m(section));
            s.merges << qMakePair(qMakePair(row, 2), qMakePair(row, 3));
            styleRange(s, row, 2, row, 3, headerStyle);
            ++row;
        }
        text(s.at(row, 2), line.suffix.isEmpty() ? m(line.label) : m(line.label) + QLatin1Char(' ') + line.suffix);
        number(s.at(row, 3), line.value, format(line));
        if (line.emphasis != Emphasis::Plain)
            styleRange(s, row, 2, row, 3, [](CellStyle& st) { st.bold = true; });
        ++row;
    }
    int lastRow = row - 1;

    // The hours by project form a second table in E:F, with its header in row 4.
    auto with = [&](int n, const QString& suffix) { return m(n) + QLatin1Char(' ') + suffix; };
    text(s.at(4, 5), with(29, month));
    text(s.at(4, 6), m(13));
    styleRange(s, 4, 5, 4, 6, headerStyle);
    int pr = 5;
    for (const ProjectHours& p : r.projects) {
        text(s.at(pr, 5), p.project);
        number(s.at(pr, 6), p.hours, hours);
        ++pr;
    }
    // The print area covers whichever table is longer.
    lastRow = std::max(lastRow, pr - 1);
    fitColumns(s, 2, 5);
    s.printRows = lastRow;
    s.printColumns = 6;
    s.fitToPage = true;
}

void clsExcelExport::filterSummary(SheetModel& s, const FilterReport& r) const {
    // Column 1 holds the project name, and each further column reads values[t] in the enum's
    // order. For the self-employed there are 6 columns, so t runs 0 to 4 and OvertimeOff is left
    // out.
    QList<int> headers = {32, 35, 36, 39, 37, 40};
    if (!r.table.selfEmployed)
        headers << 38;
    const int last = int(headers.size());
    for (int c = 1; c <= last; ++c)
        text(s.at(4, c), m(headers.at(c - 1)));
    styleRange(s, 4, 1, 4, last, headerStyle);
    const QString hours = unitFormat(m(42));
    int row = 6;   // the statistic's header row would be row 5
    for (const FilterProjectRow& p : r.projects) {
        text(s.at(row, 1), p.project);
        for (int t = 0; t < last - 1; ++t)
            number(s.at(row, t + 2), p.values[t].value_or(0), hours);
        ++row;
    }
    fitColumns(s, 1, last);
    // The print area reaches at least the header row, even with no projects.
    s.printRows = std::max(4, row - 1);
    s.printColumns = last;
}

// The findings on a sheet of their own: the headings in the list's style, a row each.
void clsExcelExport::findings(SheetModel& s, const FindingsSection& f) const {
    const int last = int(f.headers.size());
    for (int c = 1; c <= last; ++c)
        text(s.at(4, c), f.headers.at(c - 1));
    styleRange(s, 4, 1, 4, last, headerStyle);
    int row = 5;
    for (const QStringList& cells : f.rows) {
        // A row shorter than the headers is padded with empty texts.
        for (int c = 1; c <= last; ++c)
            text(s.at(row, c), cells.value(c - 1));
        ++row;
    }
    fitColumns(s, 1, last);
    s.printRows = row - 1;
    s.printColumns = last;
    s.landscape = true;
}

WorkbookModel clsExcelExport::Build(const MonthReport& r) const {
    WorkbookModel wb;
    // A prefix like "3-2024 " makes the names of month workbooks tell their month.
    const QString prefix = QString::number(r.month) + QLatin1Char('-') + QString::number(r.year) + QLatin1Char(' ');
    const QString line = m(5) + QLatin1Char(' ') + QString::number(r.month) + QLatin1Char('/') + QString::number(r.year)
                         + QLatin1Char(' ') + m(6) + QLatin1Char(' ') + r.userName;
    wb.sheets.resize(2);
    const QString first = sheetName(prefix + m(1), QStringLiteral("Sheet1"));
    headline(wb.sheets[0], first, 10, line, {}, r.printed);
    worklist(wb.sheets[0], r.table);
    headline(wb.sheets[1], otherName(sheetName(prefix + m(2), QStringLiteral("Sheet2")), first), 6, line, {}, r.printed);
    summary(wb.sheets[1], r);
    if (r.table.findings) {
        SheetModel& sheet = wb.sheets.emplace_back();
        const QString name = sheetName(prefix + r.table.findings->name, QStringLiteral("Sheet3"));
        // The findings sheet's name is checked against both earlier names.
        headline(sheet, otherName(otherName(name, first), wb.sheets[1].name), 4, line, {}, r.printed);
        findings(sheet, *r.table.findings);
    }
    return wb;
}

WorkbookModel clsExcelExport::Build(const FilterReport& r) const {
    WorkbookModel wb;
    // The range in the title line is the filled-in one from BuildFilterReport.
    const QString line = m(5) + QLatin1Char(' ') + ShortDate(r.filter.from) + QStringLiteral(" - ") + ShortDate(r.filter.to)
                         + QLatin1Char(' ') + m(6) + QLatin1Char(' ') + r.userName;
    wb.sheets.resize(2);
    const QString first = sheetName(m(1), QStringLiteral("Sheet1"));
    headline(wb.sheets[0], first, 10, line, r.filter.title, r.printed);
    worklist(wb.sheets[0], r.table);
    headline(wb.sheets[1], otherName(sheetName(m(2), QStringLiteral("Sheet2")), first), 9, line, r.filter.title, r.printed);
    filterSummary(wb.sheets[1], r);
    return wb;
}

// The writer produces .xlsx, so a ".xls" path gets an "x" appended: "report.XLS" becomes
// "report.XLSx". Any other path is kept.
QString clsExcelExport::TargetName(const QString& path) {
    if (path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return path + QLatin1Char('x');
    return path;
}

namespace {

struct WorkbookCloser {
    // Closes the workbook when Write leaves early. The normal path releases it first, so it is
    // never closed twice.
    void operator()(lxw_workbook* wb) const { if (wb) workbook_close(wb); }
};

class FormatCache {
public:
    explicit FormatCache(lxw_workbook* wb) : m_wb(wb) {}
    // The default style maps to no format. Equal styles share one format found by a linear search,
    // and the formats belong to the workbook.
    lxw_format* get(const CellStyle& st) {
        if (st == CellStyle())
            return nullptr;
        for (const auto& [style, format] : m_formats)
            if (style == st)
                return format;
        lxw_format* f = workbook_add_format(m_wb);
        if (st.bold) format_set_bold(f);
        if (st.size > 0) format_set_font_size(f, st.size);
        if (st.color) format_set_font_color(f, st.color);
        if (st.fill) { format_set_pattern(f, LXW_PATTERN_SOLID); format_set_bg_color(f, st.fill); }
        if (!st.numFormat.isEmpty()) format_set_num_format(f, st.numFormat.toUtf8().constData());
        if (st.alignRight) format_set_align(f, LXW_ALIGN_RIGHT);
        // Vertical centring wins over top alignment when both are set.
        if (st.vcenter) format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        else if (st.vtop) format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        if (st.wrap) format_set_text_wrap(f);
        if (st.thinBorder) format_set_border(f, LXW_BORDER_THIN);
        if (st.thickTop) format_set_top(f, LXW_BORDER_THICK);
        if (st.thickBottom) format_set_bottom(f, LXW_BORDER_THICK);
        m_formats.append({st, f});
        return f;
    }

private:
    lxw_workbook* m_wb;
    QList<QPair<CellStyle, lxw_format*>> m_formats;
};

// A cell holds at most 32,767 characters; a longer text (stored before texts were bounded)
// is cut there with an ellipsis rather than failing the whole workbook.
QByteArray CellText(const QString& text) {
    constexpr qsizetype kCellMax = 32767;
    // The limit counts UTF-16 units. 32766 units plus the ellipsis make 32767, and a dangling high
    // surrogate is dropped first so no half character is written.
    if (text.size() <= kCellMax)
        return text.toUtf8();
    QString cut = text.left(kCellMax - 1);
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return (cut + QChar(0x2026)).toUtf8();
}

} // namespace

bool clsExcelExport::Write(const WorkbookModel& model, const QString& path, QString* error) {
    FuncTrace t("CreateOutputFile");
    const QByteArray file = QFile::encodeName(path);
    std::unique_ptr<lxw_workbook, WorkbookCloser> holder(workbook_new(file.constData()));
    lxw_workbook* wb = holder.get();
    if (!wb) {
        if (error) *error = QStringLiteral("the workbook could not be created");
        return false;
    }
    // The creation time comes from the program's clock, so one month gives the same bytes.
    lxw_doc_properties props{};
    // Properties are set only for a valid creation time. The export passes the printed date at
    // midnight UTC.
    props.created = model.created.isValid() ? time_t(model.created.toSecsSinceEpoch()) : 0;
    if (model.created.isValid())
        workbook_set_properties(wb, &props);
    FormatCache formats(wb);
    bool ok = true;
    for (const SheetModel& s : model.sheets) {
        const QByteArray name = s.name.toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
        if (!ws) {
            ok = false;
            break;
        }
        for (auto it = s.rowHeights.cbegin(); it != s.rowHeights.cend(); ++it)
            worksheet_set_row(ws, lxw_row_t(it.key() - 1), it.value(), nullptr);
        for (auto it = s.columnWidths.cbegin(); it != s.columnWidths.cend(); ++it)
            worksheet_set_column(ws, lxw_col_t(it.key() - 1), lxw_col_t(it.key() - 1), it.value(), nullptr);
        QSet<QPair<int, int>> mergedCells;
        // Each merge is written with its first cell's text and style. Every cell it covers is
        // recorded so the cell loop below does not overwrite it.
        for (const auto& mr : s.merges) {
            const SheetCell* first = s.find(mr.first.first, mr.first.second);
            const QByteArray txt = first ? CellText(first->text) : QByteArray();
            // Once a write has failed, later merges are no longer attempted.
            ok = ok && worksheet_merge_range(ws, lxw_row_t(mr.first.first - 1), lxw_col_t(mr.first.second - 1),
                                             lxw_row_t(mr.second.first - 1), lxw_col_t(mr.second.second - 1), txt.constData(),
                                             formats.get(first ? first->style : CellStyle())) == LXW_NO_ERROR;
            for (int r = mr.first.first; r <= mr.second.first; ++r)
                for (int c = mr.first.second; c <= mr.second.second; ++c)
                    mergedCells.insert({r, c});
        }
        for (auto it = s.cells.cbegin(); it != s.cells.cend() && ok; ++it) {
            if (mergedCells.contains(it.key()))
                continue;
            const lxw_row_t r = lxw_row_t(it.key().first - 1);
            const lxw_col_t c = lxw_col_t(it.key().second - 1);
            const SheetCell& cell = it.value();
            lxw_format* f = formats.get(cell.style);
            lxw_error e = LXW_NO_ERROR;
            switch (cell.type) {
            case SheetCell::Type::Blank:
                // A blank cell is written only when it has a style to show.
                if (f) e = worksheet_write_blank(ws, r, c, f);
                break;
            case SheetCell::Type::Text:
                e = worksheet_write_string(ws, r, c, CellText(cell.text).constData(), f);
                break;
            case SheetCell::Type::Number:
                e = worksheet_write_number(ws, r, c, cell.number, f);
                break;
            case SheetCell::Type::Formula:
                // The formula is stored with its cached result, which readers show until they
                // recalculate.
                e = worksheet_write_formula_num(ws, r, c, cell.text.toUtf8().constData(), f, cell.number);
                break;
            }
            ok = e == LXW_NO_ERROR;
        }
        if (s.printRows > 0 && s.printColumns > 0)
            worksheet_print_area(ws, 0, 0, lxw_row_t(s.printRows - 1), lxw_col_t(s.printColumns - 1));
        if (s.landscape)
            worksheet_set_landscape(ws);
        if (s.fitToPage)
            worksheet_fit_to_pages(ws, 1, 1);
    }
    // The first sheet is the one that opens.
    if (!model.sheets.isEmpty())
        if (lxw_worksheet* first = workbook_get_worksheet_by_name(wb, model.sheets.first().name.toUtf8().constData()))
            worksheet_activate(first);
    // Closing writes the file, and its error text is reported. Without a close error, a failed
    // cell gives a general message.
    const lxw_error closed = workbook_close(holder.release());
    if (closed != LXW_NO_ERROR) {
        ok = false;
        if (error) *error = QString::fromUtf8(lxw_strerror(closed));
    } else if (!ok && error) {
        *error = QStringLiteral("a cell of the workbook could not be written");
    }
    return ok;
}

Result clsExcelExport::ExportWorkbook(const WorkbookModel& wb, const QString& path, QString* written) {
    FuncTrace t("ExportMonthTo");
    const QString target = TargetName(path);
    // The workbook is written to a temporary file beside the target and committed only after a
    // full write. The caller learns the final name, which may have gained an "x".
    TempBeside tmp(target);
    if (!tmp.valid())
        return ExportFailure(target, tmp.errorString());
    QString error;
    if (!Write(wb, tmp.path(), &error) || !tmp.commit(&error))
        return ExportFailure(target, error);
    if (written)
        *written = target;
    return {};
}

Result clsExcelExport::ExportMonthTo(const QString& path, const MonthReport& report, QString* written) const {
    WorkbookModel wb = Build(report);
    wb.created = QDateTime(report.printed, QTime(0, 0), Qt::UTC);
    return ExportWorkbook(wb, path, written);
}

Result clsExcelExport::ExportMonthTo(const QString& path, const FilterReport& report, QString* written) const {
    WorkbookModel wb = Build(report);
    wb.created = QDateTime(report.printed, QTime(0, 0), Qt::UTC);
    return ExportWorkbook(wb, path, written);
}

} // namespace hf::exports
