#include "ReportPrinting.h"

#include "exports/render/ReportDocument.h"

#include <QDesktopServices>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QUrl>

namespace hf::exports {

void PreparePrinter(QPrinter& printer) { printer.setPageOrientation(QPageLayout::Landscape); }

bool PrintWithDialog(const QString& html, QPrinter& printer, QWidget* owner) {
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    PrintHtml(html, printer);
    return true;
}

QPrintPreviewWidget* MakePreview(const QString& html, QPrinter& printer, QWidget* parent) {
    auto* preview = new QPrintPreviewWidget(&printer, parent);
    QObject::connect(preview, &QPrintPreviewWidget::paintRequested, preview, [html](QPrinter* p) { PrintHtml(html, *p); });
    return preview;
}

bool PageSetup(QPrinter& printer, QWidget* owner) {
    QPageSetupDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

bool PrintToPdf(const QString& html, const QString& path, QString* error) { return WritePdf(html, path, error); }

bool OpenWithDesktop(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

} // namespace hf::exports
