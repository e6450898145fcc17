// SPDX-License-Identifier: GPL-3.0-or-later
// The workbook: first as cells (what the builder decides), then as a file read back by an
// independent reader (the sheet XML itself, and openpyxl where it is installed).
#include "ReportSamples.h"
#include "exports/clsExcelExport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace hf::exports;
using namespace hf::test;

namespace {

// Tests the spreadsheet export in two layers. Build turns a sample month or filter report into a
// WorkbookModel whose cells, merges, styles and print areas are checked directly. ExportMonthTo
// and ExportWorkbook write such a model as an .xlsx file; its XML is pulled out with the unzip
// tool and, where python3 has openpyxl, read back by that library. Further tests cover
// byte-for-byte repeatability, failed writes that leave the folder unchanged, an over-long cell
// text and a symbolic link as target. The cell helper returns a shared default cell for empty
// positions, so checks can read fields without testing for null.
const SheetCell& cell(const SheetModel& s, int row, int column) {
    static const SheetCell none;
    const SheetCell* c = s.find(row, column);
    return c ? *c : none;
}

// unzip -p prints the member to standard output. If unzip cannot be started or the member is
// absent, the result is empty.
QByteArray unzipped(const QString& file, const QString& member) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// Hidden entries are listed so that a leftover temporary file starting with a dot is counted too.
// "." and ".." are left out, so an empty folder gives an empty list.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

TEST(ExcelExport, WorkListSheetWithSumFormulasCarryingTheirValues) {
    // lastColumn is the index of the sheet's last column and lastLetter its letter. Employee
    // sheets end at column 11 (K); self-employed ones end at column 10 (J).
    struct Case {
        const char* name;
        bool selfEmployed;
        bool clock;
        int lastColumn;
        QString lastLetter;
    };
    const Case cases[] = {
        {"employee, decimal", false, false, 11, QStringLiteral("K")},
        {"employee, clock", false, true, 11, QStringLiteral("K")},
        {"self-employed, decimal", true, false, 10, QStringLiteral("J")},
    };
    for (const Case& c : cases) {
        // Each case builds a fresh workbook. Sheet 0 is the work list and sheet 1 the summary,
        // both named after month and year.
        const WorkbookModel wb = clsExcelExport(NumberedMessages()).Build(SampleMonth(c.selfEmployed, c.clock));
        ASSERT_EQ(wb.sheets.size(), 2) << c.name;
        const SheetModel& s = wb.sheets[0];
        EXPECT_EQ(s.name, QStringLiteral("3-2024 M1")) << c.name;
        EXPECT_EQ(wb.sheets[1].name, QStringLiteral("3-2024 M2")) << c.name;
        // Header row 4, six rows, totals in row 11.
        EXPECT_EQ(cell(s, 4, 1).text, QStringLiteral("M7"));
        // The texts expected here and below are those NumberedMessages supplies for each message.
        EXPECT_EQ(cell(s, 4, c.lastColumn).text, QStringLiteral("M40")) << c.name;
        // 11 rows = the header in row 4, data in rows 5 to 10, and totals in row 11.
        EXPECT_EQ(s.printRows, 11) << c.name;
        EXPECT_EQ(s.printColumns, c.lastColumn) << c.name;
        EXPECT_EQ(cell(s, 11, 1).text, QStringLiteral("M2"));
        // The totals label spans columns 1 to 5 (A–E) and the title row spans columns 1 to 10
        // (A–J), in every case.
        EXPECT_TRUE(s.merges.contains(qMakePair(qMakePair(11, 1), qMakePair(11, 5)))) << c.name;
        EXPECT_TRUE(s.merges.contains(qMakePair(qMakePair(1, 1), qMakePair(1, 10)))) << c.name;
        const SheetCell& work = cell(s, 11, 6);
        ASSERT_EQ(work.type, SheetCell::Type::Formula) << c.name;
        // In clock format the cells hold fractions of a day, so the column sum is multiplied by 24
        // to give hours.
        EXPECT_EQ(work.text, c.clock ? QStringLiteral("=SUM(F5:F10)*24") : QStringLiteral("=SUM(F5:F10)")) << c.name;
        // The formula also carries its computed value, so a reader that does not recalculate still
        // sees 9.
        EXPECT_NEAR(work.number, 8.0 + 1.0, 1e-9) << c.name;    // the plain entry and the credited drive
        const SheetCell& drive = cell(s, 11, c.lastColumn);
        // The last column sums the drive, 2.0 here, in every case.
        EXPECT_NEAR(drive.number, 2.0, 1e-9) << c.name;
        EXPECT_EQ(drive.style.numFormat, QStringLiteral("0.00 \"M42\"")) << c.name;
        EXPECT_EQ(cell(s, 5, 6).style.numFormat, c.clock ? QStringLiteral("hh:mm") : QStringLiteral("0.00 \"M42\"")) << c.name;
        EXPECT_EQ(cell(s, 5, 6).type, SheetCell::Type::Number) << c.name;
        // Eight hours are stored as 8/24 = 0.333… of a day when shown as hh:mm, and as plain 8.0
        // otherwise.
        EXPECT_NEAR(cell(s, 5, 6).number, c.clock ? 8.0 / 24 : 8.0, 1e-9) << c.name;
        // Description keeps its text, line break as a line feed; the weekday is not exported.
        EXPECT_EQ(cell(s, 5, 2).text, kNasty + QStringLiteral("\nzweite Zeile")) << c.name;
        EXPECT_EQ(cell(s, 5, 3).text, QStringLiteral("P1")) << c.name;
        // Colours: weekend grey, holiday and "B" red, others automatic.
        EXPECT_EQ(cell(s, 6, 1).style.color, 0x969696u) << c.name;
        EXPECT_EQ(cell(s, 7, 1).style.color, 0xFF0000u) << c.name;
        EXPECT_EQ(cell(s, 9, 1).style.color, 0xFF0000u) << c.name;
        EXPECT_EQ(cell(s, 8, 1).style.color, 0u) << c.name;
        // Header and totals rows: bold, yellow, thick edge toward the data.
        EXPECT_TRUE(cell(s, 4, 3).style.bold && cell(s, 4, 3).style.thickBottom && cell(s, 4, 3).style.fill == 0xFFFFCCu) << c.name;
        EXPECT_TRUE(cell(s, 11, 3).style.thickTop && cell(s, 11, 3).style.fill == 0xFFFFCCu) << c.name;
        // Data cells get thin borders; only the header and totals rows get the thick edge.
        EXPECT_TRUE(cell(s, 8, 9).style.thinBorder) << c.name;
        EXPECT_EQ(s.rowHeights.value(4), 20.0);
        EXPECT_TRUE(s.landscape);
    }
}

TEST(ExcelExport, SummaryAndFilterSheets) {
    // Sheet 1 of a month workbook is the summary.
    const WorkbookModel month = clsExcelExport(NumberedMessages()).Build(SampleMonth(false));
    const SheetModel& sum = month.sheets[1];
    EXPECT_EQ(cell(sum, 4, 2).text, QStringLiteral("M8"));
    EXPECT_EQ(cell(sum, 5, 2).text, QStringLiteral("M9"));
    // The three number formats differ: "0" for whole days, "0.00" for remaining vacation days, and
    // "\%" to show a literal percent sign without scaling the value by 100.
    EXPECT_EQ(cell(sum, 5, 3).style.numFormat, QStringLiteral("0 \"M43\""));   // whole working days
    EXPECT_EQ(cell(sum, 25, 3).style.numFormat, QStringLiteral("0.00 \"M43\""));   // vacation days left
    EXPECT_EQ(cell(sum, 8, 3).style.numFormat, QStringLiteral("0.00 \\%"));
    EXPECT_EQ(cell(sum, 4, 5).text, QStringLiteral("M29 M\u00E4rz"));
    EXPECT_EQ(cell(sum, 5, 5).text, QStringLiteral("P1 <b>"));
    EXPECT_EQ(cell(sum, 5, 6).number, 9.0);
    EXPECT_EQ(sum.printColumns, 6);
    EXPECT_TRUE(sum.fitToPage);
    // The balance format shows negative values in red. Only its presence on some cell is required,
    // not its position.
    bool redBalance = false;
    for (const SheetCell& c : sum.cells)
        redBalance = redBalance || c.style.numFormat == QStringLiteral("0.00 \"M42\";[Red]-0.00 \"M42\"");
    EXPECT_TRUE(redBalance);

    // A filter report gives a title sheet and a project statistics sheet, named by messages
    // instead of a month.
    const WorkbookModel filter = clsExcelExport(NumberedMessages()).Build(SampleFilter(false));
    EXPECT_EQ(filter.sheets[0].name, QStringLiteral("M1"));
    EXPECT_EQ(filter.sheets[1].name, QStringLiteral("M2"));
    const SheetModel& first = filter.sheets[0];
    EXPECT_EQ(cell(first, 1, 1).text, QStringLiteral("Quartal & mehr\nM5 01.03.24 - 31.03.24 M6 Anna"));
    EXPECT_EQ(first.rowHeights.value(1), 33.75);
    const SheetModel& projects = filter.sheets[1];
    EXPECT_TRUE(projects.merges.contains(qMakePair(qMakePair(1, 1), qMakePair(1, 9))));
    EXPECT_EQ(cell(projects, 4, 7).text, QStringLiteral("M38"));
    // find returns null for a position with no cell, unlike the cell helper, which returns the
    // default cell.
    EXPECT_EQ(projects.find(5, 1), nullptr);   // the statistic's header row stays empty
    EXPECT_EQ(cell(projects, 6, 1).text, QStringLiteral("P1"));
    EXPECT_EQ(cell(projects, 6, 2).number, 8.0);
    EXPECT_EQ(cell(projects, 6, 4).number, 0.0);   // no sick hours: 0
    EXPECT_EQ(cell(projects, 6, 6).number, 2.0);
    const WorkbookModel selfFilter = clsExcelExport(NumberedMessages()).Build(SampleFilter(true));
    // The self-employed filter also prints six columns on its project sheet.
    EXPECT_EQ(selfFilter.sheets[1].printColumns, 6);
}

TEST(ExcelExport, FileReadBackByAnIndependentReader) {
    QTemporaryDir dir;
    // An .xls name is asked for; the export writes .xlsx and reports the real path through
    // written.
    const QString asked = dir.filePath(QStringLiteral("Monat.xls"));
    QString written;
    const hf::Result made = clsExcelExport(NumberedMessages()).ExportMonthTo(asked, SampleMonth(false), &written);
    ASSERT_TRUE(made) << made.cause().toStdString();
    EXPECT_EQ(written, asked + QLatin1Char('x'));   // not the old binary format
    // Only the .xlsx file exists afterwards: no .xls file and no temporary file.
    EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("Monat.xlsx")});

    const QByteArray sheet = unzipped(written, QStringLiteral("xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    // In the sheet XML the formula is stored without its leading "=" and is followed by its cached
    // value.
    EXPECT_TRUE(sheet.contains("<f>SUM(F5:F10)</f><v>9</v>"));
    EXPECT_TRUE(sheet.contains("<f>SUM(K5:K10)</f><v>2</v>"));
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"A11:E11\"/>"));
    EXPECT_TRUE(sheet.contains("orientation=\"landscape\""));
    const QByteArray strings = unzipped(written, QStringLiteral("xl/sharedStrings.xml"));
    // The shared strings hold the remark with its markup escaped for XML and its letters as UTF-8.
    EXPECT_TRUE(strings.contains("&lt;script&gt;alert(1)&lt;/script&gt; ; \"x\" \xC3\x84rger"));
    const QByteArray book = unzipped(written, QStringLiteral("xl/workbook.xml"));
    // The print area names the sheet in quotes because the name contains a space; A1:K11 matches
    // printRows 11 and printColumns 11.
    EXPECT_TRUE(book.contains("'3-2024 M1'!$A$1:$K$11"));

    // openpyxl, when the machine has it, as a spreadsheet user's program would read it.
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "no python3";
    QProcess py;
    // If openpyxl cannot be imported, the script prints "{}", which leads to a skip below. The
    // workbook is loaded twice: once for formulas and formats, and once with data_only=True for
    // the cached values. print_area may come back as a string or a list, so area joins it into one
    // text.
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import json, sys
try:
    import openpyxl
except ImportError:
    print("{}"); sys.exit(0)
f = sys.argv[1]
wb = openpyxl.load_workbook(f)
values = openpyxl.load_workbook(f, data_only=True)
ws, wv = wb.worksheets[0], values.worksheets[0]
def area(sheet):
    a = sheet.print_area
    return a if isinstance(a, str) else ",".join(a)
print(json.dumps({"sheets": wb.sheetnames, "formula": ws["F11"].value, "value": wv["F11"].value,
  "format": ws["F11"].number_format, "text": ws["B5"].value, "merged": sorted(str(r) for r in ws.merged_cells.ranges),
  "area": area(ws), "area2": area(wb.worksheets[1])}))
)"), written});
    // A hanging interpreter fails the test instead of being skipped.
    ASSERT_TRUE(py.waitForFinished(60000));
    const QJsonObject o = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    if (o.isEmpty())
        GTEST_SKIP() << "openpyxl is not installed";
    EXPECT_EQ(o[QStringLiteral("sheets")].toArray().toVariantList(), (QVariantList{QStringLiteral("3-2024 M1"), QStringLiteral("3-2024 M2")}));
    EXPECT_EQ(o[QStringLiteral("formula")].toString(), QStringLiteral("=SUM(F5:F10)"));
    EXPECT_DOUBLE_EQ(o[QStringLiteral("value")].toDouble(), 9.0);
    EXPECT_EQ(o[QStringLiteral("format")].toString(), QStringLiteral("0.00 \"M42\""));
    EXPECT_EQ(o[QStringLiteral("text")].toString(), kNasty + QStringLiteral("\nzweite Zeile"));
    // The ranges are sorted as strings. "A11:E11" comes before "A1:J1" because, after "A1", the
    // character '1' sorts before ':'.
    EXPECT_EQ(o[QStringLiteral("merged")].toArray().toVariantList(), (QVariantList{QStringLiteral("A11:E11"), QStringLiteral("A1:J1")}));
    EXPECT_TRUE(o[QStringLiteral("area")].toString().endsWith(QStringLiteral("$A$1:$K$11")));
    // The summary sheet's print area ends at column F, row 30.
    EXPECT_TRUE(o[QStringLiteral("area2")].toString().endsWith(QStringLiteral("$A$1:$F$30")))
        << o[QStringLiteral("area2")].toString().toStdString();
}

// Two exports of the same month must give identical bytes, so nothing in the file may depend on
// when it was written.
TEST(ExcelExport, SameMonthSameBytesAndFailuresLeaveTheTargetAlone) {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.xlsx"));
    const QString b = dir.filePath(QStringLiteral("b.xlsx"));
    ASSERT_TRUE(clsExcelExport(NumberedMessages()).ExportMonthTo(a, SampleMonth(false)));
    ASSERT_TRUE(clsExcelExport(NumberedMessages()).ExportMonthTo(b, SampleMonth(false)));
    QFile fa(a), fb(b);
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
    const QByteArray before = fa.readAll();
    EXPECT_EQ(before, fb.readAll());
    // The file is closed so that it can be reopened and read again after the failed write.
    fa.close();

    // A workbook that cannot be completed (a sheet name no spreadsheet accepts) leaves the
    // existing file as it was and no temporary file beside it.
    WorkbookModel broken = clsExcelExport(NumberedMessages()).Build(SampleMonth(false));
    // Two sheets with the same name make the workbook impossible to complete.
    broken.sheets[1].name = broken.sheets[0].name;
    EXPECT_FALSE(clsExcelExport::ExportWorkbook(broken, a));
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly));
    EXPECT_EQ(fa.readAll(), before);
    // Still only a.xlsx and b.xlsx.
    EXPECT_EQ(entriesOf(dir.path()).size(), 2);

    // A target that cannot be replaced (a folder of that name).
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("c.xlsx")));
    // The target is a folder, so the export fails. The three entries stay (a, b and the folder),
    // and the folder is not replaced.
    EXPECT_FALSE(clsExcelExport(NumberedMessages()).ExportMonthTo(dir.filePath(QStringLiteral("c.xlsx")), SampleMonth(false)));
    EXPECT_EQ(entriesOf(dir.path()).size(), 3);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("c.xlsx"))).isDir());
}

namespace {

// A remark stored before texts were bounded (40,000 characters) is more than a cell takes;
// the month still exports, the cell cut with an ellipsis.
TEST(ExcelExport, ATextLongerThanACellStillGivesTheWorkbook) {
    QTemporaryDir dir;
    WorkbookModel wb = clsExcelExport(NumberedMessages()).Build(SampleMonth(false));
    // A cell far below the data gets 40,000 characters, more than the 32,767 a spreadsheet cell
    // holds.
    SheetCell& remark = wb.sheets[0].at(40, 3);
    remark.type = SheetCell::Type::Text;
    remark.text = QString(40000, QLatin1Char('x'));
    const hf::Result made = clsExcelExport::ExportWorkbook(wb, dir.filePath(QStringLiteral("long.xlsx")));
    EXPECT_TRUE(made) << made.cause().toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("long.xlsx"))).size() > 0);
}

// A link at the target is refused; the file it leads to stays as it was.
TEST(ExcelExport, ATargetThatIsALinkIsRefused) {
    QTemporaryDir dir;
    const QString victim = dir.filePath(QStringLiteral("own.txt"));
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly) && v.write("mine") == 4);
    v.close();
    const QString link = dir.filePath(QStringLiteral("plant.xlsx"));
    // The target name is a symbolic link to own.txt, which holds "mine".
    ASSERT_TRUE(QFile::link(victim, link));
    const hf::Result refused = clsExcelExport(NumberedMessages()).ExportMonthTo(link, SampleMonth(false));
    EXPECT_FALSE(refused);
    // The refusal must name the link in its cause, and both the link and the file it points to
    // must stay as they were.
    EXPECT_TRUE(refused.cause().contains(QLatin1String("symbolic link"))) << refused.cause().toStdString();
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), QByteArray("mine"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

} // namespace
