// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printed month (or filter) drawn on pages, landscape unless the device says
// otherwise: for the printer, the preview and a PDF file. Needs a QGuiApplication
// (offscreen will do).
#include "exports/PrintedReport.h"
#include "services/Result.h"

#include <QList>
#include <QString>

class QPagedPaintDevice;

namespace hf::exports {

// Paints the report on the device's pages with its current page layout: the column
// headings again on every page a table continues on, no row cut by a page's end (unless
// one row alone is taller than a page), long texts wrapped inside their cell.
void PrintReport(const PrintedReport& report, QPagedPaintDevice& device);
// Column widths (points) widened to the width each column's heading words need, taken
// from the columns with room to spare; unchanged when the table cannot fit them all.
QList<double> FitHeaderWords(const QList<double>& widths, const QList<double>& needed);
// A4 landscape PDF, written beside the target and renamed into place.
Result WritePdf(const PrintedReport& report, const QString& path);

} // namespace hf::exports
