// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's printing, export and import commands. The month (or the active filter)
// is built once per command from the store, as the list shows it, and handed to the exporters.
#include "HFMain.h"

#include "accounting/clsCurUser.h"
#include "exports/ExportFile.h"
#include "exports/ProfileExchange.h"
#include "exports/ReportSource.h"
#include "exports/clsCSVExport.h"
#include "exports/clsExcelExport.h"
#include "exports/clsHTMLExport.h"
#include "exports/render/ReportDocument.h"
#include "exports/ui/ReportPrinting.h"
#include "exports/ui/frmImport.h"
#include "services/Clock.h"
#include "timesheet/analysis/Statistic.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "services/ui/FormControls.h"
#include "store/clsDatabase.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QBoxLayout>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>

namespace hf::timesheet {
namespace {

// The language files may still carry the old "text|*.ext" form of a filter.
QString QtFilter(const QString& filter) {
    // Cuts the text at the first bar: "HTML (*.html)|*.html" gives "HTML (*.html)", and text
    // without a bar is returned unchanged.
    const int bar = filter.indexOf(QLatin1Char('|'));
    return bar < 0 ? filter : filter.left(bar);
}

// The first extension a filter names ("HTML (*.html)" gives "html").
QString FilterSuffix(const QString& filter) {
    // With no "*." in the filter there is no suffix, and the dialog adds none.
    const int star = filter.indexOf(QStringLiteral("*."));
    if (star < 0)
        return {};
    QString suffix = filter.mid(star + 2);
    // Stops at the first character that is not a letter or digit: "CSV-Dateien (*.csv)" gives
    // "csv)", which is cut to "csv".
    const int end = suffix.indexOf(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
    return end < 0 ? suffix : suffix.left(end);
}

// Save mode accepts a file that does not exist yet, while open mode requires an existing one.
// Cancel, or an empty selection, returns an empty string, which every caller takes as abort.
QString AskFile(QWidget* owner, const QString& name, const QString& title, const QString& filter, bool save) {
    QFileDialog dialog(owner, title, QString(), filter);
    dialog.setObjectName(name);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(FilterSuffix(filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

// Members left empty fall back to the built-in dialogs.
void HFMain::setExportDialogs(ExportDialogs dialogs) { m_exportDialogs = std::move(dialogs); }

// Created once on first use and then shared by preview, printing and page setup, so a page setup
// applies to all three.
QPrinter& HFMain::printer() {
    if (!m_printer) {
        m_printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        exports::PreparePrinter(*m_printer);
    }
    return *m_printer;
}

// Exports to files and the exchange need full rights; the menus are disabled below that,
// and this holds for a call that does not come through them.
bool HFMain::mayExport() const {
    // Gated on the Delete action, the same rule the table puts on its export and import rows.
    return m_rights >= rights::kView && rights::Allows(m_rights, rights::Action::Delete, true);
}

QString HFMain::chooseExportFile(const char* name, int title, const char* designTitle, int filter, const char* designFilter,
                                 bool save) {
    const QString objectName = QString::fromLatin1(name);
    const QString caption = msg(title, designTitle);
    // The caption and filter come from msg with a text number and a design text; the filter is
    // then passed through QtFilter.
    const QString filters = QtFilter(msg(filter, designFilter));
    const QString file = m_exportDialogs.chooseFile ? m_exportDialogs.chooseFile(objectName, caption, filters, save)
                                                    : AskFile(this, objectName, caption, filters, save);
    // An export replaces the file it is given; through a link that could be any file.
    if (save && exports::IsSymbolicLink(file)) {
        ShowMessage(msg(142, "Die gewählte Datei %s ist ein symbolischer Verweis. Ein Export ersetzt nur eine Datei "
                            "selbst; bitte wählen Sie die Datei.")
                        .replace(QStringLiteral("%s"), file),
                    Msg::Information, QStringLiteral("Information"));
        return {};
    }
    return file;
}

namespace {

// The month of the calendar, or the active filter, as the list shows it.
struct WindowReport {
    // BuildWindowReport sets exactly one of the two; table() reads the filter whenever the month
    // is empty.
    std::optional<exports::MonthReport> month;
    std::optional<exports::FilterReport> filter;
    const exports::WorkListTable& table() const { return month ? month->table : filter->table; }
};

std::optional<WindowReport> BuildWindowReport(const TimeSheetSession& session, const QDate& shown, bool holidays,
                                              bool weekends, const std::optional<exports::ReportFilter>& filter) {
    const std::shared_ptr<clsDatabase> db = session.store;
    const std::shared_ptr<clsCurUser> user = session.profile;
    // Without a connected store and a profile there is no report; the export commands then report
    // a failed export.
    if (!db || !db->isConnected() || !user)
        return std::nullopt;
    exports::WorkListOptions options;
    options.holidays = holidays;
    options.weekends = weekends;
    WindowReport report;
    // An active filter replaces the calendar month; both builds receive today's date from Clock.
    if (filter)
        report.filter = exports::BuildFilterReport(*db, *user, *filter, options, Clock::today());
    else
        report.month = exports::BuildMonthReport(*db, *user, shown.month(), shown.year(), options, Clock::today());
    return report;
}

// What the window's filter selects, for the exporters. A filter without dates spans the
// store's whole range; without a user constraint it is the current profile's.
exports::ReportFilter ReportFilterOf(const clsSimpleStatistic& f, const QString& profile) {
    exports::ReportFilter r;
    r.title = f.Title();
    r.from = f.TimeVon().isValid() ? f.TimeVon() : QDate(1900, 1, 1);
    r.to = f.TimeBis().isValid() ? f.TimeBis() : QDate(2099, 12, 31);
    // A filter with no project constraint passes an empty project list.
    r.users = f.UserConstraint().value_or(QStringList{profile});
    r.projects = f.ProjectConstraint().value_or(QStringList());
    return r;
}

// The report as the window shows it now: the calendar's month, or the active filter.
std::optional<WindowReport> CurrentReport(const HFMain& w) {
    std::optional<exports::ReportFilter> active;
    // The filter is used only when it is active and its object exists; otherwise the calendar's
    // month is reported.
    if (w.filterActive() && w.filterObject())
        active = ReportFilterOf(*w.filterObject(), w.session().profileName);
    // The holiday and weekend flags come from the checked view menu items, so the output matches
    // what the list shows.
    const bool holidays = w.action(QStringLiteral("menuViewHolidays"))->isChecked();
    const bool weekends = w.action(QStringLiteral("menuViewWeekends"))->isChecked();
    return BuildWindowReport(w.session(), w.calendar()->selectedDate(), holidays, weekends, active);
}

exports::PrintedReport ReportPages(const WindowReport& r) {
    return r.month ? exports::BuildPrintedReport(*r.month) : exports::BuildPrintedReport(*r.filter);
}

} // namespace

void HFMain::PreviewMonth() {
    FuncTrace trace("menuPrintPreview");
    std::optional<WindowReport> report;
    {
        // The wait cursor lasts only while the report is built, not while the preview is shown.
        WaitCursor busy;
        report = CurrentReport(*this);
    }
    if (!report)
        return;
    // The preview under its controls in the browser's place, which it leaves while hidden.
    auto* panel = new QWidget(m_browser->parentWidget());
    panel->setObjectName(QStringLiteral("objPreviewPanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // Deleting the old preview's parent removes the whole previous panel with its controls, so at
    // most one preview panel exists.
    if (m_preview)
        delete m_preview->parentWidget();
    m_preview = exports::MakePreview(ReportPages(*report), printer(), panel);
    m_preview->setObjectName(QStringLiteral("objPreview"));
    layout->addWidget(exports::MakePreviewControls(m_preview, panel));
    layout->addWidget(m_preview, 1);
    // The panel takes the browser's place, with stretch 1, only if the browser's parent uses a box
    // layout.
    if (auto* box = qobject_cast<QBoxLayout*>(m_browser->parentWidget()->layout()))
        box->addWidget(panel, 1);
    m_browser->hide();
    // The close button takes the preview away with the panel; the connection ends with it.
    connect(m_cmdCloseBrowser, &QPushButton::clicked, panel, [this, panel] {
        panel->deleteLater();
        m_preview = nullptr;
        m_browser->show();
    });
    ShowBrowserPanel();
    // Renders the pages with the printer's current layout.
    m_preview->updatePreview();
}

void HFMain::PrintMonth() {
    FuncTrace trace("menuPrint");
    std::optional<WindowReport> report;
    {
        WaitCursor busy;
        report = CurrentReport(*this);
    }
    if (!report)
        return;
    const exports::PrintedReport pages = ReportPages(*report);
    // An injected print hook decides whether to print, and printing then runs without the built-in
    // dialog.
    if (m_exportDialogs.print) {
        if (m_exportDialogs.print(printer()))
            exports::PrintReport(pages, printer());
        return;
    }
    exports::PrintWithDialog(pages, printer(), this);
}

void HFMain::SetUpPage() {
    if (m_exportDialogs.pageSetup)
        m_exportDialogs.pageSetup(printer());
    else
        exports::PageSetup(printer(), this);
    // An open preview follows the new layout.
    if (m_preview)
        m_preview->updatePreview();
}

void HFMain::AnalyseMonth() {
    // Unlike the file exports, this opens a workbook in the system's spreadsheet program rather
    // than asking for a file.
    FuncTrace trace("menuExportToExcel");
    WaitCursor busy;
    const std::optional<WindowReport> report = CurrentReport(*this);
    if (!report)
        return;
    const exports::clsExcelExport excel;
    const exports::WorkbookModel book = report->month ? excel.Build(*report->month) : excel.Build(*report->filter);
    QString error;
    // A failure is both logged with its detail and told to the user with a general text.
    if (!exports::AnalyseInSpreadsheet(book, &error)) {
        LogFunc(int(TraceKind::Error), QStringLiteral("menuExportToExcel"), error);
        ShowMessage(msg(140, "Die Arbeitsmappe konnte nicht geöffnet werden: es ist kein Programm für .xlsx-Dateien "
                            "eingerichtet."),
                    Msg::Information, QStringLiteral("Information"));
    }
}

void HFMain::ExportHTML() {
    if (!mayExport())
        return;
    // The file is chosen before the report is built, so a cancel costs no store reads.
    const QString file = chooseExportFile("objExportHTMLDialog", 46, "Exportiere Stundenplan als HTML-Dokument nach",
                                          52, "HTML-Dateien (*.html)", true);
    if (file.isEmpty())
        return;
    WaitCursor busy;
    const std::optional<WindowReport> report = CurrentReport(*this);
    const exports::clsHTMLExport html;
    if (!report)
        ShowMessage(msg(21, "Der Export ist fehlgeschlagen; es wurde keine Datei geschrieben."), Msg::Information, QStringLiteral("Information"));
    else if (const Result r = report->month ? html.ExportMonthTo(file, *report->month) : html.ExportMonthTo(file, *report->filter); !r)
        ShowMessage(r.message(), Msg::Information, QStringLiteral("Information"));
}

void HFMain::ExportCSV() {
    if (!mayExport())
        return;
    const QString file = chooseExportFile("objExportCSVDialog", 45, "Exportiere Stundenplan als CSV-Datei nach", 51,
                                          "CSV-Dateien (*.csv)", true);
    if (file.isEmpty())
        return;
    WaitCursor busy;
    const std::optional<WindowReport> report = CurrentReport(*this);
    if (!report)
        ShowMessage(msg(21, "Der Export ist fehlgeschlagen; es wurde keine Datei geschrieben."), Msg::Information, QStringLiteral("Information"));
    else if (const Result r = exports::clsCSVExport().ExportMonthTo(file, report->table()); !r)
        ShowMessage(r.message(), Msg::Information, QStringLiteral("Information"));
}

void HFMain::ExportXLS() {
    if (!mayExport())
        return;
    const QString file = chooseExportFile("objExportExcelDialog", 44, "Exportiere Stundenplan als Arbeitsmappe nach",
                                          50, "Excel-Arbeitsmappen (*.xlsx)", true);
    if (file.isEmpty())
        return;
    WaitCursor busy;
    const std::optional<WindowReport> report = CurrentReport(*this);
    const exports::clsExcelExport excel;
    if (!report)
        ShowMessage(msg(21, "Der Export ist fehlgeschlagen; es wurde keine Datei geschrieben."), Msg::Information, QStringLiteral("Information"));
    else if (const Result r = report->month ? excel.ExportMonthTo(file, *report->month) : excel.ExportMonthTo(file, *report->filter); !r)
        ShowMessage(r.message(), Msg::Information, QStringLiteral("Information"));
}

void HFMain::ExportProfileFile() {
    const std::shared_ptr<clsDatabase> db = m_session.store;
    // Does nothing when the store cannot exchange profiles, even before a file is asked for.
    if (!mayExport() || !db || !exports::CanExchangeProfiles(*db))
        return;
    const QString file = chooseExportFile("objExportAccessDialog", 47, "Exportiere aktuelle Anwenderdaten nach", 53,
                                          "Horaflux Datenbank (*.mdb)", true);
    if (file.isEmpty())
        return;
    // The target file is compared with the open database before anything is written, so the open
    // database is never exported into.
    if (exports::SameDatabaseFile(db->GetDatabasePath(), file)) {
        ShowMessage(msg(22, "Die geöffnete Datenbank kann nicht mit sich selbst Daten austauschen. Bitte wählen Sie eine andere Datei."),
                    Msg::Information, QStringLiteral("Information"));
        return;
    }
    WaitCursor busy;
    // A failed copy is said, rather than left silent: the user would otherwise take the
    // file for a copy of the profile.
    if (!exports::ExportProfile(*db, file, m_session.profileName))
        ShowMessage(msg(21, "Der Export ist fehlgeschlagen; es wurde keine Datei geschrieben."), Msg::Information, QStringLiteral("Information"));
}

void HFMain::ImportProfileFile() {
    const std::shared_ptr<clsDatabase> db = m_session.store;
    if (!mayExport() || !db || !exports::CanExchangeProfiles(*db))
        return;
    const QString file = chooseExportFile("objImportAccessDialog", 48, "Importiere aus einer ungesicherten Datenbankdatei",
                                          54, "Horaflux Datenbank (*.mdb)", false);
    if (file.isEmpty())
        return;
    // An injected profile chooser is used when set; otherwise the built-in one is asked with this
    // window as parent.
    exports::ChooseProfile choose = m_exportDialogs.chooseProfile;
    if (!choose)
        choose = [this](const QStringList& profiles, const QString& current) {
            return exports::ChooseImportProfile(profiles, current, this);
        };
    profileimport::Result why;
    // why is filled by RunImport and is read only when the outcome is Failed.
    const exports::ImportOutcome outcome = exports::RunImport(*db, file, m_session.profileName, choose, &why);
    switch (outcome) {
    case exports::ImportOutcome::SameFile:
        ShowMessage(msg(22, "Die geöffnete Datenbank kann nicht mit sich selbst Daten austauschen. Bitte wählen Sie eine andere Datei."),
                    Msg::Information, QStringLiteral("Information"));
        return;
    case exports::ImportOutcome::NoProfiles:
        ShowMessage(msg(141, "Die gewählte Datei enthält keine Profile; es wurde nichts importiert."), Msg::Information,
                    QStringLiteral("Information"));
        return;
    case exports::ImportOutcome::NotOffered:
    case exports::ImportOutcome::Cancelled:
        return;
    case exports::ImportOutcome::Failed:
    {
        // The first row the file breaks a rule with, so it can be mended.
        const QString detail = exports::ImportProblemText(why);
        ShowMessage(msg(23, "Der Import ist fehlgeschlagen; Ihre Daten sind unverändert.")
                        + (detail.isEmpty() ? QString() : QStringLiteral("\n\n") + detail),
                    Msg::Information, QStringLiteral("Information"));
    }
        // A failed import still falls through to the refresh below, like a successful one; only
        // the early returns skip it.
        break;
    case exports::ImportOutcome::Imported:
        break;
    }
    WaitCursor busy;
    // Summaries are cleared and the list and day rescanned, so the views rebuild from the store
    // after the import.
    db->ClearSummary();
    ResetWorkList();
    ReScan();
    ReScanDay(true);
}

} // namespace hf::timesheet
