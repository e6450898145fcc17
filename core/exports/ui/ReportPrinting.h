// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the time-sheet window calls to print, preview and set up pages for the month's
// printed report, and to open a workbook in the desktop's spreadsheet program. The document
// is rendered from memory, so printing leaves no temporary file.
#include "exports/PrintedReport.h"
#include "exports/clsExcelExport.h"

#include <QString>

class QPrinter;
class QPrintPreviewWidget;
class QToolBar;
class QWidget;

namespace hf::exports {

// Call once for the window's printer: landscape. The page set-up's later choices stay,
// since the functions below use the printer as they find it.
void PreparePrinter(QPrinter& printer);
// The print dialog, then the document; false when cancelled.
bool PrintWithDialog(const PrintedReport& report, QPrinter& printer, QWidget* owner);
// A preview widget (child of parent) that paints the document for the printer's layout,
// opened at the page's width.
QPrintPreviewWidget* MakePreview(const PrintedReport& report, QPrinter& printer, QWidget* parent);
// Zoom and page controls of a preview, to be placed above it (child of parent).
QToolBar* MakePreviewControls(QPrintPreviewWidget* preview, QWidget* parent);
// The page set-up dialog; false when cancelled.
bool PageSetup(QPrinter& printer, QWidget* owner);
// Prints to a PDF file without any dialog (no printer needed).
Result PrintToPdf(const PrintedReport& report, const QString& path);
// Opens a file with the desktop's program for its type.
bool OpenWithDesktop(const QString& path);
// "Analyse in a spreadsheet": the workbook written to a temporary .xlsx and opened with the
// desktop's spreadsheet program. The files are removed by DeleteAnalysisFiles (the window's
// end) or when the process ends.
bool AnalyseInSpreadsheet(const WorkbookModel& workbook, QString* error = nullptr);
void DeleteAnalysisFiles();

} // namespace hf::exports
