// SPDX-License-Identifier: GPL-3.0-or-later
// The HTML document and the CSV file built from hand-made months (German locale, so
// decimal commas; messages numbered "M<n>").
#include "ReportSamples.h"
#include "exports/clsCSVExport.h"
#include "exports/clsHTMLExport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace hf::exports;
using namespace hf::test;

namespace {

// The exports end every line with CR LF, so text that ends with CR LF splits into a final empty
// element, which the CSV test removes before it counts rows.
QStringList lines(const QString& text) { return text.split(QStringLiteral("\r\n")); }

// The lines of the document that belong to the row whose date cell is date.
QStringList rowLines(const QString& html, const QString& date) {
    // The date is looked up as a whole line, so the date cell must sit alone on its line; the
    // first row with that date wins.
    const QStringList all = lines(html);
    const int at = all.indexOf(QStringLiteral("<td>") + date + QStringLiteral("</td>"));
    if (at < 0)
        return {};
    // The search starts at the date line, so it finds the closing tag of that same row and not of
    // an earlier one.
    const int end = all.indexOf(QStringLiteral("</tr>"), at);
    // The result runs from the date line up to, but not including, "</tr>": the date line followed
    // by the row's other cells.
    return all.mid(at, end - at);
}

// Fields of one CSV line: " ; " separated, "..." quoted with "" for a quote.
QStringList csvFields(const QString& line) {
    QStringList out;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote stands for one literal quote; the index skips the
            // second so it does not close the field.
            if (c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.trimmed().isEmpty()) {
            quoted = true;
            field.clear();
        } else if (c == QLatin1Char(';')) {
            out << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no separator after it, so it is added here; an empty line yields one
    // empty field.
    out << field.trimmed();
    return out;
}

} // namespace

TEST(HtmlExport, CellTextsAreEscapedAndTheDocumentIsUtf8) {
    const MonthReport month = SampleMonth(false);
    const QString html = clsHTMLExport(NumberedMessages()).Build(month);
    // The raw tag must not appear anywhere, so the description cell is escaped and not passed
    // through.
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
    // The description's line break is written as "<br>", and its quotes are written as entities.
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt; ; &quot;x&quot; \u00C4rger<br>zweite Zeile")));
    EXPECT_TRUE(html.contains(QStringLiteral("M5 3/2024 M6 Anna &lt;O&#39;Neil&gt;")));   // title, heading
    EXPECT_TRUE(html.contains(QStringLiteral("Feiertag &amp; Co")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>P1 &lt;b&gt;</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("charset=utf-8")));

    // Writing to disk and then comparing with Build shows that the file is exactly the built
    // document, encoded as UTF-8.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.html"));
    ASSERT_TRUE(clsHTMLExport(NumberedMessages()).ExportMonthTo(path, month));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("\xC3\x84rger"));   // Ä in UTF-8
    EXPECT_EQ(QString::fromUtf8(bytes), html);
    // The file starts directly with "<HEAD>", so no byte order mark or other bytes come before the
    // document.
    EXPECT_TRUE(bytes.startsWith("<HEAD>\r\n"));
    EXPECT_TRUE(bytes.endsWith("</BODY>\r\n"));
}

TEST(HtmlExport, RowsCarryTheirColoursAndAlignment) {
    const QString html = clsHTMLExport(NumberedMessages()).Build(SampleMonth(false));
    struct Case {
        const char* name;
        QString date;
        int redLines;      // "<font color=#ff0000>" alone
        int holidayLines;  // "<font color=#ff0000><b>"
        int greyLines;     // "<font color=#cccccc>"
    };
    // Eleven cells after the date for an employee.
    const Case cases[] = {
        {"plain entry", QStringLiteral("2024/03/01"), 0, 0, 0},
        {"kind B", QStringLiteral("2024/03/04"), 11, 0, 0},
        {"sick", QStringLiteral("2024/03/05"), 0, 0, 0},
        {"holiday", QStringLiteral("2024/03/06"), 11, 11, 0},
        {"weekend", QStringLiteral("2024/03/02"), 11, 0, 11},
    };
    // count() matches whole lines, so a "<font color=#ff0000><b>" line does not count as a plain
    // red line; a holiday's 11 plain red lines and 11 bold ones mean each cell carries both.
    for (const Case& c : cases) {
        const QStringList row = rowLines(html, c.date);
        ASSERT_FALSE(row.isEmpty()) << c.name;
        EXPECT_EQ(row.count(QStringLiteral("<font color=#ff0000>")), c.redLines) << c.name;
        EXPECT_EQ(row.count(QStringLiteral("<font color=#ff0000><b>")), c.holidayLines) << c.name;
        EXPECT_EQ(row.count(QStringLiteral("<font color=#cccccc>")), c.greyLines) << c.name;
        // The date line reads "<td>2024/03/01</td>", not "<td>", so it is not counted; 4
        // left-aligned plus 7 right-aligned cells make the eleven cells after the date.
        EXPECT_EQ(row.count(QStringLiteral("<td>")), 4) << c.name;   // weekday to "Von"
        EXPECT_EQ(row.count(QStringLiteral("<td style='text-align:right;'>")), 7) << c.name;
    }
    // Blank cells read "&nbsp;"; the drive entry's work column holds the credited half.
    const QStringList drive = rowLines(html, QStringLiteral("2024/03/07"));
    EXPECT_TRUE(drive.contains(QStringLiteral("1,00 h")));
    EXPECT_TRUE(drive.contains(QStringLiteral("2,00 h")));
    EXPECT_TRUE(drive.contains(QStringLiteral("&nbsp;")));
}

TEST(HtmlExport, EmployeeAndSelfEmployedDifferInColumnsTotalsAndBlocks) {
    const QString employee = clsHTMLExport(NumberedMessages()).Build(SampleMonth(false));
    const QString self = clsHTMLExport(NumberedMessages()).Build(SampleMonth(true));
    // Only some heading texts start with "<th>M": 12 work-list columns for an employee and 11 for
    // the self-employed, plus 2 in the project table.
    EXPECT_EQ(employee.count(QStringLiteral("<th>M")), 12 + 2);   // work list + project table header
    EXPECT_EQ(self.count(QStringLiteral("<th>M")), 11 + 2);
    EXPECT_TRUE(employee.contains(QStringLiteral("<th>M38</th>")));
    EXPECT_FALSE(self.contains(QStringLiteral("<th>M38</th>")));
    // "<br> = " joins hours and days in a totals cell, and the employee has one more such cell
    // than the self-employed.
    EXPECT_EQ(employee.count(QStringLiteral("<br> = ")), 6);
    EXPECT_EQ(self.count(QStringLiteral("<br> = ")), 5);
    // Totals: hours and days (8 h a day).
    EXPECT_TRUE(employee.contains(QStringLiteral("<th style='text-align:right;'>8,00 M43 <br> = \r\n1,00 M42</th>")));
    // Overtime block with key P: uncapped, cap, paid out (14 - 10), capped balance.
    for (const char* expected : {"<tr><td><b>M48</b></td>\r\n<td style='text-align:right;'><b>14,00 M43</b></td></tr>",
                                 "<tr><td>M46</td>\r\n<td style='text-align:right;'>10,00 M43</td></tr>",
                                 "<tr><td>M47</td>\r\n<td style='text-align:right;'>4,00 M43</td></tr>",
                                 "<tr><td><b>M20</b></td>\r\n<td style='text-align:right;'><b>10,00 M43</b></td></tr>"}) {
        EXPECT_TRUE(employee.contains(QString::fromUtf8(expected))) << expected;
        EXPECT_FALSE(self.contains(QString::fromUtf8(expected))) << expected;
    }
    EXPECT_TRUE(employee.contains(QStringLiteral("<tr><th colspan=2>M17</th></tr>")));
    EXPECT_FALSE(self.contains(QStringLiteral("<tr><th colspan=2>M17</th></tr>")));
    // Vacation: employees the days left, the self-employed the days taken; the rules block
    // names working days only for employees.
    EXPECT_TRUE(employee.contains(QStringLiteral("<tr><td>M22 M\u00E4rz</td>\r\n<td style='text-align:right;'>12,50 M42</td></tr>")));
    EXPECT_TRUE(self.contains(QStringLiteral("<tr><td>M24 M\u00E4rz</td>\r\n<td style='text-align:right;'>12,50 M42</td></tr>")));
    EXPECT_TRUE(self.contains(QStringLiteral("<tr><td><b>M25 2024</b></td>")));
    // The "M9" row of the rules block appears only for the employee.
    EXPECT_TRUE(employee.contains(QStringLiteral("<tr><td>M9</td>")));
    EXPECT_FALSE(self.contains(QStringLiteral("<tr><td>M9</td>")));
}

TEST(HtmlExport, FilterNamesItsRangeAndTitleAndListsProjects) {
    const QString html = clsHTMLExport(NumberedMessages()).Build(SampleFilter(false));
    // The filter's name is escaped, and the range is written as two-digit day, month and year on
    // both sides.
    EXPECT_TRUE(html.contains(QStringLiteral("<h2>\r\nQuartal &amp; mehr<br>\r\nM5 01.03.24 - 31.03.24 M6 Anna\r\n</h2>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h3>\r\nM2 01.03.24 - 31.03.24 M6 Anna\r\n</h3>")));
    // A filter report has no monthly summary block.
    EXPECT_FALSE(html.contains(QStringLiteral("<tr><th colspan=2>M8</th></tr>")));   // no monthly summary
    // Project P1: work, pause, sick (none), vacation (none), drive, overtime taken (none).
    EXPECT_TRUE(html.contains(QStringLiteral("<td>\r\nP1\r\n</td>\r\n<td>\r\n8,00 h\r\n</td>\r\n<td>\r\n0,50 h\r\n</td>\r\n"
                                             "<td>\r\n---\r\n</td>\r\n<td>\r\n---\r\n</td>\r\n<td>\r\n2,00 h\r\n</td>\r\n"
                                             "<td>\r\n---\r\n</td>\r\n</tr>")));
    const QString self = clsHTMLExport(NumberedMessages()).Build(SampleFilter(true));
    // For the self-employed, the project row ends right after the drive cell.
    EXPECT_TRUE(self.contains(QStringLiteral("<td>\r\n2,00 h\r\n</td>\r\n</tr>")));   // no overtime column
}

namespace {
// The handler is a plain function pointer and cannot capture state, so the records go to this
// global, each as "type category text".
QStringList g_logged;
void Collect(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    g_logged << QString::number(type) + QLatin1Char(' ') + QLatin1String(context.category) + QLatin1Char(' ') + text;
}
} // namespace

// The person sees the message naming the file; the cause goes to the exports' log.
TEST(HtmlExport, AFailedWriteLeavesNoFile) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("fehlt/m.html"));
    g_logged.clear();
    // The handler is installed only around the export call and restored right after it, so logging
    // elsewhere still reaches the previous handler.
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    const hf::Result logged = clsHTMLExport(NumberedMessages()).ExportMonthTo(missing, SampleMonth(false));
    qInstallMessageHandler(previous);
    // The message shown to the person must contain the full target path.
    EXPECT_TRUE(logged.message().contains(missing)) << logged.message().toStdString();
    // Exactly one record is expected: one warning in the exports category that carries the cause.
    ASSERT_EQ(g_logged.size(), 1) << g_logged.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(g_logged[0].startsWith(QStringLiteral("%1 horaflux.exports ").arg(int(QtWarningMsg))));
    EXPECT_TRUE(g_logged[0].contains(logged.cause())) << g_logged[0].toStdString();

    // A second attempt at the same path in the absent folder fails again and again reports a
    // non-empty cause.
    const hf::Result failed = clsHTMLExport(NumberedMessages()).ExportMonthTo(missing, SampleMonth(false));
    EXPECT_FALSE(failed);
    EXPECT_FALSE(failed.cause().isEmpty());
    // The temporary folder stays empty: neither the absent subfolder nor any temporary file was
    // created.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(CsvExport, OnlyEntryRowsQuotedWithoutLineBreaks) {
    const WorkListTable table = SampleTable(false);
    const QString csv = clsCSVExport(NumberedMessages()).Build(table);
    QStringList all = lines(csv);
    // The last element is the empty one left by the final CR LF.
    ASSERT_EQ(all.takeLast(), QString());   // the file ends with CR LF
    // Header and the plain, sick and drive entries; weekend, holiday and "B" are left out.
    ASSERT_EQ(all.size(), 4);
    const QStringList header = csvFields(all.at(0));
    // The second column carries M12, not M2, so the header order is checked exactly.
    EXPECT_EQ(header, (QStringList{QStringLiteral("M1"), QStringLiteral("M12"), QStringLiteral("M2"), QStringLiteral("M3"),
                                   QStringLiteral("M4"), QStringLiteral("M5"), QStringLiteral("M6"), QStringLiteral("M7"),
                                   QStringLiteral("M8"), QStringLiteral("M9"), QStringLiteral("M10"), QStringLiteral("M11")}));
    const QStringList first = csvFields(all.at(1));
    ASSERT_EQ(first.size(), header.size());
    EXPECT_EQ(first.at(0), QStringLiteral("2024/03/01"));
    EXPECT_EQ(first.at(2), kNasty + QStringLiteral("  zweite Zeile"));   // CR and LF each a blank
    EXPECT_EQ(first.at(6), QStringLiteral("8,00"));                      // " h" dropped
    EXPECT_EQ(first.at(7), QStringLiteral("0,50"));
    // Column 8 of the plain entry is empty.
    EXPECT_EQ(first.at(8), QString());
    // The raw line shows the description quoted, its inner quotes doubled and its semicolon kept
    // inside the quotes.
    EXPECT_TRUE(all.at(1).contains(QStringLiteral(" ; \"<script>alert(1)</script> ; \"\"x\"\" \u00C4rger  zweite Zeile\" ; ")));
    EXPECT_EQ(csvFields(all.at(2)).at(10), QStringLiteral("8,00"));   // sick column of an employee
    EXPECT_EQ(csvFields(all.at(3)).at(6), QStringLiteral("1,00"));    // drive credited at 50 %
    EXPECT_EQ(csvFields(all.at(3)).at(11), QStringLiteral("2,00"));

    // Every line of the self-employed file has 11 fields, one fewer than the employee's 12.
    const QString self = clsCSVExport(NumberedMessages()).Build(SampleTable(true));
    for (const QString& l : lines(self)) {
        if (l.isEmpty())
            continue;
        EXPECT_EQ(csvFields(l).size(), 11) << l.toStdString();
    }
    // Clock units stay as they are.
    const QStringList clock = csvFields(lines(clsCSVExport(NumberedMessages()).Build(SampleTable(false, true))).at(1));
    EXPECT_EQ(clock.at(6), QStringLiteral("08:00"));
    EXPECT_EQ(clock.at(7), QStringLiteral("00:30"));
}

TEST(CsvExport, FileIsUtf8WithByteOrderMark) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.csv"));
    ASSERT_TRUE(clsCSVExport(NumberedMessages()).ExportMonthTo(path, SampleTable(false)));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // These are the three bytes of the UTF-8 byte order mark named in the test title.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("\xC3\x84rger"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);   // no temporary file left
}

namespace {

// Fields a spreadsheet would evaluate are written as text; figures stay figures.
TEST(CsvExport, FormulaLikeFieldsAreWrittenAsText) {
    struct Case {
        const char* name;
        QString text;
        QString written;
    };
    // A leading =, +, -, @, tab or CR gets an apostrophe and quotes, and inner quotes are doubled;
    // the CR itself becomes a blank, as in the description above.
    const Case cases[] = {
        {"sum", QStringLiteral("=1+1"), QStringLiteral("\"'=1+1\"")},
        {"link", QStringLiteral("=HYPERLINK(\"http://x\";\"y\")"), QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\"")},
        {"plus", QStringLiteral("+cmd"), QStringLiteral("\"'+cmd\"")},
        {"minus", QStringLiteral("-2+3"), QStringLiteral("\"'-2+3\"")},
        {"at", QStringLiteral("@SUM(A1)"), QStringLiteral("\"'@SUM(A1)\"")},
        {"tab", QStringLiteral("\t=1"), QStringLiteral("\"'\t=1\"")},
        {"carriage return", QStringLiteral("\r=1"), QStringLiteral("\"' =1\"")},
        {"negative hours", QStringLiteral("-1,50"), QStringLiteral("-1,50")},
        {"negative clock", QStringLiteral("-01:30"), QStringLiteral("-01:30")},
        {"plain", QStringLiteral("a=b"), QStringLiteral("a=b")},
    };
    // Field is called without an object, so the escaping depends on the text alone.
    for (const Case& c : cases)
        EXPECT_EQ(clsCSVExport::Field(c.text), c.written) << c.name;
}

// A link at the target is refused, whoever planted it; the file it leads to is untouched.
TEST(CsvExport, ATargetThatIsALinkIsRefused) {
    QTemporaryDir dir;
    const QString victim = dir.filePath(QStringLiteral("own.txt"));
    QFile v(victim);
    // The target file holds four known bytes, so any overwrite through the link would show.
    ASSERT_TRUE(v.open(QIODevice::WriteOnly) && v.write("mine") == 4);
    v.close();
    const QString link = dir.filePath(QStringLiteral("plant.csv"));
    // The link is created where the export will write.
    ASSERT_TRUE(QFile::link(victim, link));
    const hf::Result refused = clsCSVExport(NumberedMessages()).ExportMonthTo(link, SampleTable(false));
    EXPECT_FALSE(refused);
    // The cause names the refusal reason in words, so the test finds "symbolic link" in it.
    EXPECT_TRUE(refused.cause().contains(QLatin1String("symbolic link"))) << refused.cause().toStdString();
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), QByteArray("mine"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // Only the file and the link remain; System is included so that links are listed whatever
    // their kind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);   // no temporary left
}

} // namespace
