// hf-pdf: lays out an export's HTML (standard input) as a PDF file (the argument).
// hfctl runs it for "export --format pdf", so hfctl itself starts without Qt Gui.
#include "exports/render/ReportDocument.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");  // never shows a window, needs no display
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: hf-pdf OUTPUT.pdf < report.html\n");
        return 2;
    }
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the report from standard input\n");
        return 1;
    }
    const QString html = QString::fromUtf8(in.readAll());
    QString error;
    if (!hf::exports::WritePdf(html, args.at(1), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
