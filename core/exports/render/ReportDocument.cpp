// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportDocument.h"

#include "exports/ExportFile.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <vector>

// The report is drawn directly rather than through a rich-text layout of its HTML: that
// cost about 2 ms a work-list row, seconds for a year. Two passes: the layout wraps every
// cell's text and assigns rows to pages; the painting then draws page after page, since a
// paged device only moves forward.
namespace hf::exports {
namespace {

// Sizes in points, as the earlier rich-text layout printed them.
constexpr double kCellPt = 9;
constexpr double kTitlePt = 13.5;
constexpr double kPrintedPt = 7;
constexpr double kInset = 3;          // inside the page's margins
constexpr double kPadX = 2;
constexpr double kPadY = 1.5;
// Vertical gaps in points: after the title lines, after the printed line, and before each section
// that does not start at a page's top.
constexpr double kAfterTitle = 8;
constexpr double kAfterPrinted = 1;
constexpr double kBeforeSection = 6;
constexpr double kBesideGap = 3;      // between tables set side by side
// Pen widths in points: the thin grey grid around every cell, and the heavier dark frame around
// each table's part on a page.
constexpr double kGridPt = 0.5;
constexpr double kFramePt = 1;
const QColor kGrid(0x99, 0x99, 0x99);
const QColor kFrame(0x55, 0x55, 0x55);

// The sans-serif style hint lets the font matcher pick a sans font when the named family is
// absent.
QFont ReportFont(double points, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Fonts and measures for one device, in its pixels.
struct Style {
    // px converts points to device pixels as logical dpi / 72. At 600 dpi px is about 8.33, so
    // pt(kPadX) is about 16.7 px.
    explicit Style(QPaintDevice* device)
        : px(device->logicalDpiY() / 72.0),
          cell(ReportFont(kCellPt, false)),
          bold(ReportFont(kCellPt, true)),
          title(ReportFont(kTitlePt, true)),
          printed(ReportFont(kPrintedPt, true)),
          cellMetrics(cell, device),
          boldMetrics(bold, device),
          titleMetrics(title, device),
          printedMetrics(printed, device),
          device(device) {
        // Regular and bold cells share one line pitch, the larger of the two. A row's height then
        // depends only on its line count, not on which fonts its cells use.
        lineHeight = std::max(cellMetrics.lineSpacing(), boldMetrics.lineSpacing());
    }
    double pt(double points) const { return points * px; }
    const QFont& font(bool isBold) const { return isBold ? bold : cell; }
    const QFontMetricsF& metrics(bool isBold) const { return isBold ? boldMetrics : cellMetrics; }
    // Example: with lineHeight 20 and px 10, three lines take 60 + 2 × 15 = 90.
    double rowHeight(int lines) const { return lines * lineHeight + 2 * pt(kPadY); }

    double px;
    QFont cell, bold, title, printed;
    QFontMetricsF cellMetrics, boldMetrics, titleMetrics, printedMetrics;
    QPaintDevice* device;
    double lineHeight = 0;
};

// A text broken into the lines that fit the width: at line breaks, then between words,
// and inside a word only when the word alone is wider than the cell.
QStringList Wrap(const QString& text, const QFont& font, const QFontMetricsF& metrics, double width, QPaintDevice* device) {
    QStringList lines;
    // Empty text yields no lines. Its row still counts one line, because LaidRow starts at 1.
    if (text.isEmpty())
        return lines;
    QString t = text;
    // CR LF and a lone CR both become line breaks before the text is split into paragraphs.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& paragraph : t.split(QLatin1Char('\n'))) {
        // A paragraph that fits is kept whole without building a text layout. An empty paragraph
        // has zero advance, so it stays as an empty line.
        if (metrics.horizontalAdvance(paragraph) <= width) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, font, device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Each line is trimmed, so the spaces at a break do not count in right or centred
            // alignment.
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace

// Columns widened to what their headings' words need, the room taken from the columns with
// more than they need, in proportion to that surplus: a heading then breaks between words,
// never inside one. Where the table is too narrow for all words, the widths stay.
QList<double> FitHeaderWords(const QList<double>& widths, const QList<double>& needed) {
    // missing sums what too-narrow columns lack, and surplus sums what the others hold beyond
    // their longest heading word. Columns past the end of needed need nothing, so all their width
    // counts as surplus.
    double missing = 0, surplus = 0;
    for (int i = 0; i < widths.size(); ++i) {
        const double need = i < needed.size() ? needed[i] : 0;
        missing += std::max(0.0, need - widths[i]);
        surplus += std::max(0.0, widths[i] - need);
    }
    // With nothing to widen, or too little surplus to cover it, the widths are returned unchanged.
    if (missing <= 0 || surplus < missing)
        return widths;
    // Example: widths {50, 100} and needed {80, 20} give missing 30 and surplus 80. Column 0
    // becomes 80; column 1 gives up 80 × 30 / 80 = 30 and becomes 70, so the total of 150 is kept.
    QList<double> fitted = widths;
    for (int i = 0; i < fitted.size(); ++i) {
        const double need = i < needed.size() ? needed[i] : 0;
        if (widths[i] < need)
            fitted[i] = need;
        else
            fitted[i] -= (widths[i] - need) * missing / surplus;
    }
    return fitted;
}

namespace {

// One cell of a laid row: its first column, its span after clamping, its source cell (or none),
// and its wrapped lines.
struct LaidCell {
    int column = 0;
    int span = 1;
    const PrintCell* cell = nullptr;   // none: an empty cell filling the row
    QStringList lines;
};

struct LaidRow {
    QList<LaidCell> cells;
    // The row's height in lines: the most that any of its cells needs, and at least 1.
    int lines = 1;
    bool keepWithNext = false;
};

// A table wrapped for its width: column edges and every row's lines.
struct LaidTable {
    QList<double> edges;   // x of each column's left edge, then the table's right edge
    std::vector<LaidRow> header;
    std::vector<LaidRow> rows;
    double headerHeight = 0;
    double left() const { return edges.front(); }
    double width() const { return edges.back() - edges.front(); }
};

// Where a row, or its lines from first up to last, lands on a page. It points into the Layout's
// tables, which must outlive the pages.
struct PlacedRow {
    const LaidTable* table;
    const LaidRow* row;
    int first;   // the row's lines shown here: [first, last)
    int last;
    double top;
};

struct PlacedText {
    QString text;
    const QFont* font;
    QPointF baseline;
};

// What one page shows: heading texts, placed rows, and a frame rectangle for each table's part on
// it.
struct Page {
    std::vector<PlacedText> texts;
    std::vector<PlacedRow> rows;
    std::vector<QRectF> frames;
};

struct Cursor {
    int page = 0;
    double y = 0;
    // Orders positions by page, then by height on that page. addSection takes the maximum to find
    // where the lowest table ends.
    bool operator<(const Cursor& o) const { return page != o.page ? page < o.page : y < o.y; }
};

class Layout {
public:
    // Starts with one empty page, so pages() is never empty, even for a report without sections.
    Layout(const Style& style, const QSizeF& body) : m_style(style), m_body(body) { m_pages.emplace_back(); }

    void addSection(const PrintSection& section) {
        // A section that starts mid-page gets a gap above it; one at the top of a page does not.
        if (m_cursor.y > 0)
            m_cursor.y += m_style.pt(kBeforeSection);
        std::vector<LaidTable*> tables = layTables(section.tables);
        QStringList titleLines;
        for (const QString& t : section.title)
            titleLines << Wrap(t, m_style.title, m_style.titleMetrics, m_body.width(), m_style.device);
        QStringList printedLines = Wrap(section.printed, m_style.printed, m_style.printedMetrics, m_body.width(), m_style.device);
        double heading = titleLines.size() * m_style.titleMetrics.lineSpacing();
        if (!printedLines.isEmpty())
            heading += m_style.pt(kAfterTitle) + printedLines.size() * m_style.printedMetrics.lineSpacing();
        heading += m_style.pt(kAfterPrinted);
        // The heading stays with the tables' headings and first rows.
        double start = 0;
        // start is the tallest of the tables' heading rows plus their first body row.
        for (const LaidTable* t : tables)
            start = std::max(start, t->headerHeight + (t->rows.empty() ? 0 : m_style.rowHeight(t->rows.front().lines)));
        // If the heading plus that start does not fit below the cursor, the section moves to a new
        // page. A section already at a page's top stays, since moving would gain nothing.
        if (m_cursor.y > 0 && m_cursor.y + heading + start > m_body.height())
            m_cursor = {m_cursor.page + 1, 0};

        for (const QString& line : titleLines)
            text(line, m_style.title, m_style.titleMetrics);
        if (!printedLines.isEmpty()) {
            m_cursor.y += m_style.pt(kAfterTitle);
            for (const QString& line : printedLines)
                text(line, m_style.printed, m_style.printedMetrics);
        }
        m_cursor.y += m_style.pt(kAfterPrinted);

        // All tables start at the same cursor, side by side. The section ends where the lowest one
        // ends, which may be on a later page.
        Cursor end = m_cursor;
        for (const LaidTable* t : tables)
            end = std::max(end, placeTable(*t, m_cursor));
        m_cursor = end;
    }

    const std::vector<Page>& pages() const { return m_pages; }

private:
    // Pages are created on demand as placement moves past the last one.
    Page& page(int index) {
        while (int(m_pages.size()) <= index)
            m_pages.emplace_back();
        return m_pages[size_t(index)];
    }

    void text(const QString& line, const QFont& font, const QFontMetricsF& metrics) {
        // Texts are drawn at the body's left edge, with the baseline at the line's top plus the
        // font's ascent.
        page(m_cursor.page).texts.push_back({line, &font, QPointF(0, m_cursor.y + metrics.ascent())});
        m_cursor.y += metrics.lineSpacing();
    }

    // The section's tables side by side across the page, each given its share of the width.
    std::vector<LaidTable*> layTables(const QList<PrintTable>& tables) {
        std::vector<LaidTable*> out;
        // Negative shares count as 0. When no share is positive, every table gets width 0.
        double shares = 0;
        for (const PrintTable& t : tables)
            shares += std::max(t.share, 0.0);
        // Example: body width 1000, shares 2 and 1, gap 10 give widths 660 and 330, with the
        // second table starting at 670.
        const double gaps = tables.size() > 1 ? m_style.pt(kBesideGap) * (tables.size() - 1) : 0;
        double x = 0;
        for (const PrintTable& t : tables) {
            const double width = shares > 0 ? (m_body.width() - gaps) * std::max(t.share, 0.0) / shares : 0;
            // m_tables owns each LaidTable through a unique_ptr, so the returned pointers, and
            // those later stored in PlacedRow, stay valid as the vector grows.
            m_tables.push_back(layTable(t, x, width));
            out.push_back(m_tables.back().get());
            x += width + m_style.pt(kBesideGap);
        }
        return out;
    }

    std::unique_ptr<LaidTable> layTable(const PrintTable& table, double x, double width) const {
        auto laid = std::make_unique<LaidTable>();
        double total = 0;
        // Column widths are the table's relative widths scaled to its given width, then widened
        // for heading words.
        for (double w : table.widths)
            total += std::max(w, 0.0);
        QList<double> widths;
        for (double w : table.widths)
            widths << (total > 0 ? width * std::max(w, 0.0) / total : 0);
        widths = FitHeaderWords(widths, headerWordWidths(table));
        laid->edges << x;
        for (double w : widths)
            laid->edges << laid->edges.back() + w;
        // A table without widths gets a single column spanning its whole width.
        if (table.widths.isEmpty())
            laid->edges << x + width;
        for (const PrintRow& r : table.header) {
            laid->header.push_back(layRow(r, laid->edges));
            laid->headerHeight += m_style.rowHeight(laid->header.back().lines);
        }
        laid->rows.reserve(size_t(table.rows.size()));
        for (const PrintRow& r : table.rows)
            laid->rows.push_back(layRow(r, laid->edges));
        return laid;
    }

    // Per column, what its heading's longest word needs (a heading cell of one column).
    QList<double> headerWordWidths(const PrintTable& table) const {
        // Spanned heading cells add nothing but still advance the column. Each word needs its
        // advance plus both paddings plus one pixel.
        QList<double> needed(table.widths.size(), 0.0);
        for (const PrintRow& r : table.header) {
            int column = 0;
            for (const PrintCell& c : r.cells) {
                if (column >= needed.size())
                    break;
                if (c.span <= 1) {
                    for (const QString& word : c.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                        needed[column] = std::max(needed[column], m_style.metrics(c.bold).horizontalAdvance(word)
                                                                      + 2 * m_style.pt(kPadX) + 1);
                }
                column += std::max(c.span, 1);
            }
        }
        return needed;
    }

    LaidRow layRow(const PrintRow& row, const QList<double>& edges) const {
        LaidRow laid;
        laid.keepWithNext = row.keepWithNext;
        const int columns = int(edges.size()) - 1;
        int column = 0;
        for (const PrintCell& c : row.cells) {
            // Cells beyond the last column are dropped, and each span is clamped to the columns
            // left.
            if (column >= columns)
                break;
            LaidCell cell;
            cell.column = column;
            cell.span = std::clamp(c.span, 1, columns - column);
            cell.cell = &c;
            // The text width excludes both paddings and is passed as at least 1.
            const double width = edges.at(column + cell.span) - edges.at(column) - 2 * m_style.pt(kPadX);
            cell.lines = Wrap(c.text, m_style.font(c.bold), m_style.metrics(c.bold), std::max(width, 1.0), m_style.device);
            laid.lines = std::max(laid.lines, int(cell.lines.size()));
            column += cell.span;
            laid.cells << cell;
        }
        // Uncovered columns at the row's end get one empty cell, so their grid is still drawn.
        if (column < columns) {
            LaidCell rest;
            rest.column = column;
            rest.span = columns - column;
            laid.cells << rest;
        }
        return laid;
    }

    // Rows go onto the page while they fit whole; the next page starts with the column
    // headings again. Only a row taller than a whole page is cut, between its lines.
    Cursor placeTable(const LaidTable& t, Cursor at) {
        const double bottom = m_body.height();
        // frameTop marks where the table's part on the current page begins; each page's part gets
        // its own frame.
        double frameTop = at.y;
        bool bodyOnPage = false;
        auto place = [&](const LaidRow& row, int first, int last) {
            page(at.page).rows.push_back({&t, &row, first, last, at.y});
            at.y += m_style.rowHeight(last - first);
        };
        // Headings are repeated at the start of every page. Clearing bodyOnPage means the first
        // body row after them is placed even when it does not fit whole, so a tall row cannot push
        // pages forward forever.
        auto header = [&] {
            for (const LaidRow& row : t.header)
                place(row, 0, row.lines);
            bodyOnPage = false;
        };
        auto nextPage = [&] {
            page(at.page).frames.push_back(QRectF(t.left(), frameTop, t.width(), at.y - frameTop));
            at = {at.page + 1, 0};
            frameTop = 0;
            header();
        };
        header();
        for (size_t r = 0; r < t.rows.size(); ++r) {
            const LaidRow& row = t.rows[r];
            double needed = m_style.rowHeight(row.lines);
            // A keep-with-next row moves only together with its successor; the table's last row
            // has no successor to wait for.
            if (row.keepWithNext && r + 1 < t.rows.size())
                needed += m_style.rowHeight(t.rows[r + 1].lines);
            // A row that does not fit whole goes to the next page, but only when a body row is
            // already on this one.
            if (bodyOnPage && at.y + needed > bottom)
                nextPage();
            int first = 0;
            while (first < row.lines) {
                // How many lines still fit under the cursor. Example: 100 px left, padding 2 × 15
                // and line height 20 give 3 lines. At least one line is placed right after the
                // headings, so placement always progresses.
                int fit = int((bottom - at.y - 2 * m_style.pt(kPadY)) / m_style.lineHeight);
                if (fit < 1 && bodyOnPage) {
                    nextPage();
                    continue;
                }
                fit = std::max(fit, 1);
                const int last = std::min(row.lines, first + fit);
                place(row, first, last);
                bodyOnPage = true;
                first = last;
                // The row's remaining lines continue on the next page, after the repeated
                // headings.
                if (first < row.lines)
                    nextPage();
            }
        }
        // Closes the frame of the table's last part. The returned cursor marks where the table
        // ends.
        page(at.page).frames.push_back(QRectF(t.left(), frameTop, t.width(), at.y - frameTop));
        return at;
    }

    const Style& m_style;
    QSizeF m_body;
    Cursor m_cursor;
    std::vector<Page> m_pages;
    std::vector<std::unique_ptr<LaidTable>> m_tables;
};

class Painter {
public:
    Painter(QPainter& painter, const Style& style) : m_p(painter), m_style(style) {}

    // Texts are drawn first, then rows, then frames, so the frames lie over the cells' grid lines.
    void paint(const Page& page) {
        for (const PlacedText& t : page.texts) {
            setFont(*t.font);
            setPen(Qt::black, 0);
            m_p.drawText(t.baseline, t.text);
        }
        for (const PlacedRow& r : page.rows)
            paintRow(r);
        setPen(kFrame, m_style.pt(kFramePt));
        for (const QRectF& f : page.frames)
            m_p.drawRect(f);
    }

private:
    void paintRow(const PlacedRow& r) {
        const double height = m_style.rowHeight(r.last - r.first);
        for (const LaidCell& c : r.row->cells) {
            const double left = r.table->edges.at(c.column);
            const double right = r.table->edges.at(c.column + c.span);
            setPen(kGrid, m_style.pt(kGridPt));
            // Every cell, empty ones included, gets its grid rectangle.
            m_p.drawRect(QRectF(left, r.top, right - left, height));
            if (!c.cell)
                continue;
            // A cell with fewer lines than its row shows only the lines it has. On a continued
            // part of the row it may show none.
            const int last = std::min(r.last, int(c.lines.size()));
            if (r.first >= last)
                continue;
            setFont(m_style.font(c.cell->bold));
            setPen(QColor::fromRgb(c.cell->color), 0);
            const QFontMetricsF& metrics = m_style.metrics(c.cell->bold);
            double baseline = r.top + m_style.pt(kPadY) + metrics.ascent();
            for (int i = r.first; i < last; ++i, baseline += m_style.lineHeight) {
                const QString& line = c.lines.at(i);
                double x = left + m_style.pt(kPadX);
                if (c.cell->align != PrintCell::Left) {
                    // free is the cell width minus both paddings and the line's advance. Example:
                    // a 100 px cell with 2 px padding and a 40 px line leaves 56, so right
                    // alignment shifts by 56 and centring by 28.
                    const double free = right - left - 2 * m_style.pt(kPadX) - metrics.horizontalAdvance(line);
                    x += c.cell->align == PrintCell::Right ? free : free / 2;
                }
                m_p.drawText(QPointF(x, baseline), line);
            }
        }
    }

    // Font and pen change only when they differ from the last ones set, compared by font address
    // and by pen colour and width. m_width starts at -1, so the first pen is always set.
    void setFont(const QFont& font) {
        if (m_font != &font) {
            m_p.setFont(font);
            m_font = &font;
        }
    }
    void setPen(const QColor& color, double width) {
        if (m_color != color || m_width != width) {
            m_p.setPen(QPen(color, width));
            m_color = color;
            m_width = width;
        }
    }

    QPainter& m_p;
    const Style& m_style;
    const QFont* m_font = nullptr;
    QColor m_color;
    double m_width = -1;
};

} // namespace

void PrintReport(const PrintedReport& report, QPagedPaintDevice& device) {
    // The whole report is laid out before painting begins, so every page's content is known up
    // front.
    const Style style(&device);
    const double inset = style.pt(kInset);
    // The paint rect in device pixels, shrunk by the inset on every side. Only its size feeds the
    // layout, and the painter's origin is shifted by the inset.
    const QRectF body = device.pageLayout().paintRectPixels(device.logicalDpiX()).adjusted(inset, inset, -inset, -inset);
    Layout layout(style, body.size());
    for (const PrintSection& s : report.sections)
        layout.addSection(s);
    QPainter painter(&device);
    painter.translate(inset, inset);
    Painter paint(painter, style);
    bool first = true;
    for (const Page& page : layout.pages()) {
        // A new page is started before every page except the first.
        if (!first)
            device.newPage();
        first = false;
        paint.paint(page);
    }
}

Result WritePdf(const PrintedReport& report, const QString& path) {
    // The PDF goes to a temporary file beside the target, and the target is replaced only by a
    // successful commit.
    TempBeside tmp(path);
    if (!tmp.valid())
        return ExportFailure(path, tmp.errorString());
    {
        // The writer lives only inside this block, so it is destroyed before the file's size is
        // checked.
        QPdfWriter writer(tmp.path());
        writer.setCreator(QStringLiteral("Horaflux"));
        // A4 landscape with 12 mm margins on every side.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                                         QPageLayout::Millimeter));
        PrintReport(report, writer);
    }
    // An empty temporary file is reported as a failure, and nothing is committed.
    if (QFile(tmp.path()).size() == 0)
        return ExportFailure(path, QStringLiteral("the PDF could not be written"));
    QString error;
    // A failed commit is reported with the error text it supplies.
    if (!tmp.commit(&error))
        return ExportFailure(path, error);
    return {};
}

} // namespace hf::exports
