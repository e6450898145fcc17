#pragma once
// The HTML month laid out on pages, landscape unless the device says otherwise: for the
// printer, the preview and a PDF file. Needs a QGuiApplication (offscreen will do).
#include <QString>

class QPagedPaintDevice;

namespace hf::exports {

// Paints the document on the device's pages with its current page layout.
void PrintHtml(const QString& html, QPagedPaintDevice& device);
// A4 landscape PDF, written beside the target and renamed into place.
bool WritePdf(const QString& html, const QString& path, QString* error = nullptr);

} // namespace hf::exports
