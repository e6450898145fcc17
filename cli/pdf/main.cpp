// SPDX-License-Identifier: GPL-3.0-or-later
// hf-pdf: draws a printed report (JSON on standard input, as hfctl writes it) as a PDF
// file (the argument). hfctl runs it for "export --format pdf", so hfctl itself starts
// without Qt Gui.
#include "exports/render/ReportDocument.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");  // never shows a window, needs no display
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: hf-pdf OUTPUT.pdf < report.json\n");
        return 2;
    }
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the report from standard input\n");
        return 1;
    }
    const std::optional<hf::exports::PrintedReport> report = hf::exports::PrintedReportFromJson(in.readAll());
    if (!report) {
        std::fprintf(stderr, "standard input holds no printed report\n");
        return 1;
    }
    if (const hf::Result written = hf::exports::WritePdf(*report, args.at(1)); !written) {
        std::fprintf(stderr, "%s\n", qPrintable(written.cause()));
        return 1;
    }
    return 0;
}
