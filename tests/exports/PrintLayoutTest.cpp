// SPDX-License-Identifier: GPL-3.0-or-later
// The printed report: the same texts as the HTML document, whole rows on every page with
// the column headings repeated, long descriptions wrapped inside their cell, and the JSON
// hfctl hands to the PDF helper losing nothing.
#include "ReportSamples.h"
#include "exports/PrintedReport.h"
#include "exports/ReportFormat.h"
#include "exports/clsHTMLExport.h"
#include "exports/render/ReportDocument.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

using namespace hf::exports;
using namespace hf::test;

namespace {

// A set ignores word order and repeats, so the comparison checks only which words are shown.
QSet<QString> Words(const QString& text) {
    QSet<QString> words;
    for (const QString& w : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        words.insert(w);
    return words;
}

// The words come from section titles, the printed text and the cell texts of every header row and
// body row.
QSet<QString> PrintedWords(const PrintedReport& r) {
    QString all;
    for (const PrintSection& s : r.sections) {
        all += s.title.join(QLatin1Char(' ')) + QLatin1Char(' ') + s.printed + QLatin1Char(' ');
        for (const PrintTable& t : s.tables)
            for (const QList<PrintRow>* rows : {&t.header, &t.rows})
                for (const PrintRow& row : *rows)
                    for (const PrintCell& c : row.cells)
                        all += c.text + QLatin1Char(' ');
    }
    return Words(all);
}

// The words a reader of the HTML document sees in its body.
QSet<QString> HtmlWords(const QString& html) {
    // Starting at "<BODY>" keeps the head's title out; non-breaking spaces, such as those from
    // "&nbsp;" cells, become blanks and so drop out when split.
    const qsizetype body = html.indexOf(QStringLiteral("<BODY>"));
    return Words(QTextDocumentFragment::fromHtml(html.mid(body)).toPlainText().replace(QChar::Nbsp, QLatin1Char(' ')));
}

TEST(PrintedReport, ShowsTheTextsOfTheHtmlDocument) {
    const clsHTMLExport html(NumberedMessages());
    struct Case {
        const char* name;
        PrintedReport printed;
        QString document;
    };
    const Case cases[] = {
        {"month, employee", BuildPrintedReport(SampleMonth(false), NumberedMessages()), html.Build(SampleMonth(false))},
        {"month, self-employed", BuildPrintedReport(SampleMonth(true), NumberedMessages()), html.Build(SampleMonth(true))},
        {"filter, employee", BuildPrintedReport(SampleFilter(false), NumberedMessages()), html.Build(SampleFilter(false))},
        {"filter, self-employed", BuildPrintedReport(SampleFilter(true), NumberedMessages()), html.Build(SampleFilter(true))},
    };
    for (const Case& c : cases) {
        const QSet<QString> printed = PrintedWords(c.printed);
        const QSet<QString> shown = HtmlWords(c.document);
        // Subtracting in both directions shows as the failure message any word missing from either
        // side.
        EXPECT_EQ(QSet<QString>(printed).subtract(shown), QSet<QString>()) << c.name;
        EXPECT_EQ(QSet<QString>(shown).subtract(printed), QSet<QString>()) << c.name;
    }
}

TEST(PrintedReport, SurvivesTheWayToThePdfHelper) {
    for (const PrintedReport& r : {BuildPrintedReport(SampleMonth(false), NumberedMessages()),
                                   BuildPrintedReport(SampleFilter(true), NumberedMessages())}) {
        // A report converted to JSON and back must compare equal to the original.
        const std::optional<PrintedReport> back = PrintedReportFromJson(PrintedReportToJson(r));
        ASSERT_TRUE(back.has_value());
        EXPECT_TRUE(*back == r);
    }
    // Input that is not JSON is rejected.
    EXPECT_FALSE(PrintedReportFromJson("<html>").has_value());
    // Valid JSON whose only cell holds just an "s" key is rejected as a report.
    EXPECT_FALSE(PrintedReportFromJson(R"({"sections":[{"tables":[{"widths":[1],"rows":[[{"s":0}]]}]}]})").has_value());
}

// One word of the PDF as poppler reads it, in points from the page's top left.
struct PdfWord {
    // Only the coordinates the checks need are kept; yMax is dropped.
    QString text;
    int page;
    double xMin, yMin, xMax;
};

QList<PdfWord> ReadWords(const QString& pdf) {
    QProcess p;
    // "-bbox" makes pdftotext write each word with its box, and "-" sends the output to standard
    // output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    QList<PdfWord> words;
    // The first "<page " line raises the count to 0, so page numbers start at 0.
    int page = -1;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("<page ")))
            ++page;
        const QRegularExpressionMatch m = word.match(line);
        // The pattern expects each word element on a line of its own.
        if (m.hasMatch())
            words << PdfWord{m.captured(4), page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()};
    }
    return words;
}

// A filter whose work-list rows carry the description "r<n>a <filler> r<n>z".
FilterReport ListOf(int rows, const QString& filler) {
    FilterReport r;
    r.userName = QStringLiteral("Anna");
    r.printed = QDate(2024, 4, 2);
    r.filter.from = QDate(2024, 1, 1);
    r.filter.to = QDate(2024, 12, 31);
    r.table.hoursPerDay = 8;
    for (int i = 0; i < rows; ++i) {
        ReportRow row;
        const QString n = QString::number(i);
        // The description's first and last words, "r<n>a" and "r<n>z", show where row n starts and
        // ends.
        row.cells = QStringList{QStringLiteral("2024/01/02"), QStringLiteral("Tue"), QStringLiteral("r%1a %2 r%1z").arg(n, filler),
                                QStringLiteral("P1"), QStringLiteral("08:00:00"), QStringLiteral("09:00:00"), QStringLiteral("1.00 h")};
        // The row is padded to 12 cells with empty strings.
        while (row.cells.size() < 12)
            row.cells << QString();
        r.table.rows << row;
    }
    return r;
}

TEST(PrintedPages, KeepRowsWholeRepeatTheHeadingsAndWrapLongTexts) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    QStringList words, lines;
    for (int i = 0; i < 40; ++i)
        words << QStringLiteral("wort%1").arg(i);
    for (int i = 0; i < 80; ++i)
        lines << QStringLiteral("zeile%1").arg(i);
    struct Case {
        const char* name;
        int rows;
        QString filler;
        bool tallerThanAPage;
    };
    // 150 short rows fill several pages; 40-word descriptions must wrap; one 80-line description
    // cannot fit on a single page.
    const Case cases[] = {
        {"short rows over several pages", 150, QStringLiteral("x"), false},
        {"wrapped descriptions", 60, words.join(QLatin1Char(' ')), false},
        {"one row taller than a page", 1, lines.join(QStringLiteral("\r\n")), true},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes the same file name, replacing the previous PDF.
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        const hf::Result made = WritePdf(BuildPrintedReport(ListOf(c.rows, c.filler), NumberedMessages()), pdf);
        ASSERT_TRUE(made) << made.cause().toStdString();
        const QList<PdfWord> all = ReadWords(pdf);
        QHash<QString, PdfWord> at;
        QHash<int, PdfWord> description, project;   // the column headings, per page
        for (const PdfWord& w : all) {
            // Only row markers are checked for repeats, because the headings repeat on every page;
            // a row printed twice would fail here.
            EXPECT_FALSE(at.contains(w.text) && w.text.startsWith(QLatin1Char('r'))) << "twice: " << w.text.toStdString();
            at.insert(w.text, w);
            if (w.text == QLatin1String("M31"))
                description.insert(w.page, w);
            if (w.text == QLatin1String("M32"))
                project.insert(w.page, w);
        }
        const int lastPage = all.isEmpty() ? -1 : all.constLast().page;
        // Every case must reach at least a second page.
        EXPECT_GE(lastPage, 1);
        // The headings on every page of the list (the project table after it has none).
        for (int page = 0; page < lastPage; ++page)
            EXPECT_TRUE(description.contains(page) && project.contains(page)) << "page " << page + 1;
        for (int i = 0; i < c.rows; ++i) {
            const PdfWord a = at.value(QStringLiteral("r%1a").arg(i));
            const PdfWord z = at.value(QStringLiteral("r%1z").arg(i));
            ASSERT_FALSE(a.text.isEmpty() || z.text.isEmpty()) << "row " << i;
            if (!c.tallerThanAPage) {
                EXPECT_EQ(a.page, z.page) << "row " << i << " cut by a page's end";
            }
            // Each row's first word lies below the description heading of its page.
            EXPECT_GT(a.yMin, description.value(a.page).yMin) << "row " << i << " above the headings";
        }
        // Every word of a description, in the order written, inside the description's cell.
        const QStringList filler = c.filler.split(QRegularExpression(QStringLiteral("\\s+")));
        // The start value sorts before any real page, so the first word always passes.
        std::pair<int, double> previous{-1, 0};
        for (const QString& w : filler) {
            const auto it = at.constFind(w);
            ASSERT_NE(it, at.constEnd()) << "lost: " << w.toStdString();
            // A word's right edge may reach the project column's left edge plus one point, no
            // further.
            EXPECT_LT(it->xMax, project.value(it->page).xMin + 1) << w.toStdString() << " runs into the next column";
            // Order is checked only when the filler has more than one word.
            if (filler.size() > 1) {
                EXPECT_GE(std::make_pair(it->page, it->yMin), previous) << w.toStdString();
                previous = {it->page, it->yMin};
            }
        }
        // Only the forty-word filler is longer than 100 characters while fitting on a page, so
        // this applies to the wrapped case alone.
        if (c.filler.size() > 100 && !c.tallerThanAPage) {
            EXPECT_GT(at.value(QStringLiteral("r0z")).yMin, at.value(QStringLiteral("r0a")).yMin) << "not wrapped";
        }
        if (c.tallerThanAPage) {
            EXPECT_GT(at.value(QStringLiteral("r0z")).page, at.value(QStringLiteral("r0a")).page);
        }
    }
}

// Column headings break between words, never inside one: the filter's seven figures with
// the German headings of the analysis list in narrow columns beside a wide project column.
TEST(PrintedPages, HeadingsBreakBetweenWordsOnly) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    // The narrow columns get long German headings; "Abgefeierte Ü-Std." is two words, which may
    // break only between them.
    const QStringList headings = {QStringLiteral("Projekt"), QStringLiteral("Arbeitszeit"), QStringLiteral("Pause"),
                                  QStringLiteral("Krankheit"), QStringLiteral("Urlaub"), QStringLiteral("Fahrtzeit"),
                                  QStringLiteral("Abgefeierte Ü-Std.")};
    PrintTable table;
    // One wide column of 40 beside six of 4 forces the headings to break.
    table.widths = {40, 4, 4, 4, 4, 4, 4};
    PrintRow header;
    for (const QString& h : headings)
        header.cells << PrintCell{h, 1, true};
    table.header << header;
    PrintRow row;
    for (int i = 0; i < headings.size(); ++i)
        row.cells << PrintCell{QStringLiteral("v%1").arg(i)};
    table.rows << row;
    PrintedReport report;
    report.sections << PrintSection{{QStringLiteral("Bericht")}, QString(), {table}};
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("headings.pdf"));
    ASSERT_TRUE(WritePdf(report, pdf));
    QStringList printed;
    for (const PdfWord& w : ReadWords(pdf))
        printed << w.text;
    // Each heading word must come back as one whole word; a break inside "Arbeitszeit" would split
    // it and fail.
    for (const QString& h : headings)
        for (const QString& word : h.split(QLatin1Char(' ')))
            EXPECT_TRUE(printed.contains(word)) << word.toStdString() << " in " << printed.join(QLatin1Char('|')).toStdString();
}

// The widths the headings' words need, from the columns with room to spare.
TEST(PrintedPages, HeaderWordsWidenTheirColumns) {
    // Example: for {90, 10} with needs {30, 30}, column 1 lacks 20 and column 0 has 60 to spare,
    // so it gives 20 and the result is {70, 30}.
    struct Case {
        const char* name;
        QList<double> widths, needed, expected;
    } cases[] = {
        {"room enough", {50, 50}, {20, 20}, {50, 50}},
        {"narrow column takes from the wide one", {90, 10}, {30, 30}, {70, 30}},
        {"taken in proportion to the surplus", {60, 30, 10}, {10, 10, 30}, {60 - 20 * 50.0 / 70, 30 - 20 * 20.0 / 70, 30}},
        {"too narrow for all: unchanged", {20, 20}, {30, 30}, {20, 20}},
    };
    // In the proportional case, 20 is taken from the surpluses 50 and 20 in the ratio 50:20; when
    // the total of 40 is below the 60 needed, the widths stay as they are.
    for (const Case& c : cases) {
        const QList<double> got = FitHeaderWords(c.widths, c.needed);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (int i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-9) << c.name << " column " << i;
    }
}

} // namespace
