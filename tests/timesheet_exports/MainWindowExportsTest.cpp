// SPDX-License-Identifier: GPL-3.0-or-later
// Longer than most: the cases share one main-window fixture with its export targets.
// The main window's print, export and import commands on a real store: each through its
// menu or toolbar name, with the dialogs answered by the test.
#include "timesheet/ui/HFMain.h"
#include "timesheet/worklist/WorkListModel.h"
#include "timesheet/analysis/Statistic.h"
#include "timesheet/analysis/frmEditReport.h"
#include "accounting/clsCurUser.h"
#include "exports/ProfileExchange.h"
#include "exports/ReportSource.h"
#include "exports/clsCSVExport.h"
#include "exports/clsExcelExport.h"
#include "exports/clsHTMLExport.h"
#include "services/Clock.h"
#include "services/Identity.h"
#include "services/Localize.h"
#include "services/SettingKeys.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "store/clsDatabase.h"
#include "wizard/clsDBAssistent.h"
#include "TimeSheetWindowTest.h"
#include "StoreFixture.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace hf;
using namespace hf::timesheet;

// Receives what the window hands to the desktop to open.
class DesktopOpener : public QObject {
    Q_OBJECT
public:
    // Registers this object for file URLs, so QDesktopServices::openUrl on a local file calls
    // open() instead of starting another program; the destructor removes the handler again.
    DesktopOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~DesktopOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList opened;
public slots:
    // Keeps the local path of each file the window asked the desktop to open, in call order.
    void open(const QUrl& url) { opened << url.toLocalFile(); }
};

namespace {

// A fresh clsLocalize for the HFMain section, giving the same message text the window shows for
// number n.
QString hfMainMessage(int n) {
    clsLocalize l;
    l.Init(ProgramName(), QStringLiteral("HFMain"));
    return l.getRegisteredString(n);
}

QDateTime at(int m, int d, int h, int min = 0) { return QDateTime(QDate(2024, m, d), QTime(h, min)); }

// Returns an empty array when the file cannot be opened.
QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A workbook's content: its parts unpacked, since the archive stamps each part with the
// time of writing.
QByteArray workbookContent(const QString& path) {
    // Concatenates five unpacked parts of the workbook via unzip -p, so archive timestamps do not
    // count; on a timeout or failing part it returns a marker holding the path, which differs
    // between two files and fails the comparison.
    QByteArray all;
    for (const char* part : {"xl/workbook.xml", "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/sharedStrings.xml",
                             "xl/styles.xml"}) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QString::fromLatin1(part)});
        if (!unzip.waitForFinished(20000) || unzip.exitCode() != 0)
            return "unreadable: " + path.toUtf8();
        all += unzip.readAllStandardOutput();
    }
    return all;
}

// Workbooks are compared by their unpacked parts, all other files byte for byte.
QByteArray content(const QString& path) {
    return path.endsWith(QLatin1String(".xlsx")) ? workbookContent(path) : bytes(path);
}

// One request to the file dialog: its object name, title, filter and whether it was a save dialog.
struct Asked {
    QString name, title, filter;
    bool save = false;
};

class MainWindowExports : public test::TimeSheetWindowTest {
protected:
    // The base fixture is given 12 March 2024, 10:00, inside the March the reports cover.
    MainWindowExports() : TimeSheetWindowTest(at(3, 12, 10)) {}
    void SetUp() override {
        TimeSheetWindowTest::SetUp();
        // Weekends are switched on in the settings for every case here and removed again in
        // TearDown.
        SaveKey(QString::fromLatin1(Key::ViewWeekends), QStringLiteral("True"));
    }
    // TMPDIR is restored from the value read when the fixture was built; a null value means it was
    // unset, so it is unset again rather than set to empty.
    void TearDown() override {
        TimeSheetWindowTest::TearDown();
        DeleteKey(QString::fromLatin1(Key::ViewWeekends));
        if (savedTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp);
    }
    // Opens a store at location, sets the rules for user and grants the rights level; EXPECT
    // rather than ASSERT lets the case go on to report later failures.
    std::unique_ptr<clsDatabase> store(const QString& location, const QString& user, int rights) {
        auto db = std::make_unique<clsDatabase>();
        db->SetDatabasePath(location);
        EXPECT_TRUE(db->isConnected());
        EXPECT_TRUE(db->SetRegeln(user, 40, 5, 30, 50, 102));
        EXPECT_TRUE(giveRights(*db, user, rights));
        return db;
    }
    // Every entry goes to project P1 with a 30-minute pause.
    static void addEntry(clsDatabase& db, const QString& user, const QDateTime& from, const QDateTime& to, const QString& text) {
        QString pause = QStringLiteral("00:30:00");
        EXPECT_EQ(db.AddNewEntry(user, from, to, QStringLiteral("P1"), text, pause, QString()), clsDatabase::EntryResult::Stored);
    }
    // The window answers every file dialog with `answer` and notes what it asked.
    void answerFiles(HFMain& w, const QString& answer) {
        // Passes a new ExportDialogs holding only chooseFile, so a print or page-setup callback
        // set earlier is replaced; an empty answer stands for a cancelled dialog.
        HFMain::ExportDialogs d;
        d.chooseFile = [this, answer](const QString& name, const QString& title, const QString& filter, bool save) {
            asked.push_back({name, title, filter, save});
            return answer;
        };
        w.setExportDialogs(d);
    }
    // March as the window shows it.
    exports::MonthReport marchReport(const HFMain& w) {
        // Built with the window's own holiday and weekend switches, so the reference shows the
        // same rows as the window's March.
        exports::WorkListOptions options;
        options.holidays = w.action(QStringLiteral("menuViewHolidays"))->isChecked();
        options.weekends = w.action(QStringLiteral("menuViewWeekends"))->isChecked();
        return exports::BuildMonthReport(*CurrentDatabase(), *CurrentUser(), 3, 2024, options, Clock::today());
    }
    // The temporary folder of this test alone, so other programs' files do not count.
    QStringList tempFiles() const { return QDir(temp.path()).entryList(QDir::Files | QDir::Hidden); }
    // Points temporary files at this case's folder so tempFiles() sees them; TearDown restores the
    // previous TMPDIR.
    void useOwnTempFolder() { qputenv("TMPDIR", temp.path().toLocal8Bit()); }

    QTemporaryDir temp;
    QByteArray savedTmp = qgetenv("TMPDIR");
    QList<Asked> asked;
    // Markup, a semicolon, quotes and an umlaut, passed through the HTML, CSV and workbook
    // writers.
    const QString tricky = QStringLiteral("<script>alert(1)</script> ; \"x\" Ärger");
};

TEST_F(MainWindowExports, EachFileExportWritesWhatItsExporterWrites) {
    auto db = store(path, me, 2);
    addEntry(*db, me, at(3, 4, 8), at(3, 4, 16), tricky);
    addEntry(*db, me, at(3, 5, 9), at(3, 5, 12), QStringLiteral("Zweiter Tag"));
    struct Case {
        const char* command;
        const char* chosen;
        const char* written;
        const char* dialog;
        int title;
    };
    // Each case names the command, the file the dialog answers, the file that must appear, the
    // dialog's object name and its title message; for tbXLS the answer alt.xls must come out as
    // alt.xlsx.
    const Case cases[] = {
        {"menuExportToHTML", "m.html", "m.html", "objExportHTMLDialog", 46},
        {"tbHTML", "t.html", "t.html", "objExportHTMLDialog", 46},
        {"menuExportToCSV", "m.csv", "m.csv", "objExportCSVDialog", 45},
        {"tbCSV", "t.csv", "t.csv", "objExportCSVDialog", 45},
        {"menuExportToXLSFile", "m.xlsx", "m.xlsx", "objExportExcelDialog", 44},
        {"tbXLS", "alt.xls", "alt.xlsx", "objExportExcelDialog", 44},
    };
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    const exports::MonthReport report = marchReport(w);
    // The same window runs every case in turn, so the dialogs are cleared and replaced before each
    // one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        asked.clear();
        const QString chosen = dir.filePath(QString::fromLatin1(c.chosen));
        const QString written = dir.filePath(QString::fromLatin1(c.written));
        answerFiles(w, chosen);
        w.runCommand(QString::fromLatin1(c.command));
        // Exactly one save dialog per command; a second request or none fails here.
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].name, QString::fromLatin1(c.dialog));
        EXPECT_EQ(asked[0].title, hfMainMessage(c.title));
        EXPECT_FALSE(asked[0].title.isEmpty());
        EXPECT_TRUE(asked[0].save);
        EXPECT_TRUE(asked[0].filter.contains(QStringLiteral("*.") + QFileInfo(written).suffix())) << asked[0].filter.toStdString();
        EXPECT_TRUE(ui.messages.isEmpty());
        ASSERT_TRUE(QFile::exists(written));
        // For alt.xls this expects the chosen name to be absent, since only the .xlsx file is
        // written.
        EXPECT_EQ(QFile::exists(chosen), chosen == written);

        // The reference is written straight by the matching exporter from the same report,
        // overwriting the previous case's ref file of that suffix.
        const QString reference = dir.filePath(QStringLiteral("ref.") + QFileInfo(written).suffix());
        QString suffix = QFileInfo(written).suffix();
        bool made = false;
        // The CSV exporter takes only the report's table, the other two the whole report.
        if (suffix == QLatin1String("html"))
            made = exports::clsHTMLExport().ExportMonthTo(reference, report).ok();
        else if (suffix == QLatin1String("csv"))
            made = exports::clsCSVExport().ExportMonthTo(reference, report.table).ok();
        else
            made = exports::clsExcelExport().ExportMonthTo(reference, report).ok();
        ASSERT_TRUE(made);
        EXPECT_EQ(content(written), content(reference));
        // The text check is skipped for workbooks, whose bytes are compressed.
        if (suffix != QLatin1String("xlsx")) {
            EXPECT_TRUE(QString::fromUtf8(bytes(written)).contains(QStringLiteral("Zweiter Tag")));
        }
    }
}

TEST_F(MainWindowExports, WithAFilterTheExportsCarryTheFilteredReport) {
    auto db = store(path, me, 2);
    addEntry(*db, me, at(3, 4, 8), at(3, 4, 16), QStringLiteral("Montag"));
    addEntry(*db, me, at(3, 5, 9), at(3, 5, 12), QStringLiteral("Dienstag"));
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    // A zero-delay timer runs once the modal report dialog is open inside runCommand and fills it:
    // title "Nur Montag", a custom range of 4 March alone; an ASSERT here only leaves the lambda.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<frmEditReport*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->txtTitle()->setText(QStringLiteral("Nur Montag"));
        d->cboTime()->setCurrentIndex(Range::Custom);
        d->dtVon()->setDate(QDate(2024, 3, 4));
        d->dtBis()->setDate(QDate(2024, 3, 4));
        d->accept();
    });
    w.runCommand(QStringLiteral("tbFilter"));
    ASSERT_TRUE(w.filterActive());

    // The reference filter repeats the dialog's choices and limits the users to the logged-in one.
    exports::ReportFilter filter;
    filter.title = QStringLiteral("Nur Montag");
    filter.from = filter.to = QDate(2024, 3, 4);
    filter.users = QStringList{me};
    exports::WorkListOptions options;
    options.holidays = w.action(QStringLiteral("menuViewHolidays"))->isChecked();
    options.weekends = w.action(QStringLiteral("menuViewWeekends"))->isChecked();
    const exports::FilterReport report = exports::BuildFilterReport(*db, *CurrentUser(), filter, options, Clock::today());

    const QString html = dir.filePath(QStringLiteral("filter.html"));
    answerFiles(w, html);
    w.runCommand(QStringLiteral("menuExportToHTML"));
    const QString reference = dir.filePath(QStringLiteral("ref.html"));
    ASSERT_TRUE(exports::clsHTMLExport().ExportMonthTo(reference, report));
    EXPECT_EQ(bytes(html), bytes(reference));
    const QString text = QString::fromUtf8(bytes(html));
    EXPECT_TRUE(text.contains(QStringLiteral("Nur Montag")));
    EXPECT_TRUE(text.contains(QStringLiteral("Montag")));
    // Dienstag was entered on 5 March, outside the one-day range, so it must not appear.
    EXPECT_FALSE(text.contains(QStringLiteral("Dienstag")));

    const QString xlsx = dir.filePath(QStringLiteral("filter.xlsx"));
    answerFiles(w, xlsx);
    w.runCommand(QStringLiteral("menuExportToXLSFile"));
    const QString xlsxReference = dir.filePath(QStringLiteral("ref.xlsx"));
    ASSERT_TRUE(exports::clsExcelExport().ExportMonthTo(xlsxReference, report));
    // The workbook export carries the same filtered report as the HTML one.
    EXPECT_EQ(content(xlsx), content(xlsxReference));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(MainWindowExports, CancelledDialogWritesNothingAndSaysNothing) {
    store(path, me, 3);
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    // An empty answer cancels each of the five dialogs below.
    answerFiles(w, QString());
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    for (const char* c : {"menuExportToHTML", "menuExportToCSV", "menuExportToXLSFile", "menuExportToAccess", "menuImportFromAccess"})
        w.runCommand(QString::fromLatin1(c));
    // All five commands asked once, and none wrote a file or showed a message.
    EXPECT_EQ(asked.size(), 5);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
}

TEST_F(MainWindowExports, ExportThatCannotBeWrittenSaysSoAndLeavesNoFile) {
    store(path, me, 2);
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    for (const char* c : {"menuExportToHTML", "menuExportToCSV", "menuExportToXLSFile"}) {
        SCOPED_TRACE(c);
        // The target's folder missing/folder does not exist, so each exporter fails to write.
        const QString target = dir.filePath(QStringLiteral("missing/folder/out.") + QString::fromLatin1(c).right(3).toLower());
        answerFiles(w, target);
        w.runCommand(QString::fromLatin1(c));
        ASSERT_EQ(ui.messages.size(), 1);
        // The export's own message, naming the file; the cause went to the log.
        EXPECT_TRUE(ui.messages[0].prompt.startsWith(QStringLiteral("Der Export nach ") + target)) << ui.messages[0].prompt.toStdString();
        // A failed export must not have created the missing folder on its way.
        EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("missing"))).exists());
        ui.messages.clear();
    }
}

TEST_F(MainWindowExports, BelowFullRightsNothingIsExportedOrImported) {
    // One pass per rights level, each on a store in its own temporary folder that HORAFLUX_DB
    // points to; level 2 counts as full rights here.
    for (int rights : {0, 1, 2}) {
        SCOPED_TRACE(rights);
        QTemporaryDir here;
        path = here.filePath(QStringLiteral("Horaflux.mdb"));
        qputenv("HORAFLUX_DB", path.toLocal8Bit());
        store(path, me, rights);
        HFMain w;
        ASSERT_TRUE(w.Startup({}));
        asked.clear();
        answerFiles(w, here.filePath(QStringLiteral("x.html")));
        const bool full = rights >= 2;
        EXPECT_EQ(w.findChild<QMenu*>(QStringLiteral("menuExport"))->menuAction()->isEnabled(), full);
        EXPECT_EQ(w.findChild<QMenu*>(QStringLiteral("menuImport"))->menuAction()->isEnabled(), full);
        EXPECT_EQ(w.action(QStringLiteral("tbExport"))->isEnabled(), full);
        // Called directly as well, past the disabled menus.
        for (const char* c : {"menuExportToHTML", "tbCSV", "menuExportToXLSFile", "menuExportToAccess", "menuImportFromAccess"})
            w.runCommand(QString::fromLatin1(c));
        EXPECT_EQ(asked.size(), full ? 5 : 0);
        EXPECT_EQ(QFile::exists(here.filePath(QStringLiteral("x.html"))), full);
    }
}

TEST_F(MainWindowExports, PreviewOpensInTheBrowserPanelInLandscapeAndClosesWithIt) {
    // Rights level 0: the preview must open for a user who may only view.
    auto db = store(path, me, 0);   // printing needs no rights beyond viewing
    addEntry(*db, me, at(3, 4, 8), at(3, 4, 16), tricky);
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    w.show();
    w.runCommand(QStringLiteral("tbSeitenansicht"));
    ASSERT_TRUE(w.browserPanelOpen());
    QPrintPreviewWidget* preview = w.preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    // Lets the layout run before the preview's height is compared with a third of the window's.
    QCoreApplication::processEvents();
    EXPECT_GT(preview->height(), w.height() / 3);   // it takes the list's place
    EXPECT_GE(preview->pageCount(), 1);
    EXPECT_EQ(w.printer().pageLayout().orientation(), QPageLayout::Landscape);
    // While the preview is shown, the analysis workbook command is disabled.
    EXPECT_FALSE(w.action(QStringLiteral("menuExportToExcel"))->isEnabled());

    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdCloseBrowser")), Qt::LeftButton);
    // Runs pending deleteLater calls, so the closed preview widget is really gone before the
    // checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w.browserPanelOpen());
    EXPECT_EQ(w.preview(), nullptr);
    EXPECT_EQ(w.findChild<QPrintPreviewWidget*>(), nullptr);
    // A second preview is a fresh one, not a second widget beside the first.
    w.runCommand(QStringLiteral("menuPrintPreview"));
    // After closing and reopening there must be exactly one preview widget, not a leftover beside
    // a new one.
    EXPECT_EQ(w.findChildren<QPrintPreviewWidget*>().size(), 1);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(MainWindowExports, PrintGoesThroughThePrintDialogAndLeavesNoTemporaryFile) {
    auto db = store(path, me, 2);
    addEntry(*db, me, at(3, 4, 8), at(3, 4, 16), QStringLiteral("Druckeintrag"));
    useOwnTempFolder();
    const QStringList tempBefore = tempFiles();
    const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    int dialogs = 0;
    bool accept = true;
    {
        HFMain w;
        ASSERT_TRUE(w.Startup({}));
        HFMain::ExportDialogs d;
        // The print callback counts dialogs, checks the default landscape layout and sends the
        // output to a PDF instead of a printer; its return value accepts or cancels.
        d.print = [&](QPrinter& p) {
            ++dialogs;
            EXPECT_EQ(p.pageLayout().orientation(), QPageLayout::Landscape);
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return accept;
        };
        w.setExportDialogs(d);
        w.runCommand(QStringLiteral("menuPrint"));
        w.runCommand(QStringLiteral("tbDrucken"));
        EXPECT_EQ(dialogs, 2);
        ASSERT_TRUE(QFile::exists(pdf));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // The text check runs only when pdftotext is present and succeeds; otherwise the PDF's
        // existence is all that is checked.
        if (text.waitForFinished(20000) && text.exitCode() == 0) {
            EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Druckeintrag")));
        }
        QFile::remove(pdf);
        accept = false;   // cancelled: nothing is printed
        w.runCommand(QStringLiteral("menuPrint"));
        EXPECT_FALSE(QFile::exists(pdf));
        w.close();
    }
    // Checked after the window is destroyed, so files it removes on closing do not count as left
    // behind.
    EXPECT_EQ(tempFiles(), tempBefore);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(MainWindowExports, PageSetupKeepsItsChoiceForPreviewAndPrint) {
    store(path, me, 2);
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    int setups = 0;
    HFMain::ExportDialogs d;
    // Page setup finds landscape and switches to portrait; the print callback then reads the
    // orientation and cancels by returning false.
    d.pageSetup = [&](QPrinter& p) {
        ++setups;
        EXPECT_EQ(p.pageLayout().orientation(), QPageLayout::Landscape);   // the default
        p.setPageOrientation(QPageLayout::Portrait);
        return true;
    };
    QPageLayout::Orientation printed = QPageLayout::Landscape;
    d.print = [&](QPrinter& p) {
        printed = p.pageLayout().orientation();
        return false;
    };
    w.setExportDialogs(d);
    w.runCommand(QStringLiteral("tbSeite"));
    EXPECT_EQ(setups, 1);
    // Page setup does not open the browser panel the preview uses.
    EXPECT_FALSE(w.browserPanelOpen());
    w.runCommand(QStringLiteral("menuPrint"));
    // The orientation chosen in page setup is kept for the next print.
    EXPECT_EQ(printed, QPageLayout::Portrait);
}

TEST_F(MainWindowExports, AnalysisOpensATemporaryWorkbookThatIsGoneAtTheEnd) {
    auto db = store(path, me, 0);
    addEntry(*db, me, at(3, 4, 8), at(3, 4, 16), tricky);
    // Declared outside the window's block, so the handler stays registered until after the window
    // is destroyed.
    DesktopOpener desktop;
    useOwnTempFolder();
    const QStringList tempBefore = tempFiles();
    {
        HFMain w;
        ASSERT_TRUE(w.Startup({}));
        // Run twice: each run must open its own temporary workbook, not reuse the first.
        w.runCommand(QStringLiteral("menuExportToExcel"));
        w.runCommand(QStringLiteral("menuExportToExcel"));
        ASSERT_EQ(desktop.opened.size(), 2);
        EXPECT_NE(desktop.opened[0], desktop.opened[1]);
        for (const QString& f : desktop.opened) {
            EXPECT_TRUE(f.endsWith(QLatin1String(".xlsx")));
            EXPECT_TRUE(QFile::exists(f));
        }
        // The same workbook as the file export.
        const QString reference = dir.filePath(QStringLiteral("ref.xlsx"));
        ASSERT_TRUE(exports::clsExcelExport().ExportMonthTo(reference, marchReport(w)));
        EXPECT_EQ(content(desktop.opened[0]), content(reference));
        w.close();
    }
    // Once the window is destroyed, both temporary workbooks must be gone and the temp folder back
    // to its earlier contents.
    for (const QString& f : desktop.opened)
        EXPECT_FALSE(QFile::exists(f));
    EXPECT_EQ(tempFiles(), tempBefore);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(MainWindowExports, ProfileGoesOutToAFileAndAnnasDataComeInAsMine) {
    auto db = store(path, me, 2);
    addEntry(*db, me, at(3, 4, 8), at(3, 4, 16), QStringLiteral("Meins"));
    // A second store with Anna, carried into a plain file as a colleague would.
    const QString annasFile = dir.filePath(QStringLiteral("Anna.mdb"));
    {
        // A separate store for Anna; destroyed at the end of the block after her profile has been
        // written to Anna.mdb.
        auto other = store(dir.filePath(QStringLiteral("Andere.mdb")), QStringLiteral("Anna"), 2);
        addEntry(*other, QStringLiteral("Anna"), at(3, 6, 7), at(3, 6, 15), QStringLiteral("Annas Arbeit"));
        addEntry(*other, QStringLiteral("Anna"), at(3, 7, 7), at(3, 7, 15), QStringLiteral("Annas Arbeit"));
        ASSERT_TRUE(exports::ExportProfile(*other, annasFile, QStringLiteral("Anna")));
    }
    HFMain w;
    ASSERT_TRUE(w.Startup({}));

    const QString mine = dir.filePath(QStringLiteral("Ich.mdb"));
    answerFiles(w, mine);
    // tbDB exports through the same save dialog as menuExportToAccess and writes only the
    // logged-in user's profile.
    w.runCommand(QStringLiteral("tbDB"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].name, QStringLiteral("objExportAccessDialog"));
    EXPECT_EQ(exports::ProfilesIn(mine), QStringList{me});
    EXPECT_TRUE(ui.messages.isEmpty());
    // Not into the open database itself.
    answerFiles(w, path);
    w.runCommand(QStringLiteral("menuExportToAccess"));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].prompt, hfMainMessage(22));
    ui.messages.clear();

    QStringList offered;
    HFMain::ExportDialogs d;
    // The chooseFile lambda below captures answer by reference, so the loop further down changes
    // what the dialog returns without installing new dialogs.
    QString answer = annasFile;
    d.chooseFile = [&](const QString& name, const QString&, const QString&, bool save) {
        EXPECT_EQ(name, QStringLiteral("objImportAccessDialog"));
        EXPECT_FALSE(save);
        return answer;
    };
    // The profile chooser receives the profiles in the file and the logged-in user, and picks
    // Anna.
    d.chooseProfile = [&](const QStringList& profiles, const QString& current) -> std::optional<QString> {
        offered = profiles;
        EXPECT_EQ(current, me);
        return QStringLiteral("Anna");
    };
    w.setExportDialogs(d);
    w.runCommand(QStringLiteral("menuImportFromAccess"));
    EXPECT_EQ(offered, QStringList{QStringLiteral("Anna")});
    EXPECT_TRUE(ui.messages.isEmpty());
    const QString html = exports::clsHTMLExport().Build(marchReport(w));
    // After the import the window's March shows Anna's two entries in place of the user's own, in
    // the report as well as in the work list cells.
    EXPECT_EQ(html.count(QStringLiteral("Annas Arbeit")), 2);
    EXPECT_FALSE(html.contains(QStringLiteral("Meins")));
    int annaRows = 0;
    for (int r = 0; r < w.workListModel()->rowCount(); ++r)
        for (int c = 0; c < w.workListModel()->columnCount(); ++c)
            annaRows += w.workListModel()->index(r, c).data().toString() == QLatin1String("Annas Arbeit");
    EXPECT_EQ(annaRows, 2);

    // The open database itself, and a file without profiles: a message, nothing changes.
    struct Case {
        QString file;
        int message;
    };
    const QString empty = dir.filePath(QStringLiteral("Leer.mdb"));
    { clsDatabase plain; plain.SetDatabasePathInSecure(empty); }
    // Message 22 for the open database and 141 for a file without profiles; in neither case is a
    // profile offered.
    for (const Case& c : {Case{path, 22}, Case{empty, 141}}) {
        answer = c.file;
        offered.clear();
        w.runCommand(QStringLiteral("menuImportFromAccess"));
        EXPECT_TRUE(offered.isEmpty());
        ASSERT_EQ(ui.messages.size(), 1) << c.message;
        EXPECT_EQ(ui.messages[0].prompt, hfMainMessage(c.message));
        EXPECT_FALSE(hfMainMessage(c.message).isEmpty());
        ui.messages.clear();
    }
}

TEST_F(MainWindowExports, FailedImportSaysSoAndKeepsMyData) {
    auto db = store(path, me, 2);
    addEntry(*db, me, at(3, 4, 8), at(3, 4, 16), QStringLiteral("Meins"));
    const QString annasFile = dir.filePath(QStringLiteral("Anna.mdb"));
    {
        auto other = store(dir.filePath(QStringLiteral("Andere.mdb")), QStringLiteral("Anna"), 2);
        addEntry(*other, QStringLiteral("Anna"), at(3, 6, 7), at(3, 6, 15), QStringLiteral("Annas Arbeit"));
        ASSERT_TRUE(exports::ExportProfile(*other, annasFile, QStringLiteral("Anna")));
    }
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    HFMain::ExportDialogs d;
    d.chooseFile = [&](const QString&, const QString&, const QString&, bool) { return annasFile; };
    // The file goes away while the dialog is open.
    d.chooseProfile = [&](const QStringList&, const QString&) -> std::optional<QString> {
        // Removing the file inside the chooser makes it vanish between choosing the profile and
        // reading it.
        EXPECT_TRUE(QFile::remove(annasFile));
        return QStringLiteral("Anna");
    };
    w.setExportDialogs(d);
    w.runCommand(QStringLiteral("menuImportFromAccess"));
    ASSERT_EQ(ui.messages.size(), 1);
    // Message 23, and why: the file is no longer there to be read.
    clsLocalize reasons;
    reasons.Init(ProgramName(), QStringLiteral("ProfileImport"));
    // The message is number 23, a blank line, then reason 1 of the ProfileImport section.
    EXPECT_EQ(ui.messages[0].prompt, hfMainMessage(23) + QStringLiteral("\n\n") + reasons.getRegisteredString(1));
    const QString html = exports::clsHTMLExport().Build(marchReport(w));
    // The user's own entry is still there and nothing of Anna's came in.
    EXPECT_TRUE(html.contains(QStringLiteral("Meins")));
    EXPECT_FALSE(html.contains(QStringLiteral("Annas Arbeit")));
}

// A save dialog's answer that is a link is refused with a message; what it leads to stays.
TEST_F(MainWindowExports, ALinkAsTargetIsRefused) {
    store(path, me, 3);
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    // own.txt holds "mine"; plant.out is a symbolic link to it, given as every save dialog's
    // answer.
    const QString victim = dir.filePath(QStringLiteral("own.txt"));
    {
        QFile v(victim);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly) && v.write("mine") == 4);
    }
    const QString link = dir.filePath(QStringLiteral("plant.out"));
    ASSERT_TRUE(QFile::link(victim, link));
    answerFiles(w, link);
    for (const char* c : {"menuExportToHTML", "menuExportToCSV", "menuExportToXLSFile", "menuExportToAccess"}) {
        SCOPED_TRACE(c);
        w.runCommand(QString::fromLatin1(c));
        ASSERT_EQ(ui.messages.size(), 1);
        // Only the part of message 142 before its first '%' placeholder is compared, since the
        // rest is filled with the link's path.
        EXPECT_TRUE(ui.messages[0].prompt.startsWith(hfMainMessage(142).left(hfMainMessage(142).indexOf(QLatin1Char('%')))));
        EXPECT_TRUE(ui.messages[0].prompt.contains(link));
        ui.messages.clear();
        // After each refused command the linked file still holds "mine" and the link is still a
        // link.
        QFile v(victim);
        ASSERT_TRUE(v.open(QIODevice::ReadOnly));
        EXPECT_EQ(v.readAll(), QByteArray("mine"));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
}

// A file whose entries no entry command would store is refused whole, naming why.
TEST_F(MainWindowExports, ACraftedImportIsRefusedWithItsReason) {
    auto db = store(path, me, 2);
    addEntry(*db, me, at(3, 4, 8), at(3, 4, 16), QStringLiteral("Meins"));
    const QString crafted = dir.filePath(QStringLiteral("Anna.mdb"));
    {
        clsDatabase plain;
        plain.SetDatabasePathInSecure(crafted);
        // Written with plain SQL: rules for Anna and two entries on 6 March, 08:00–12:00 and
        // 10:00–14:00, which overlap by two hours.
        for (const char* sql : {"INSERT INTO Regeln (Anwender, Wochenstunden, Wochentage) VALUES ('Anna', 40, 5)",
                                "INSERT INTO Status (Anwender, Angemeldet, Abgemeldet) VALUES ('Anna', '2024-03-06 08:00:00', '2024-03-06 12:00:00')",
                                "INSERT INTO Status (Anwender, Angemeldet, Abgemeldet) VALUES ('Anna', '2024-03-06 10:00:00', '2024-03-06 14:00:00')"})
            ASSERT_TRUE(plain.ExecSQL(QString::fromLatin1(sql)));
    }
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    HFMain::ExportDialogs d;
    d.chooseFile = [&](const QString&, const QString&, const QString&, bool) { return crafted; };
    d.chooseProfile = [&](const QStringList&, const QString&) -> std::optional<QString> { return QStringLiteral("Anna"); };
    w.setExportDialogs(d);
    w.runCommand(QStringLiteral("menuImportFromAccess"));
    ASSERT_EQ(ui.messages.size(), 1);
    // Message 23 with reason 10 of ProfileImport, and the user's own data untouched.
    EXPECT_TRUE(ui.messages[0].prompt.startsWith(hfMainMessage(23)));
    clsLocalize reasons;
    reasons.Init(ProgramName(), QStringLiteral("ProfileImport"));
    EXPECT_FALSE(reasons.getRegisteredString(10).isEmpty());
    EXPECT_TRUE(ui.messages[0].prompt.contains(reasons.getRegisteredString(10))) << ui.messages[0].prompt.toStdString();
    const QString html = exports::clsHTMLExport().Build(marchReport(w));
    EXPECT_TRUE(html.contains(QStringLiteral("Meins")));
}

TEST_F(MainWindowExports, EveryTextOfTheseCommandsIsInBothLanguages) {
    for (int language : {7, 9}) {
        clsLocalize l;
        l.Init(ProgramName(), QStringLiteral("HFMain"));
        // SetLanguage after Init selects the language for getRegisteredString; each listed number
        // must have text in both.
        l.SetLanguage(language);
        for (int n : {21, 22, 23, 44, 45, 46, 47, 48, 50, 51, 52, 53, 54, 140, 141, 142})
            EXPECT_FALSE(l.getRegisteredString(n).isEmpty()) << language << " " << n;
        // The dialogs' filters name the extension written.
        EXPECT_TRUE(l.getRegisteredString(50).contains(QStringLiteral("*.xlsx")));
        EXPECT_TRUE(l.getRegisteredString(51).contains(QStringLiteral("*.csv")));
        EXPECT_TRUE(l.getRegisteredString(52).contains(QStringLiteral("*.html")));
    }
}

TEST_F(MainWindowExports, NoExchangeOnAServerStore) {
    // Needs a configured ODBC connect string for a server store; without one the case is skipped.
    if (test::OdbcConnectString().isEmpty())
        GTEST_SKIP() << "no PostgreSQL test server";
    test::ScratchLocation server(test::Backend::PostgreSQL);
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    path = server.location();
    qputenv("HORAFLUX_DB", path.toLocal8Bit());
    store(path, me, 3);
    HFMain w;
    ASSERT_TRUE(w.Startup({}));
    answerFiles(w, dir.filePath(QStringLiteral("x.mdb")));
    w.runCommand(QStringLiteral("menuExportToAccess"));
    w.runCommand(QStringLiteral("tbDB"));
    w.runCommand(QStringLiteral("menuImportFromAccess"));
    // On a server store the three exchange commands ask nothing and write no file.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.mdb"))));
    // The month still leaves as a file.
    answerFiles(w, dir.filePath(QStringLiteral("x.csv")));
    // The CSV export still asks for a file and writes it.
    w.runCommand(QStringLiteral("menuExportToCSV"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("x.csv"))));
}

} // namespace

#include "MainWindowExportsTest.moc"
