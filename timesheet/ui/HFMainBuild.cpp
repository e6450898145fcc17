// SPDX-License-Identifier: GPL-3.0-or-later
#include "HFMain.h"

#include "frmPopup.h"
#include "accounting/SummarySource.h"
#include "accounting/clsCurUser.h"
#include "accounting/modAccounting.h"
#include "accounting/clsSummary.h"
#include "holidays/modHolidays.h"
#include "services/SecretStore.h"
#include "services/Clock.h"
#include "services/Crypt.h"
#include "services/Identity.h"
#include "services/SettingKeys.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "services/modTemp.h"
#include "services/ui/clsWindowState.h"
#include "services/ui/frmAbout.h"
#include "exports/ui/ReportPrinting.h"
#include "store/EntryRules.h"
#include "store/clsDatabase.h"
#include "timesheet/options/OptionCommands.h"
#include "timesheet/options/frmPrgOptionen.h"
#include "timesheet/options/frmProfil.h"
#include "timesheet/projects/ProjectListDialog.h"
#include "timesheet/analysis/AnalysisPanels.h"
#include "timesheet/analysis/FilterAnalysis.h"
#include "timesheet/analysis/Statistic.h"
#include "timesheet/analysis/WorkTimeView.h"
#include "timesheet/analysis/frmEditReport.h"
#include "timesheet/entries/EntryCommands.h"
#include "timesheet/app/MonthClosing.h"
#include "timesheet/worklist/WorkListModel.h"
#include "wizard/clsDBAssistent.h"
#include "worktime/WorkTimeText.h"


#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace hf::timesheet {

// ---- building the window -----------------------------------------------------------------

void HFMain::buildWindow() {
    resize(1060, 680);   // room for the six analysis tabs beside the project list
    // The developer build leaves the size free, for the trace window beside it.
    if constexpr (!kTraceFull)
        setMinimumSize(756, 300);
    buildMenus();
    buildToolbar();

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(4, 4, 4, 0);

    // buildProfileLine must run before the two analysis builders, because both take their bold
    // font from m_lblProfil's font.
    buildProfileLine(central, outer);
    buildListAndBrowser(central, outer);

    // Calendar and analysis, or the filter's analysis in their place.
    auto* bottom = new QHBoxLayout;
    // buildAnalysis creates m_calendar and m_tabs, and the AnalysisPanels below needs both, so the
    // panels can only be made once the bottom row is built.
    buildAnalysis(central, bottom);
    buildFilterAnalysis(central, bottom);
    outer->addLayout(bottom);
    setCentralWidget(central);
    // The panels get the tab widget and a host of callbacks: the calendar's selected day, a
    // rescan, a reset of the work list, the session and the month lock. Each lambda captures this
    // and reads the members when it is called. m_panels owns the panels, so they go with the
    // window.
    m_panels = std::make_unique<AnalysisPanels>(
        m_tabs, AnalysisHost{[this] { return m_calendar->selectedDate(); },
                             [this] {
                                 // The month's list is rebuilt first and then the day is scanned
                                 // again. ReScanDay(false) uses its default invalid day, so it
                                 // works on the calendar's selected day without selecting it.
                                 ReScan();
                                 ReScanDay(false);
                             },
                             [this] { ResetWorkList(); },
                             [this]() -> const TimeSheetSession& { return m_session; },
                             [this] { return monthLockedForMe(); }});

    // A permanent status-bar widget sits at the right and is not covered by temporary status
    // messages. The month-closed label starts hidden.
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("objStatusBar"));
    m_lblMonthClosed = new QLabel(status);
    m_lblMonthClosed->setObjectName(QStringLiteral("lblMonthClosed"));
    m_lblMonthClosed->hide();
    status->addPermanentWidget(m_lblMonthClosed);
    setStatusBar(status);
}


void HFMain::buildProfileLine(QWidget* central, QVBoxLayout* outer) {
    auto* profileLine = new QHBoxLayout;
    // The label's text is only a placeholder at build time; SetProfilLabel is the method meant to
    // fill in the profile.
    m_lblProfil = new QLabel(QStringLiteral("Aktuelles Profil:"), central);
    m_lblProfil->setObjectName(QStringLiteral("lblProfil"));
    m_lblProfil->setTextFormat(Qt::PlainText);   // a filter's title is shown as typed
    QFont bold = m_lblProfil->font();
    bold.setBold(true);
    m_lblProfil->setFont(bold);
    m_lblProfil->setFrameShape(QFrame::Box);
    // A label paints its background role only when it auto-fills its background. Without this
    // call, the tooltip colours set below would show in the text only.
    m_lblProfil->setAutoFillBackground(true);
    m_lblProfil->setBackgroundRole(QPalette::ToolTipBase);
    m_lblProfil->setForegroundRole(QPalette::ToolTipText);
    // The filter label starts hidden. The installed event filter sends its events to
    // HFMain::eventFilter, and the pointing cursor marks it as clickable.
    m_lblFilter = new QLabel(QStringLiteral("Filter"), central);
    m_lblFilter->setObjectName(QStringLiteral("lblFilter"));
    m_lblFilter->setFont(bold);
    m_lblFilter->setAlignment(Qt::AlignCenter);
    m_lblFilter->setFrameShape(QFrame::Box);
    m_lblFilter->setCursor(Qt::PointingHandCursor);
    m_lblFilter->installEventFilter(this);
    m_lblFilter->hide();
    // Stretch 1 gives the profile label all spare width; the filter label keeps its natural size
    // at the right.
    profileLine->addWidget(m_lblProfil, 1);
    profileLine->addWidget(m_lblFilter);
    outer->addLayout(profileLine);
}

void HFMain::buildListAndBrowser(QWidget* central, QVBoxLayout* outer) {
    m_stack = new QStackedWidget(central);
    // The chain is WorkListModel, then the sort proxy, then the view. Every index the view reports
    // is a proxy index, which is why rowOf takes a proxy index and not a model row.
    m_model = new WorkListModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // Locale-aware sorting compares the shown texts by the user's locale, so letters with umlauts
    // sort with their base letters and not after z.
    m_proxy->setSortLocaleAware(true);
    m_list = new QTableView(m_stack);
    m_list->setObjectName(QStringLiteral("objWorkList"));
    m_list->setModel(m_proxy);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSortingEnabled(true);
    // The list opens sorted ascending on its first column; clicking a header re-sorts through the
    // proxy.
    m_list->sortByColumn(0, Qt::AscendingOrder);
    m_list->verticalHeader()->hide();
    // Word wrap is off, so each row is sized for one line: the font's height plus 6 pixels.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    // With a custom policy, a right click emits customContextMenuRequested with the position in
    // viewport coordinates, and onContextMenu builds the popup from it.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse tracking sends move events to the viewport even when no button is pressed. The event
    // filter installed next therefore sees every pointer position, not only drags.
    m_list->viewport()->setMouseTracking(true);
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QTableView::clicked, this, &HFMain::onRowClicked);
    // setModel replaces the view's selection model, so this connection has to come after
    // m_list->setModel. Connecting earlier would watch a selection model the view no longer uses.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &HFMain::updateCommands);
    connect(m_list, &QTableView::customContextMenuRequested, this, &HFMain::onContextMenu);
    // The list is the stack's first page and the browser page its second; the close button on the
    // browser page runs HideBrowserPanel.
    m_stack->addWidget(m_list);

    auto* browserPage = new QWidget(m_stack);
    auto* browserLayout = new QVBoxLayout(browserPage);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    // The ampersand makes S the button's keyboard mnemonic.
    m_cmdCloseBrowser = new QPushButton(QStringLiteral("&Schliessen"), browserPage);
    m_cmdCloseBrowser->setObjectName(QStringLiteral("cmdCloseBrowser"));
    connect(m_cmdCloseBrowser, &QPushButton::clicked, this, &HFMain::HideBrowserPanel);
    m_browser = new QTextBrowser(browserPage);
    m_browser->setObjectName(QStringLiteral("objBrowser"));
    // The stretch pushes the close button to the right edge above the browser.
    auto* closeLine = new QHBoxLayout;
    closeLine->addStretch(1);
    closeLine->addWidget(m_cmdCloseBrowser);
    browserLayout->addLayout(closeLine);
    browserLayout->addWidget(m_browser, 1);
    m_stack->addWidget(browserPage);
    outer->addWidget(m_stack, 1);
}

void HFMain::buildAnalysis(QWidget* central, QHBoxLayout* bottom) {
    // This reads the bold font that buildProfileLine set on m_lblProfil, so it depends on that
    // builder having run first.
    const QFont bold = m_lblProfil->font();
    m_calendar = new QCalendarWidget(central);
    m_calendar->setObjectName(QStringLiteral("frmCalendar"));
    m_calendar->setToolTip(QStringLiteral("Datumsanzeige"));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    // A fixed size policy holds the calendar at its size hint, so the analysis box beside it gets
    // all of the row's extra width.
    m_calendar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fitCalendarHeader();
    // Days before January 1 of kFirstYear and after December 31 of kLastYear cannot be selected or
    // paged to.
    m_calendar->setDateRange(QDate(entryrules::kFirstYear, 1, 1), QDate(entryrules::kLastYear, 12, 31));
    // onCalendar runs on every change of the selected day, including the changes made by the page
    // handler below.
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &HFMain::onCalendar);
    // The arrows and the month and year pickers turn the page only; the list and its
    // figures follow the selected day, so the page takes the selection along.
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        const QDate selected = m_calendar->selectedDate();
        // If the selected day already lies on the new page, nothing needs to move. This also ends
        // the loop when the page change itself came from a new selection.
        if (selected.year() == year && selected.month() == month)
            return;
        const QDate first(year, month, 1);
        // The day of the month is kept and clamped to the new month's length. Example: March 31 is
        // selected and the page turns to February 2023. Then first is February 1, daysInMonth is
        // 28, min(31, 28) is 28, and addDays(27) gives February 28.
        m_calendar->setSelectedDate(first.addDays(std::min(selected.day(), first.daysInMonth()) - 1));
    });
    bottom->addWidget(m_calendar, 0, Qt::AlignTop);

    // Only the group box title is bold. Its children inherit the box's font, so the tab widget's
    // font is reset to plain just below.
    m_frmAnalyse = new QGroupBox(QStringLiteral("Arbeitszeit - Analyse"), central);
    m_frmAnalyse->setObjectName(QStringLiteral("frmAnalyse"));
    m_frmAnalyse->setFont(bold);
    auto* analyse = new QHBoxLayout(m_frmAnalyse);
    m_tabs = new QTabWidget(m_frmAnalyse);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    QFont plain = m_tabs->font();
    plain.setBold(false);
    m_tabs->setFont(plain);
    // Work time, overtime, vacation, sickness, rules, working-time law; the panels of all but
    // the first and the fourth come with the analysis and are placed on their pages there.
    for (const char* t : {"Arbeitszeit", "Überstunden", "Urlaub", "Krankheit", "Regeln", "Gesetz"})
        m_tabs->addTab(new QWidget(m_tabs), QString::fromUtf8(t));
    // With scroll buttons off, all six tabs must fit side by side, which is what the window's
    // starting width allows for.
    m_tabs->setUsesScrollButtons(false);
    // The stretches 3 here and 2 for the project list split the box's width three to two between
    // tabs and projects.
    analyse->addWidget(m_tabs, 3);

    // A page of two figures, each with its label and unit.
    auto figures = [&](int tab, const char* unitName, const char* unit,
                       std::initializer_list<std::tuple<const char*, const char*, QLabel**, QLineEdit**>> rows) {
        // For one tab page, this builds a grid of rows: a wrapped label in the stretching column
        // 0, a read-only right-aligned value in column 1 and a unit in column 2. Each new label
        // and value is written back through the member pointers it was given.
        auto* grid = new QGridLayout(m_tabs->widget(tab));
        grid->setContentsMargins(6, 6, 6, 6);
        grid->setColumnStretch(0, 1);
        int row = 0;
        for (const auto& [labelName, valueName, label, value] : rows) {
            *label = new QLabel(m_tabs->widget(tab));
            (*label)->setObjectName(QString::fromLatin1(labelName));
            (*label)->setWordWrap(true);
            *value = new QLineEdit(m_tabs->widget(tab));
            (*value)->setObjectName(QString::fromLatin1(valueName));
            (*value)->setReadOnly(true);
            (*value)->setAlignment(Qt::AlignRight);
            (*value)->setFixedWidth((*value)->fontMetrics().horizontalAdvance(QStringLiteral("00000,00")) + 12);
            // Unit labels are named from unitName and the row counted from 1, for example lblStd_1
            // and lblStd_2.
            auto* unitLabel = new QLabel(QString::fromUtf8(unit), m_tabs->widget(tab));
            unitLabel->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(unitName)).arg(row + 1));
            grid->addWidget(*label, row, 0);
            grid->addWidget(*value, row, 1);
            grid->addWidget(unitLabel, row, 2);
            ++row;
        }
        // A stretching empty row after the last figure keeps the figures at the top of the page.
        grid->setRowStretch(row, 1);
    };
    // Page 0 (work time) gets two hour figures. Page 3 (sickness) gets two day figures, year
    // first, so lblTage_1 belongs to the year and lblTage_2 to the month.
    figures(0, "lblStd", "Std.",
            {{"lblWorkAt", "objWorkDay", &m_lblWorkAt, &m_objWorkDay},
             {"lblWorkUntilNow", "objWorkUntilNow", &m_lblWorkUntilNow, &m_objWorkUntilNow}});
    figures(3, "lblTage", "Tage",
            {{"lblSickinYear", "objSickinYear", &m_lblSickinYear, &m_objSickinYear},
             {"lblSickinMonth", "objSickinMonth", &m_lblSickinMonth, &m_objSickinMonth}});

    auto* projects = new QVBoxLayout;
    auto* lblProjects = new QLabel(QStringLiteral("Analyse nach Projekten"), m_frmAnalyse);
    lblProjects->setObjectName(QStringLiteral("lblProjectWork"));
    projects->addWidget(lblProjects);
    m_objProjectWork = new QTreeWidget(m_frmAnalyse);
    m_objProjectWork->setObjectName(QStringLiteral("objProjectWork"));
    m_objProjectWork->setFont(plain);
    m_objProjectWork->setRootIsDecorated(false);
    // The three columns are project, work time and share of the total; sorting by the first column
    // keeps projects in name order.
    m_objProjectWork->setColumnCount(3);
    m_objProjectWork->setHeaderLabels({QStringLiteral("Projekt"), QStringLiteral("Arbeitszeit"), QStringLiteral("Verteilung")});
    m_objProjectWork->setSortingEnabled(true);
    m_objProjectWork->sortByColumn(0, Qt::AscendingOrder);
    projects->addWidget(m_objProjectWork, 1);
    analyse->addLayout(projects, 2);
    // The project list keeps room for at least six text lines.
    m_objProjectWork->setMinimumHeight(m_objProjectWork->fontMetrics().height() * 6);
    m_frmAnalyse->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The box's height is capped at the calendar's preferred height plus 120 pixels. Extra window
    // height therefore goes to the work list stack, added with stretch 1.
    m_frmAnalyse->setMaximumHeight(m_calendar->sizeHint().height() + 120);
    bottom->addWidget(m_frmAnalyse, 1);
}

// The filter's analysis shares the bottom row with the normal analysis box, with the same stretch.
// It starts hidden, and its seven columns hold the project and six time figures.
void HFMain::buildFilterAnalysis(QWidget* central, QHBoxLayout* bottom) {
    const QFont bold = m_lblProfil->font();
    QFont plain = bold;
    plain.setBold(false);
    m_frmFilterAnalyse = new QGroupBox(QStringLiteral("Analysefilter"), central);
    m_frmFilterAnalyse->setObjectName(QStringLiteral("frmFilterAnalyse"));
    m_frmFilterAnalyse->setFont(bold);
    auto* filterLayout = new QVBoxLayout(m_frmFilterAnalyse);
    m_objFilterAnalyse = new QTreeWidget(m_frmFilterAnalyse);
    m_objFilterAnalyse->setObjectName(QStringLiteral("objFilterAnalyse"));
    m_objFilterAnalyse->setFont(plain);
    m_objFilterAnalyse->setRootIsDecorated(false);
    m_objFilterAnalyse->setHeaderLabels({QStringLiteral("Projekt"), QStringLiteral("Arbeitszeit"), QStringLiteral("Pause"),
                                         QStringLiteral("Krankheit"), QStringLiteral("Urlaub"), QStringLiteral("Fahrtzeit"),
                                         QStringLiteral("Abgefeierte Ü-Std.")});
    // Each figure stays beside its caption instead of at the far edge of a stretched column.
    m_objFilterAnalyse->header()->setStretchLastSection(false);
    filterLayout->addWidget(m_objFilterAnalyse);
    // The box stays hidden while no filter is active, which is the state at start-up.
    m_frmFilterAnalyse->hide();
    bottom->addWidget(m_frmFilterAnalyse, 1);
}

void HFMain::buildMenus() {
    QMenuBar* bar = menuBar();
    // Each top menu gets an object name and is collected in m_topMenus. Every item is made through
    // makeAction with the name that action(), runCommand and the command table use.
    auto menu = [&](const char* name, const char* title) {
        QMenu* m = bar->addMenu(QString::fromUtf8(title));
        m->setObjectName(QString::fromLatin1(name));
        m_topMenus << m;
        return m;
    };
    // A separator can be given an object name so it can be found by that name like a command.
    auto sep = [](QMenu* m, const char* name = nullptr) {
        QAction* s = m->addSeparator();
        if (name)
            s->setObjectName(QString::fromLatin1(name));
    };
    QMenu* file = menu("menuDatei", "&Datei");
    file->addAction(makeAction(QStringLiteral("menuChoose"), "&Datenbank wechseln ..."));
    file->addAction(makeAction(QStringLiteral("menuSettings"), "&Datenbank Einrichtungs-Assistent ..."));
    sep(file);
    file->addAction(makeAction(QStringLiteral("menuPrint"), "D&rucken ..."));
    file->addAction(makeAction(QStringLiteral("menuPrintPreview"), "Druck&vorschau ..."));
    file->addAction(makeAction(QStringLiteral("menuPageSetup"), "&Seite einrichten ..."));
    sep(file);
    file->addAction(makeAction(QStringLiteral("menuExportToExcel"), "Analysiere Zeitkarte mit der Tabellenkalkulation"));
    sep(file);
    m_menuExport = file->addMenu(QStringLiteral("Export"));
    m_menuExport->setObjectName(QStringLiteral("menuExport"));
    m_menuExport->addAction(makeAction(QStringLiteral("menuExportToHTML"), "Exportiere ins HTML Format..."));
    m_menuExport->addAction(makeAction(QStringLiteral("menuExportToCSV"), "Exportiere ins CSV Format ..."));
    m_menuExport->addAction(makeAction(QStringLiteral("menuExportToXLSFile"), "Exportiere ins XLS Format ..."));
    sep(m_menuExport, "menuLine9");
    m_menuExport->addAction(makeAction(QStringLiteral("menuExportToAccess"), "Exportiere in eine ungesicherte Datenbankdatei..."));
    m_menuImport = file->addMenu(QStringLiteral("Import"));
    m_menuImport->setObjectName(QStringLiteral("menuImport"));
    m_menuImport->addAction(makeAction(QStringLiteral("menuImportFromAccess"), "Importiere aus einer ungesicherten Datenbankdatei..."));
    sep(file);
    file->addAction(makeAction(QStringLiteral("menuBeenden"), "&Beenden"));

    QMenu* edit = menu("menuBearbeiten", "&Bearbeiten");
    edit->addAction(makeAction(QStringLiteral("menuNew"), "&Neuer Eintrag erstellen ..."));
    edit->addAction(makeAction(QStringLiteral("menuSerie"), "Neue Eintrags&serie erstellen ..."));
    edit->addAction(makeAction(QStringLiteral("menuModify"), "&Eintrag bearbeiten ..."));
    // The history command is made with empty design text.
    edit->addAction(makeAction(QStringLiteral("menuHistory"), ""));
    sep(edit);
    edit->addAction(makeAction(QStringLiteral("menuDelete"), "Eintrag &löschen"));
    // The named separator comes right before the two month commands, closing and reopening, which
    // are administrators' commands.
    sep(edit, "menuLineMonth");
    edit->addAction(makeAction(QStringLiteral("menuCloseMonth"), "Monat abschließen"));
    edit->addAction(makeAction(QStringLiteral("menuReopenMonth"), "Monat wieder öffnen"));

    QMenu* view = menu("menuAnzeige", "&Anzeige");
    QAction* holidays = makeAction(QStringLiteral("menuViewHolidays"), "&Feiertage anzeigen");
    // Both view commands are checkable, so each trigger flips their checked state.
    holidays->setCheckable(true);
    QAction* weekends = makeAction(QStringLiteral("menuViewWeekends"), "&Wochenenden anzeigen");
    weekends->setCheckable(true);
    view->addAction(holidays);
    view->addAction(weekends);
    sep(view, "menuLine5");
    view->addAction(makeAction(QStringLiteral("menuFilter"), "Filter &aktivieren ..."));
    QAction* removeFilter = makeAction(QStringLiteral("menuFilterRemove"), "Filter &entfernen");
    // Removing a filter starts disabled because no filter is active when the window is built.
    removeFilter->setEnabled(false);
    view->addAction(removeFilter);
    sep(view, "menuLine21");
    view->addAction(makeAction(QStringLiteral("menuChangeUser"), "Profil &wechseln ..."));

    QMenu* addOn = menu("menuAddOn", "Add&On");
    addOn->addAction(makeAction(QStringLiteral("menuHFProfiles"), "Horaflux Profiles (Rechteverwaltung)"));

    QMenu* options = menu("menuOptionen", "&Optionen");
    options->addAction(makeAction(QStringLiteral("menuVorgaben"), "&Vorgaben editieren ..."));
    options->addAction(makeAction(QStringLiteral("menuRegeln"), "Allgemeine &Regeln definieren ..."));
    options->addAction(makeAction(QStringLiteral("menuOptions"), "&Einstellungen ..."));
    sep(options, "menuSeperator10");
    options->addAction(makeAction(QStringLiteral("menuEditProjects"), "&Projektliste editieren ..."));

    QMenu* help = menu("menuHilfe", "?");
    help->addAction(makeAction(QStringLiteral("menuAbout"), "&Über..."));
    QAction* helpEntry = makeAction(QStringLiteral("menuHelp"), "&Hilfe...");
    // The help command exists but is hidden.
    helpEntry->setVisible(false);
    help->addAction(helpEntry);
    sep(help);
    help->addAction(makeAction(QStringLiteral("menuHomepage"), "Homepage besuchen ..."));
}

// The toolbar cannot be moved and shows icons only. The second argument to makeAction serves as
// the button's text and tip, and each icon is the current style's standard pixmap.
void HFMain::buildToolbar() {
    m_toolbar = addToolBar(QStringLiteral("Toolbar"));
    m_toolbar->setObjectName(QStringLiteral("objToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    QStyle* st = style();
    auto button = [&](const char* key, const char* tip, QStyle::StandardPixmap icon) {
        QAction* a = makeAction(QString::fromLatin1(key), tip);
        a->setIcon(st->standardIcon(icon));
        m_toolbar->addAction(a);
        return a;
    };
    // dropDown hangs a menu on a button already on the toolbar. Each entry is named dd_ plus its
    // key and runs runCommand with that key; a null key becomes a separator named tbExportLine.
    auto dropDown = [&](QAction* owner, std::initializer_list<std::pair<const char*, const char*>> entries) {
        auto* m = new QMenu(this);
        for (const auto& [key, text] : entries) {
            if (!key) {
                m->addSeparator()->setObjectName(QStringLiteral("tbExportLine"));
                continue;
            }
            auto* e = new QAction(QString::fromUtf8(text), m);
            e->setObjectName(QStringLiteral("dd_") + QString::fromLatin1(key));
            const QString k = QString::fromLatin1(key);
            connect(e, &QAction::triggered, this, [this, k] { runCommand(k); });
            m->addAction(e);
        }
        owner->setMenu(m);
        // widgetForAction finds the button only because the action was added to the toolbar first.
        // In MenuButtonPopup mode, a click on the button runs its own action and the arrow opens
        // the menu. If no tool button is found, the popup mode is left as it was.
        if (auto* tb = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(owner)))
            tb->setPopupMode(QToolButton::MenuButtonPopup);
    };
    button("tbDrucken", "Drucken ...", QStyle::SP_FileDialogDetailedView);
    button("tbSeite", "Seite einrichten ...", QStyle::SP_FileDialogListView);
    button("tbSeitenansicht", "Druckvorschau ...", QStyle::SP_FileDialogContentsView);
    // This separator is given the object name DD.
    m_toolbar->addSeparator()->setObjectName(QStringLiteral("DD"));
    QAction* exp = button("tbExport", "Export", QStyle::SP_DialogSaveButton);
    dropDown(exp, {{"tbHTML", "Exportiere ins HTML Format ..."},
                   {"tbCSV", "Exportiere ins CSV Format ..."},
                   {"tbXLS", "Exportiere in XLS Format ..."},
                   {nullptr, nullptr},
                   {"tbDB", "Exportiere in eine ungesicherte Datenbankdatei ..."}});
    button("tbFilter", "Filter aktivieren", QStyle::SP_FileDialogInfoView);
    m_toolbar->addSeparator();
    button("tbNeuerEintrag", "Neuer Eintrag erstellen ...", QStyle::SP_FileIcon);
    button("tbEintragBearbeiten", "Eintrag bearbeiten ...", QStyle::SP_FileDialogStart);
    button("tbEintragLoeschen", "Eintrag löschen ...", QStyle::SP_TrashIcon);
    m_toolbar->addSeparator();
    QAction* opt = button("tbOptions", "Optionen", QStyle::SP_ComputerIcon);
    // The options drop-down has no separator entries, so its four entries each run their key
    // through runCommand.
    dropDown(opt, {{"tbVorgaben", "Vorgaben editieren ..."},
                   {"tbRegeln", "Allgemeine Regeln definieren ..."},
                   {"tbOptionsEntry", "Einstellungen ..."},
                   {"tbDBAssistent", "Datenbank Einrichtungs-Assistent ..."}});
    button("tbProfiles", "Profil wechseln ...", QStyle::SP_DirHomeIcon);
    button("tbEditProject", "Projektliste editieren ...", QStyle::SP_FileDialogNewFolder);
}


} // namespace hf::timesheet
