#include "ReportDocument.h"

#include "exports/ExportFile.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

namespace hf::exports {

void PrintHtml(const QString& html, QPagedPaintDevice& device) {
    QTextDocument doc;
    doc.setHtml(html);
    doc.print(&device);
}

bool WritePdf(const QString& html, const QString& path, QString* error) {
    TempBeside tmp(path);
    if (!tmp.valid()) {
        if (error) *error = QStringLiteral("cannot write beside ") + path;
        return false;
    }
    {
        QPdfWriter writer(tmp.path());
        writer.setCreator(QStringLiteral("Horaflux"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                                         QPageLayout::Millimeter));
        PrintHtml(html, writer);
    }
    if (QFile(tmp.path()).size() == 0) {
        if (error) *error = QStringLiteral("the PDF could not be written");
        return false;
    }
    return tmp.commit(error);
}

} // namespace hf::exports
