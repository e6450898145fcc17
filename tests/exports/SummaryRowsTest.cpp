// SPDX-License-Identifier: GPL-3.0-or-later
// The month's summary is described once, as rows; the document, the printed pages and the
// workbook each show exactly those rows, with the same emphasis.
#include "ReportSamples.h"
#include "exports/PrintedReport.h"
#include "exports/clsExcelExport.h"
#include "exports/clsHTMLExport.h"

#include <gtest/gtest.h>

using namespace hf::exports;
using namespace hf::test;

namespace {

using enum SummaryUnit;
// Short names keep the row tables below on one line each. Only Plain rows come out unbolded, as
// expectedOf shows.
constexpr Emphasis P = Emphasis::Plain, T = Emphasis::Total, B = Emphasis::Balance;
// Suffixes that rows of the sample month carry. labelOf appends them after the label number,
// separated by a space.
const QString kMarch = QStringLiteral("M\u00E4rz");
const QString kYear = QStringLiteral("2024");

// What one writer displayed for a summary row: the label text, and whether the value was bold and
// red. The defaulted == lets whole lists be compared with EXPECT_EQ.
struct Shown {
    QString label;
    bool bold = false;
    bool red = false;
    bool operator==(const Shown&) const = default;
};

// Lets gtest print Shown values in failure messages, e.g. "M20 bold red".
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << s.label.toStdString() << (s.bold ? " bold" : "") << (s.red ? " red" : "");
}

// Builds the label a writer should show: "M" plus the label number, then a space and the suffix
// when there is one. For example, {13, 16, kMarch, ...} gives "M16 " followed by kMarch, while {8,
// 9, {}, ...} gives just "M9".
QString labelOf(const SummaryRow& r) {
    return QStringLiteral("M") + QString::number(r.label) + (r.suffix.isEmpty() ? QString() : QLatin1Char(' ') + r.suffix);
}

// The reference every writer is compared with. Any non-Plain row is bold. Only a Balance row with
// a negative value is red, so a Total row is never red, whatever its sign.
QList<Shown> expectedOf(const MonthReport& m) {
    QList<Shown> out;
    for (const SummaryRow& r : SummaryRows(m))
        out << Shown{labelOf(r), r.emphasis != P, r.emphasis == B && r.value < 0};
    return out;
}

// Reads the last section's first table of the printed report. Only rows with exactly two cells
// count, and bold and colour are read from the value cell, not the label cell.
QList<Shown> pdfRows(const MonthReport& m) {
    const PrintedReport printed = BuildPrintedReport(m, NumberedMessages());
    QList<Shown> out;
    for (const PrintRow& row : printed.sections.last().tables.first().rows)
        if (row.cells.size() == 2)
            out << Shown{row.cells[0].text, row.cells[1].bold, row.cells[1].color == 0xff0000};
    return out;
}

// Reads the second sheet (index 1) and scans rows 5 through 39. A row counts only when column 3
// holds a number. Its label is then read from column 2, which is dereferenced without a null
// check, so it must exist on such rows.
QList<Shown> workbookRows(const MonthReport& m) {
    const SheetModel sheet = clsExcelExport(NumberedMessages()).Build(m).sheets[1];
    QList<Shown> out;
    for (int row = 5; row < 40; ++row) {
        const SheetCell* value = sheet.find(row, 3);
        if (value && value->type == SheetCell::Type::Number)
            out << Shown{sheet.find(row, 2)->text, value->style.bold, value->number < 0 && value->style.numFormat.contains(QLatin1String("[Red]"))};
    }
    return out;
}

// Splits the document at CRLF and walks from the heading line of section M8 to the next </table>.
// If that heading line is absent, indexOf gives -1, the loop never runs and the list stays empty.
QList<Shown> htmlRows(const MonthReport& m) {
    const QStringList lines = clsHTMLExport(NumberedMessages()).Build(m).split(QStringLiteral("\r\n"));
    QList<Shown> out;
    // The bound i + 1 < size keeps lines[i + 1] valid, because a row's colour is read from the
    // line after its label line.
    for (int i = lines.indexOf(QStringLiteral("<tr><th colspan=2>M8</th></tr>")); i >= 0 && i + 1 < lines.size(); ++i) {
        if (lines[i] == QLatin1String("</table>"))
            break;
        QString l = lines[i];
        // Only table-data lines are rows. Lines with colspan span both columns and are skipped.
        if (!l.startsWith(QLatin1String("<tr><td>")) || l.contains(QLatin1String("colspan")))
            continue;
        // Bold is judged from the label cell before the tags are stripped. Only the label text
        // remains after the removals.
        const bool bold = l.startsWith(QLatin1String("<tr><td><b>"));
        l.remove(QStringLiteral("<tr><td>")).remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>")).remove(QStringLiteral("</td>"));
        out << Shown{l, bold, lines[i + 1].contains(QLatin1String("#ff0000"))};
    }
    return out;
}

} // namespace

// Pins the exact rows for both sample kinds. The self-employed month has no section 17 block and
// only the last row of section 8. It also uses labels 24 and 25 where the employee month uses 22
// and 23.
TEST(SummaryRows, EmployeeAndSelfEmployed) {
    const QList<SummaryRow> employee = {
        {8, 9, {}, 5, Days, 0, P},          {8, 10, {}, 40, Hours, 2, P},      {8, 11, {}, 8, Hours, 2, P},
        {8, 12, {}, 50, Percent, 2, P},     {13, 14, kMarch, 0, Hours, 2, P},  {13, 15, {}, 0, Hours, 2, P},
        {13, 16, kMarch, 9, Hours, 2, T},   {17, 45, {}, 0, Hours, 2, P},      {17, 18, kMarch, 0, Hours, 2, P},
        {17, 48, {}, 14, Hours, 2, T},      {17, 46, {}, 10, Hours, 2, P},     {17, 47, {}, 4, Hours, 2, P},
        {17, 20, {}, 10, Hours, 2, B},      {37, 21, kMarch, 0, Days, 2, P},   {37, 22, kMarch, 12.5, Days, 2, P},
        {37, 23, kYear, 30, Days, 2, T},    {26, 27, kMarch, 0, Days, 2, P},   {26, 28, kYear, 0, Days, 2, T},
    };
    EXPECT_EQ(SummaryRows(SampleMonth(false)), employee);

    const QList<SummaryRow> self = {
        {8, 12, {}, 50, Percent, 2, P},     {13, 14, kMarch, 0, Hours, 2, P},  {13, 15, {}, 0, Hours, 2, P},
        {13, 16, kMarch, 9, Hours, 2, T},   {37, 21, kMarch, 0, Days, 2, P},   {37, 24, kMarch, 12.5, Days, 2, P},
        {37, 25, kYear, 30, Days, 2, T},    {26, 27, kMarch, 0, Days, 2, P},   {26, 28, kYear, 0, Days, 2, T},
    };
    EXPECT_EQ(SummaryRows(SampleMonth(true)), self);

    // Without a cap the overtime block is the balance before and after the month.
    MonthReport uncapped = SampleMonth(false);
    // With this key, section 17 loses rows 48, 46 and 47 and keeps 45, 18 and 20 in that order.
    uncapped.figures.overtimeKey = QLatin1Char('-');
    QList<int> labels;
    for (const SummaryRow& r : SummaryRows(uncapped))
        if (r.section == 17)
            labels << r.label;
    EXPECT_EQ(labels, (QList<int>{45, 18, 20}));
}

// Each writer must show exactly the rows of SummaryRows, in the same order, with the same bold and
// red flags, for all three sample months.
TEST(SummaryRows, EveryWriterShowsTheRowsAlike) {
    MonthReport negative = SampleMonth(false);
    // A negative cut makes the Balance row negative, which is the only way a row comes out red.
    negative.figures.balanceCut = -3;
    struct Case {
        const char* name;
        MonthReport month;
    } cases[] = {{"employee", SampleMonth(false)}, {"self-employed", SampleMonth(true)}, {"negative balance", negative}};
    for (const Case& c : cases) {
        const QList<Shown> expected = expectedOf(c.month);
        // The streamed name tells which of the three cases failed, since they share one test.
        EXPECT_EQ(pdfRows(c.month), expected) << c.name;
        EXPECT_EQ(workbookRows(c.month), expected) << c.name;
        EXPECT_EQ(htmlRows(c.month), expected) << c.name;
    }
    // Guards the comparison: if no case produced a red row, writers that never colour anything
    // would still pass.
    EXPECT_TRUE(expectedOf(negative).contains(Shown{QStringLiteral("M20"), true, true}));
}
