#include "ReportDocument.h"

#include "exports/ExportFile.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QStringList>
#include <QTextDocument>

namespace hf::exports {
namespace {

// The text layout shares a table's width out evenly, which leaves the date and the
// description a few letters wide. On paper the work list gets fixed shares (the list's
// own widths, the date and the figures a little wider); the exported document stays as it is.
QString withColumnWidths(const QString& html) {
    static const QString table = QStringLiteral("<table width=100% border=1 cellspacing=0 cellpadding=1>\r\n<tr>\r\n");
    const qsizetype at = html.indexOf(table);
    if (at < 0)
        return html;
    QStringList lines = html.mid(at + table.size()).split(QStringLiteral("\r\n"));
    int headers = 0;
    while (headers < lines.size() && lines.at(headers).startsWith(QLatin1String("<th>")))
        ++headers;
    QList<int> twips = {1300, 600, 2600, 1000, 850, 850, 800, 800, 800, 800, 800, 800};
    if (headers == 11)
        twips.removeLast();
    else if (headers != 12)
        return html;
    int total = 0;
    for (int t : twips)
        total += t;
    for (int i = 0; i < headers; ++i)
        lines[i].replace(0, 4, QStringLiteral("<th width=%1%>").arg(qRound(100.0 * twips.at(i) / total)));
    return html.left(at + table.size()) + lines.join(QStringLiteral("\r\n"));
}

} // namespace

void PrintHtml(const QString& html, QPagedPaintDevice& device) {
    // Laid out once at the device's own resolution and cut into its pages; twice as fast as
    // QTextDocument::print, which lays a copy out again, and without its page numbers (the
    // document asks for no header or footer).
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&device);
    doc.setHtml(withColumnWidths(html));
    const QRectF page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    doc.setPageSize(page.size());
    const int pages = doc.pageCount();
    QPainter painter(&device);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            device.newPage();
        painter.save();
        painter.translate(0, -i * page.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, i * page.height(), page.width(), page.height());
        doc.documentLayout()->draw(&painter, context);
        painter.restore();
    }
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
