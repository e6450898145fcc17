// SPDX-License-Identifier: GPL-3.0-or-later
// The month on pages: landscape A4 PDF without a printer, and the preview widget.
#include "ReportSamples.h"
#include "exports/PrintedReport.h"
#include "exports/ui/ReportPrinting.h"
#include "exports/ui/PreviewControls.h"
#include "exports/ui/frmImport.h"

#include <QComboBox>

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace hf::exports;
using namespace hf::test;

namespace {
// Starts the program, waits up to 60 seconds and returns only its standard output as UTF-8. If the
// program cannot start or does not finish, the result is whatever output exists, often empty, so
// the checks that follow fail instead of the test hanging.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

// The PDF is written straight to a file with no printer device involved.
TEST(Printing, PdfIsLandscapeAndHoldsTheEntriesAndTotals) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("monat.pdf"));
    const hf::Result made = PrintToPdf(BuildPrintedReport(SampleMonth(false), NumberedMessages()), pdf);
    ASSERT_TRUE(made) << made.cause().toStdString();
    // Listing hidden files too means any temporary or dot file the export left beside the target
    // would make this list longer than the one expected name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("monat.pdf")});
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The header check needs no external tools, so it still runs on machines where the poppler
    // tools are missing and the rest is skipped.
    EXPECT_TRUE(f.read(5) == "%PDF-");
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    // pdfinfo gives the page size in points with the width first, so a portrait A4 page would read
    // 595 x 842 instead.
    EXPECT_TRUE(info.contains(QStringLiteral("842 x 595"))) << info.toStdString();   // A4 across
    // Narrow cells wrap their text, so words are compared without the white space.
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).remove(QRegularExpression(QStringLiteral("\\s")));
    // Since all white space was stripped, the expected strings carry none: "Feiertag & Co" is
    // searched as "Feiertag&Co", and each total appears in decimal-comma form directly followed by
    // numbered message 43. The raw script tag must appear as text, unchanged.
    for (const QString& expected : {QStringLiteral("<script>alert(1)</script>"), QStringLiteral("\u00C4rger"), QStringLiteral("2024/03/07"),
                                    QStringLiteral("Feiertag&Co"), QStringLiteral("8,00M43"), QStringLiteral("10,00M43")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
}

TEST(Printing, PreviewPaintsTheDocumentInLandscape) {
    QPrinter printer;
    // The orientation is checked on the printer itself, before any preview exists, so
    // PreparePrinter alone must set landscape.
    PreparePrinter(printer);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    QWidget owner;
    // The preview gets owner as its parent and is destroyed with it at the end of the scope; the
    // test never deletes it.
    QPrintPreviewWidget* preview = MakePreview(BuildPrintedReport(SampleMonth(false), NumberedMessages()), printer, &owner);
    // The widget is never shown, so painting is requested explicitly; the page count is read only
    // after that.
    preview->updatePreview();
    EXPECT_GE(preview->pageCount(), 1);
    EXPECT_EQ(preview->parent(), &owner);
}

// The preview opens readable, at the page's width, and its controls zoom and turn pages.
TEST(Printing, PreviewOpensAtPageWidthWithZoomAndPageControls) {
    QPrinter printer;
    PreparePrinter(printer);
    QWidget owner;
    QPrintPreviewWidget* preview = MakePreview(BuildPrintedReport(SampleMonth(false), NumberedMessages()), printer, &owner);
    // MakePreviewControls hands back a base pointer; the cast gives null if the object is not
    // PreviewControls, and the ASSERT stops there instead of dereferencing it.
    auto* controls = qobject_cast<PreviewControls*>(MakePreviewControls(preview, &owner));
    ASSERT_TRUE(controls);
    preview->updatePreview();
    EXPECT_EQ(preview->zoomMode(), QPrintPreviewWidget::FitToWidth);
    EXPECT_EQ(preview->viewMode(), QPrintPreviewWidget::SinglePageView);
    // The fit-to-width factor is kept so that zooming in can be compared against it.
    const double width = preview->zoomFactor();
    // Zooming in leaves the fit mode; the next two triggers bring back each fit mode in turn.
    controls->zoomIn()->trigger();
    EXPECT_GT(preview->zoomFactor(), width);
    controls->fitWidth()->trigger();
    EXPECT_EQ(preview->zoomMode(), QPrintPreviewWidget::FitToWidth);
    controls->fitPage()->trigger();
    EXPECT_EQ(preview->zoomMode(), QPrintPreviewWidget::FitInView);
    // The page label must include the total, so with two pages it has to contain "2".
    EXPECT_TRUE(controls->pageText().contains(QString::number(preview->pageCount())));
    // The preview opens on the first page, so there is nothing before it to go back to.
    EXPECT_FALSE(controls->previousPage()->isEnabled());
    // Next is enabled exactly when more than one page exists.
    EXPECT_EQ(controls->nextPage()->isEnabled(), preview->pageCount() > 1);
}

TEST(ImportDialog, ChoosesTheCurrentProfileOrTheFirstAndIsNotShownForAnEmptyFile) {
    const QStringList profiles = {QStringLiteral("anna"), QStringLiteral("bert")};
    EXPECT_EQ(frmImport(profiles, QStringLiteral("bert")).chosen(), QStringLiteral("bert"));
    // "carl" is not in the list, so the dialog falls back to the first profile, "anna".
    EXPECT_EQ(frmImport(profiles, QStringLiteral("carl")).chosen(), QStringLiteral("anna"));
    // No profiles: no dialog at all (exec would block this test).
    EXPECT_FALSE(ChooseImportProfile({}, QStringLiteral("bert"), nullptr).has_value());
    frmImport dialog(profiles, QStringLiteral("anna"));
    // The combo box is found by its object name "objUsers", so renaming it breaks this check.
    EXPECT_NE(dialog.findChild<QComboBox*>(QStringLiteral("objUsers")), nullptr);
}
