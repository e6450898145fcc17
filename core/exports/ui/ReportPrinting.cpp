// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportPrinting.h"

#include "PreviewControls.h"
#include "exports/render/ReportDocument.h"

#include "services/modTemp.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QUrl>

namespace hf::exports {

void PreparePrinter(QPrinter& printer) { printer.setPageOrientation(QPageLayout::Landscape); }

bool PrintWithDialog(const PrintedReport& report, QPrinter& printer, QWidget* owner) {
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    PrintReport(report, printer);
    return true;
}

QPrintPreviewWidget* MakePreview(const PrintedReport& report, QPrinter& printer, QWidget* parent) {
    auto* preview = new QPrintPreviewWidget(&printer, parent);
    QObject::connect(preview, &QPrintPreviewWidget::paintRequested, preview, [report](QPrinter* p) { PrintReport(report, *p); });
    // One page below the other at the page's width: readable at once, scrolled like a document.
    preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
    return preview;
}

QToolBar* MakePreviewControls(QPrintPreviewWidget* preview, QWidget* parent) { return new PreviewControls(preview, parent); }

bool PageSetup(QPrinter& printer, QWidget* owner) {
    QPageSetupDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

Result PrintToPdf(const PrintedReport& report, const QString& path) { return WritePdf(report, path); }

bool OpenWithDesktop(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

namespace {
QStringList& analysisFiles() {
    static QStringList files;
    return files;
}
} // namespace

bool AnalyseInSpreadsheet(const WorkbookModel& workbook, QString* error) {
    static const bool cleanUpAtExit = [] {
        qAddPostRoutine(DeleteAnalysisFiles);
        return true;
    }();
    Q_UNUSED(cleanUpAtExit);
    // Made by us before the workbook is written into it, with the extension the desktop
    // needs to choose the spreadsheet program: a name derived from another file could be
    // taken first by a link in a shared temporary folder.
    const QString path = TempFileName(QStringLiteral(".xlsx"));
    if (path.isEmpty()) {
        if (error) *error = QStringLiteral("no temporary file could be made in ") + TempFolder();
        return false;
    }
    analysisFiles() << path;
    if (!clsExcelExport::Write(workbook, path, error))
        return false;
    if (!OpenWithDesktop(path)) {
        if (error) *error = QStringLiteral("no program opens ") + path;
        return false;
    }
    return true;
}

void DeleteAnalysisFiles() {
    for (const QString& f : analysisFiles())
        QFile::remove(f);
    analysisFiles().clear();
}

} // namespace hf::exports
