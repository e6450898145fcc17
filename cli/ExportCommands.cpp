// SPDX-License-Identifier: GPL-3.0-or-later
// hfctl export: the month (or a filter) as HTML, workbook, CSV or PDF, through the same
// builders as the time-sheet window, so reports can be made on a server without a display.
#include "Commands.h"

#include "accounting/clsCurUser.h"
#include "exports/PrintedReport.h"
#include "exports/ReportSource.h"
#include "exports/ExportFile.h"
#include "exports/clsCSVExport.h"
#include "exports/clsExcelExport.h"
#include "exports/clsHTMLExport.h"
#include "services/Clock.h"
#include "store/clsDatabase.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>

namespace hf::cli {
namespace {

// Surrounding spaces are trimmed and only ISO dates are accepted; what names the value in the
// error message.
QDate parseDay(const QString& text, const QString& what) {
    const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (!d.isValid())
        UsageError(QStringLiteral("%1 '%2' is not a date (YYYY-MM-DD)").arg(what, text));
    return d;
}

// Drawing the PDF needs Qt Gui, which hfctl does not load: a small program of its own does
// it, beside hfctl in the build tree, in libexec when installed. It is handed the printed
// report with its texts, so it reads neither the store nor the language files.
QString pdfRenderer() {
    // The folder of the running program is tried first and the install location second; the first
    // executable found is returned with links resolved.
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {dir + QStringLiteral("/hf-pdf"), dir + QStringLiteral("/../libexec/horaflux/hf-pdf")})
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    return {};
}

// The renderer gets the output path as its only argument and the report on its standard input. It
// has 10 seconds to start and 5 minutes to finish; on timeout it is killed and waited for. A
// non-zero exit takes its standard error as the cause.
bool runPdfRenderer(const QString& renderer, const QByteArray& report, const QString& out, QString* error) {
    QProcess p;
    p.start(renderer, {out});
    if (!p.waitForStarted(10000)) {
        *error = p.errorString();
        return false;
    }
    p.write(report);
    // Closing the write channel tells the renderer that the report is complete.
    p.closeWriteChannel();
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        *error = QStringLiteral("the PDF layout did not finish");
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError()).trimmed();
        if (error->isEmpty())
            *error = QStringLiteral("the PDF layout failed");
        return false;
    }
    return true;
}

void cmdExport(CliContext& ctx, const QStringList& raw) {
    // --filter takes two values and --project may repeat; the rest goes through Args.
    QStringList rest, projects;
    std::optional<QPair<QString, QString>> range;
    // These options are scanned by hand before Args: --filter takes the next two arguments, and
    // --project is accepted both as "--project P" and "--project=P". The test i + 2 >= size means
    // fewer than two values follow.
    for (int i = 0; i < raw.size(); ++i) {
        const QString& a = raw.at(i);
        if (a == QLatin1String("--filter")) {
            if (i + 2 >= raw.size())
                UsageError(QStringLiteral("--filter takes FROM and TO (YYYY-MM-DD)"));
            range = qMakePair(raw.at(i + 1), raw.at(i + 2));
            i += 2;
        } else if (a == QLatin1String("--project")) {
            if (i + 1 >= raw.size())
                UsageError(QStringLiteral("--project takes a project"));
            projects << raw.at(++i);
        } else if (a.startsWith(QLatin1String("--project="))) {
            projects << a.mid(10);
        } else {
            rest << a;
        }
    }
    Args a(rest, {QStringLiteral("format"), QStringLiteral("out"), QStringLiteral("title")},
           {QStringLiteral("no-holidays"), QStringLiteral("no-weekends")});
    a.expectPositionals(2, 2);
    const QString user = a.positional(0, QStringLiteral("USER"));
    const QDate month = ParseMonth(a.positional(1, QStringLiteral("YYYY-MM")));
    const QString format = a.value(QStringLiteral("format")).toLower();
    static const QStringList formats = {QStringLiteral("html"), QStringLiteral("xlsx"), QStringLiteral("csv"), QStringLiteral("pdf")};
    if (!formats.contains(format))
        UsageError(QStringLiteral("--format takes html, xlsx, csv or pdf"));
    const QString out = a.value(QStringLiteral("out"));
    if (out.isEmpty())
        UsageError(QStringLiteral("--out FILE is required"));
    // A link at the target may lead to any file of the user's, put there by anyone who can
    // write the folder (a shared /tmp).
    if (exports::IsSymbolicLink(out))
        Failure(QStringLiteral("'%1' is a symbolic link; nothing was written (name the file itself)").arg(out));
    // A project or title given without a range is a usage error, not silently ignored.
    if ((!projects.isEmpty() || a.has(QStringLiteral("title"))) && !range)
        UsageError(QStringLiteral("--project and --title belong to --filter FROM TO"));
    exports::ReportFilter filter;
    if (range) {
        filter.from = parseDay(range->first, QStringLiteral("FROM"));
        filter.to = parseDay(range->second, QStringLiteral("TO"));
        // FROM equal to TO is allowed and gives a one-day report.
        if (filter.to < filter.from)
            UsageError(QStringLiteral("TO must not be before FROM"));
        filter.projects = projects;
        filter.title = a.value(QStringLiteral("title"));
        filter.users << user;
    }
    // The renderer is located before the store is opened, so a missing one fails before any report
    // is built.
    const QString renderer = format == QLatin1String("pdf") ? pdfRenderer() : QString();
    if (format == QLatin1String("pdf") && renderer.isEmpty())
        Failure(QStringLiteral("PDF output needs hf-pdf, which is not installed beside hfctl"));

    clsDatabase& db = ctx.store();
    ctx.owner(user);
    clsCurUser profile;
    if (!profile.Init(db, user))
        Failure(QStringLiteral("unknown user '%1' (create it with: hfctl user set %1)").arg(user));
    exports::WorkListOptions options;
    options.holidays = !a.has(QStringLiteral("no-holidays"));
    options.weekends = !a.has(QStringLiteral("no-weekends"));
    const QDate today = Clock::today();

    // Exactly one of the two reports is built, and table refers to the table of that one.
    std::optional<exports::MonthReport> monthReport;
    std::optional<exports::FilterReport> filterReport;
    if (range)
        filterReport = exports::BuildFilterReport(db, profile, filter, options, today);
    else
        monthReport = exports::BuildMonthReport(db, profile, month.month(), month.year(), options, today);
    const exports::WorkListTable& table = range ? filterReport->table : monthReport->table;

    QString error;
    // written starts as the requested name; only the workbook export is handed its address and may
    // change it, for example from .xls to .xlsx. The name actually written is what gets reported.
    QString written = out;
    bool ok = false;
    // The command shows the cause beside its own words: who runs hfctl can act on it.
    auto take = [&](const Result& r) {
        error = r.cause();
        return r.ok();
    };
    if (format == QLatin1String("html")) {
        exports::clsHTMLExport html;
        ok = take(range ? html.ExportMonthTo(out, *filterReport) : html.ExportMonthTo(out, *monthReport));
    } else if (format == QLatin1String("csv")) {
        ok = take(exports::clsCSVExport().ExportMonthTo(out, table));
    } else if (format == QLatin1String("xlsx")) {
        exports::clsExcelExport xlsx;
        ok = take(range ? xlsx.ExportMonthTo(out, *filterReport, &written) : xlsx.ExportMonthTo(out, *monthReport, &written));
    } else {
        const exports::PrintedReport pages =
            range ? exports::BuildPrintedReport(*filterReport) : exports::BuildPrintedReport(*monthReport);
        // The printed report is serialised to JSON and handed to the separate renderer, which
        // writes the PDF.
        ok = runPdfRenderer(renderer, exports::PrintedReportToJson(pages), out, &error);
    }
    if (!ok)
        Failure(QStringLiteral("the export to '%1' failed; nothing was written (%2)").arg(out, error));
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("File"), written}, {QStringLiteral("Format"), format},
                                {QStringLiteral("Rows"), int(table.rows.size())}});
    else
        ctx.line(QStringLiteral("Exported %1.").arg(written));
}

} // namespace

// The export requires Access::Delete, unlike the Administer default of Command.
QList<Command> ExportCommands() {
    return {
        {QStringLiteral("export"),
         QStringLiteral("export USER YYYY-MM --format html|xlsx|csv|pdf --out FILE [options]"),
         QStringLiteral("the month's work list and accounting as a document"),
         QStringLiteral("Options:\n"
                        "  --format F            html, xlsx, csv or pdf\n"
                        "  --out FILE            the file to write\n"
                        "  --filter FROM TO      the entries of a date range (YYYY-MM-DD) instead of the month\n"
                        "  --project P           with --filter: only this project (repeatable)\n"
                        "  --title TEXT          with --filter: the report's title\n"
                        "  --no-holidays         leave out the holiday rows\n"
                        "  --no-weekends         leave out the weekend rows\n"
                        "A file name ending in .xls is given .xlsx. The file appears complete or not at all."),
         cmdExport, true, Access::Delete},
    };
}

} // namespace hf::cli
