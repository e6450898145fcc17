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
namespace {

constexpr int kRefreshMs = 30000;
const char* const kVersion = "v1.72";

QString twoDecimals(double v) { return QLocale().toString(v, 'f', 2); }

// Current location of the time database: HORAFLUX_DB for a run, else the deciphered setting.
QString DatabaseLocation() {
    const QString forced = qEnvironmentVariable("HORAFLUX_DB");
    if (!forced.isEmpty())
        return forced;
    const QString stored = ReadSetting(kApplication, kSharedSection, QString::fromLatin1(Key::Datenbank));
    return DecipherLocation(stored);
}

} // namespace

HFMain::HFMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("HFMain"));
    SetMainWindow(this);
    buildWindow();
    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &HFMain::RefreshTick);
}

HFMain::~HFMain() {
    if (MainWindow() == this)
        SetMainWindow(nullptr);
}

QString HFMain::msg(int n, const char* designed) const {
    return m_loc.getRegisteredString(n, designed);
}

QString HFMain::versionText() { return QString::fromLatin1(kVersion); }

QAction* HFMain::action(const QString& name) const { return findChild<QAction*>(name); }

QAction* HFMain::makeAction(const QString& name, const char* designText) {
    auto* a = new QAction(QString::fromUtf8(designText), this);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
    return a;
}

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

    buildProfileLine(central, outer);
    buildListAndBrowser(central, outer);

    // Calendar and analysis, or the filter's analysis in their place.
    auto* bottom = new QHBoxLayout;
    buildAnalysis(central, bottom);
    buildFilterAnalysis(central, bottom);
    outer->addLayout(bottom);
    setCentralWidget(central);
    m_panels = std::make_unique<AnalysisPanels>(
        m_tabs, AnalysisHost{[this] { return m_calendar->selectedDate(); },
                             [this] {
                                 ReScan();
                                 ReScanDay(false);
                             },
                             [this] { ResetWorkList(); },
                             [this]() -> const TimeSheetSession& { return m_session; },
                             [this] { return monthLockedForMe(); }});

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
    m_lblProfil = new QLabel(QStringLiteral("Aktuelles Profil:"), central);
    m_lblProfil->setObjectName(QStringLiteral("lblProfil"));
    m_lblProfil->setTextFormat(Qt::PlainText);   // a filter's title is shown as typed
    QFont bold = m_lblProfil->font();
    bold.setBold(true);
    m_lblProfil->setFont(bold);
    m_lblProfil->setFrameShape(QFrame::Box);
    m_lblProfil->setAutoFillBackground(true);
    m_lblProfil->setBackgroundRole(QPalette::ToolTipBase);
    m_lblProfil->setForegroundRole(QPalette::ToolTipText);
    m_lblFilter = new QLabel(QStringLiteral("Filter"), central);
    m_lblFilter->setObjectName(QStringLiteral("lblFilter"));
    m_lblFilter->setFont(bold);
    m_lblFilter->setAlignment(Qt::AlignCenter);
    m_lblFilter->setFrameShape(QFrame::Box);
    m_lblFilter->setCursor(Qt::PointingHandCursor);
    m_lblFilter->installEventFilter(this);
    m_lblFilter->hide();
    profileLine->addWidget(m_lblProfil, 1);
    profileLine->addWidget(m_lblFilter);
    outer->addLayout(profileLine);
}

void HFMain::buildListAndBrowser(QWidget* central, QVBoxLayout* outer) {
    m_stack = new QStackedWidget(central);
    m_model = new WorkListModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setSortLocaleAware(true);
    m_list = new QTableView(m_stack);
    m_list->setObjectName(QStringLiteral("objWorkList"));
    m_list->setModel(m_proxy);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(0, Qt::AscendingOrder);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->viewport()->setMouseTracking(true);
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QTableView::clicked, this, &HFMain::onRowClicked);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &HFMain::updateCommands);
    connect(m_list, &QTableView::customContextMenuRequested, this, &HFMain::onContextMenu);
    m_stack->addWidget(m_list);

    auto* browserPage = new QWidget(m_stack);
    auto* browserLayout = new QVBoxLayout(browserPage);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    m_cmdCloseBrowser = new QPushButton(QStringLiteral("&Schliessen"), browserPage);
    m_cmdCloseBrowser->setObjectName(QStringLiteral("cmdCloseBrowser"));
    connect(m_cmdCloseBrowser, &QPushButton::clicked, this, &HFMain::HideBrowserPanel);
    m_browser = new QTextBrowser(browserPage);
    m_browser->setObjectName(QStringLiteral("objBrowser"));
    auto* closeLine = new QHBoxLayout;
    closeLine->addStretch(1);
    closeLine->addWidget(m_cmdCloseBrowser);
    browserLayout->addLayout(closeLine);
    browserLayout->addWidget(m_browser, 1);
    m_stack->addWidget(browserPage);
    outer->addWidget(m_stack, 1);
}

void HFMain::buildAnalysis(QWidget* central, QHBoxLayout* bottom) {
    const QFont bold = m_lblProfil->font();
    m_calendar = new QCalendarWidget(central);
    m_calendar->setObjectName(QStringLiteral("frmCalendar"));
    m_calendar->setToolTip(QStringLiteral("Datumsanzeige"));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    m_calendar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fitCalendarHeader();
    m_calendar->setDateRange(QDate(entryrules::kFirstYear, 1, 1), QDate(entryrules::kLastYear, 12, 31));
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &HFMain::onCalendar);
    // The arrows and the month and year pickers turn the page only; the list and its
    // figures follow the selected day, so the page takes the selection along.
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        const QDate selected = m_calendar->selectedDate();
        if (selected.year() == year && selected.month() == month)
            return;
        const QDate first(year, month, 1);
        m_calendar->setSelectedDate(first.addDays(std::min(selected.day(), first.daysInMonth()) - 1));
    });
    bottom->addWidget(m_calendar, 0, Qt::AlignTop);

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
    m_tabs->setUsesScrollButtons(false);
    analyse->addWidget(m_tabs, 3);

    // A page of two figures, each with its label and unit.
    auto figures = [&](int tab, const char* unitName, const char* unit,
                       std::initializer_list<std::tuple<const char*, const char*, QLabel**, QLineEdit**>> rows) {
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
            auto* unitLabel = new QLabel(QString::fromUtf8(unit), m_tabs->widget(tab));
            unitLabel->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(unitName)).arg(row + 1));
            grid->addWidget(*label, row, 0);
            grid->addWidget(*value, row, 1);
            grid->addWidget(unitLabel, row, 2);
            ++row;
        }
        grid->setRowStretch(row, 1);
    };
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
    m_objProjectWork->setColumnCount(3);
    m_objProjectWork->setHeaderLabels({QStringLiteral("Projekt"), QStringLiteral("Arbeitszeit"), QStringLiteral("Verteilung")});
    m_objProjectWork->setSortingEnabled(true);
    m_objProjectWork->sortByColumn(0, Qt::AscendingOrder);
    projects->addWidget(m_objProjectWork, 1);
    analyse->addLayout(projects, 2);
    m_objProjectWork->setMinimumHeight(m_objProjectWork->fontMetrics().height() * 6);
    m_frmAnalyse->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_frmAnalyse->setMaximumHeight(m_calendar->sizeHint().height() + 120);
    bottom->addWidget(m_frmAnalyse, 1);
}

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
    m_frmFilterAnalyse->hide();
    bottom->addWidget(m_frmFilterAnalyse, 1);
}

void HFMain::buildMenus() {
    QMenuBar* bar = menuBar();
    auto menu = [&](const char* name, const char* title) {
        QMenu* m = bar->addMenu(QString::fromUtf8(title));
        m->setObjectName(QString::fromLatin1(name));
        m_topMenus << m;
        return m;
    };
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
    edit->addAction(makeAction(QStringLiteral("menuHistory"), ""));
    sep(edit);
    edit->addAction(makeAction(QStringLiteral("menuDelete"), "Eintrag &löschen"));
    sep(edit, "menuLineMonth");
    edit->addAction(makeAction(QStringLiteral("menuCloseMonth"), "Monat abschließen"));
    edit->addAction(makeAction(QStringLiteral("menuReopenMonth"), "Monat wieder öffnen"));

    QMenu* view = menu("menuAnzeige", "&Anzeige");
    QAction* holidays = makeAction(QStringLiteral("menuViewHolidays"), "&Feiertage anzeigen");
    holidays->setCheckable(true);
    QAction* weekends = makeAction(QStringLiteral("menuViewWeekends"), "&Wochenenden anzeigen");
    weekends->setCheckable(true);
    view->addAction(holidays);
    view->addAction(weekends);
    sep(view, "menuLine5");
    view->addAction(makeAction(QStringLiteral("menuFilter"), "Filter &aktivieren ..."));
    QAction* removeFilter = makeAction(QStringLiteral("menuFilterRemove"), "Filter &entfernen");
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
    helpEntry->setVisible(false);
    help->addAction(helpEntry);
    sep(help);
    help->addAction(makeAction(QStringLiteral("menuHomepage"), "Homepage besuchen ..."));
}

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
        if (auto* tb = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(owner)))
            tb->setPopupMode(QToolButton::MenuButtonPopup);
    };
    button("tbDrucken", "Drucken ...", QStyle::SP_FileDialogDetailedView);
    button("tbSeite", "Seite einrichten ...", QStyle::SP_FileDialogListView);
    button("tbSeitenansicht", "Druckvorschau ...", QStyle::SP_FileDialogContentsView);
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
    dropDown(opt, {{"tbVorgaben", "Vorgaben editieren ..."},
                   {"tbRegeln", "Allgemeine Regeln definieren ..."},
                   {"tbOptionsEntry", "Einstellungen ..."},
                   {"tbDBAssistent", "Datenbank Einrichtungs-Assistent ..."}});
    button("tbProfiles", "Profil wechseln ...", QStyle::SP_DirHomeIcon);
    button("tbEditProject", "Projektliste editieren ...", QStyle::SP_FileDialogNewFolder);
}

// ---- commands ----------------------------------------------------------------------------

void HFMain::wireEntryCommands() {
    auto commands = std::make_shared<EntryCommands>(static_cast<EntryCommandHost&>(*this));
    EntryCommands* c = commands.get();
    m_entryCommands = commands;
    m_entryOps.add = [c] { c->AddNewEntry(); };
    m_entryOps.serie = [c] { c->AddNewSerie(); };
    m_entryOps.modify = [c] { c->ModifyEntry(); };
    m_entryOps.remove = [c] { c->DeleteEntry(); };
    m_entryOps.doubleClick = [c] { c->DoubleClick(); };
}

void HFMain::toolbarOptions() {
    const std::shared_ptr<clsCurUser> user = m_session.profile;
    runCommand(user && user->Rechte() == 3 ? QStringLiteral("menuRegeln") : QStringLiteral("menuOptions"));
}

void HFMain::toggleView(const QString& actionName, const char* key) {
    QAction* a = action(actionName);
    SaveKey(QString::fromLatin1(key), TruthText(a->isChecked()));
    ReScan();
    ReScanDay(true);
}

void HFMain::menuHFProfiles() {
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/Profiles");
    if (!QFileInfo(program).isExecutable()) {
        ShowMessage(msg(92, "Das Programm Horaflux Profiles wurde nicht gefunden:") + QLatin1Char(' ') + program,
                    Msg::Information, QStringLiteral("Information"));
        return;
    }
    if (!QProcess::startDetached(program, {}))
        ShowMessage(msg(93, "Das Programm konnte nicht gestartet werden:") + QLatin1Char(' ') + program,
                    Msg::Information, QStringLiteral("Information"));
}

void HFMain::menuAbout() { ShowAboutDialog(this); }

void HFMain::menuHomepage() {
    if (!QDesktopServices::openUrl(QUrl(ProductHomepage())))
        ShowMessage(msg(93, "Das Programm konnte nicht gestartet werden:") + QLatin1Char(' ') + ProductHomepage(),
                    Msg::Critical, QStringLiteral("Information"));
}

void HFMain::menuChoose() {
    const std::shared_ptr<clsDatabase> current = m_session.store;
    const QString start = current ? current->GetDatabasePath() : QString();
    const QString file = QFileDialog::getOpenFileName(this, QString(), start.isEmpty() ? QStringLiteral("Horaflux.mdb") : start,
                                                      QStringLiteral("Horaflux Database (*.mdb)"));
    if (!file.isEmpty())
        SwitchDatabase(file);
}

bool HFMain::SwitchDatabase(const QString& file) {
    auto db = std::make_shared<clsDatabase>();
    db->SetDatabasePath(file);
    if (!db->isConnected()) {
        ShowMessage(msg(143, "Die Datenbank konnte nicht geöffnet werden. Die bisher geöffnete Datenbank bleibt in "
                             "Gebrauch."),
                    Msg::Information, QStringLiteral("Information"));
        return false;
    }
    if (!makeStoreCurrent(db) || !showAfterStoreChange()) {
        close();
        return true;
    }
    show();
    return true;
}

void HFMain::menuSettings() {
    const std::shared_ptr<clsDatabase> current = m_session.store;
    const QString remembered = current ? current->GetDatabasePath() : QString();
    std::shared_ptr<clsDatabase> db = runWizard(false);
    if (db) {
        if (!makeStoreCurrent(db) || !ApplyUserRights()) {
            close();
            return;
        }
        ResetWorkList();
        ReScan();
        ReScanDay(true);
    } else if (current && !current->isConnected() && !remembered.isEmpty()) {
        current->SetDatabasePath(remembered);
    }
}

// ---- start-up ----------------------------------------------------------------------------

std::shared_ptr<clsDatabase> HFMain::runWizard(bool messageOnCancel) {
    clsDBAssistent wizard;
    wizard.Show(1, this);
    std::shared_ptr<clsDatabase> db = wizard.GetDatabase();
    if (!wizard.IsOK()) {
        if (messageOnCancel)
            ShowMessage(msg(1, "Es wurde keine Datenbank eingerichtet. Horaflux wird beendet."), Msg::Information,
                        QStringLiteral("Information"));
        return nullptr;
    }
    return db && db->isConnected() ? db : nullptr;
}

bool HFMain::openStoreOrWizard() {
    auto db = std::make_shared<clsDatabase>();
    QString location = DatabaseLocation();
    if (!location.isEmpty() && db->ExistsDatabase(location)) {
        db->SetDatabasePath(location);
    } else {
        db = runWizard(true);
        if (!db)
            return false;
    }
    if (!db->isConnected()) {
        ShowMessage(msg(2, "Die Datenbank konnte nicht geöffnet werden. Bitte wählen Sie im folgenden Assistenten "
                           "eine Datenbank aus."),
                    Msg::Information, QStringLiteral("Information"));
        db = runWizard(true);
        if (!db)
            return false;
    }
    return makeStoreCurrent(db);
}

bool HFMain::makeStoreCurrent(std::shared_ptr<clsDatabase> db) {
    const std::shared_ptr<clsDatabase> old = CurrentDatabase();
    const bool changedPlace = !old || old->GetDatabasePath() != db->GetDatabasePath();
    SetCurrentDatabase(db);
    if (changedPlace) {
        // The settings file may name anyone: only the administrator's own account opens
        // another profile (StartProfil, -p, -fp).
        const ProfileChoice choice = ChooseProfile(m_realAccount, db->GetUserRights(m_realAccount),
                                                   ReadKey(QString::fromLatin1(Key::StartProfil)), m_switch,
                                                   m_switchApplied);
        if (choice.switchApplied) {
            m_switchApplied = true;
            if (!choice.actingAccount.isEmpty())
                CurrentUserInfo()->ForceDifferentUser(choice.actingAccount);
        }
        if (choice.profile != CurrentUserName() || !CurrentUser())
            InitCurrentUser(choice.profile);
    }
    refreshSession();
    SetProfilLabel();
    return true;
}

void HFMain::readViewChecks() {
    action(QStringLiteral("menuViewHolidays"))->setChecked(SettingIsTrue(ReadKey(QString::fromLatin1(Key::ViewHolidays))));
    action(QStringLiteral("menuViewWeekends"))->setChecked(SettingIsTrue(ReadKey(QString::fromLatin1(Key::ViewWeekends))));
}

void HFMain::computeSummary() {
    const std::shared_ptr<clsDatabase> db = m_session.store;
    const std::shared_ptr<clsCurUser> user = m_session.profile;
    if (db && user && db->isConnected()) {
        const QDate today = Clock::today();
        db->GetSummary(*user, today.month(), today.year());
    }
}

bool HFMain::showAfterStoreChange() {
    // No figures are computed for an account without rights.
    const std::shared_ptr<clsDatabase> db = m_session.store;
    if (m_session.rights == -1)
        return ApplyUserRights();
    m_listMonth = m_listYear = 0;
    BuildWorkListColumns();
    {
        const QSignalBlocker block(m_calendar);
        m_calendar->setSelectedDate(Clock::today());
    }
    m_trackMonth = Clock::today().month();
    m_trackYear = Clock::today().year();
    readViewChecks();
    {
        // Today's month, its December and the overtime panel share one read of the history.
        const std::shared_ptr<clsCurUser> shown = m_session.profile;
        std::optional<HistoryScope> history;
        if (shown)
            history.emplace(*db, shown->User(), MonthIndex(12, Clock::today().year()));
        computeSummary();
        ReScan();
    }
    ReScanDay(true);
    if (!m_popup) {
        m_popup = new frmPopup(this);
        connect(m_popup->mnuNew(), &QAction::triggered, this, [this] { runCommand(QStringLiteral("mnuNew")); });
        connect(m_popup->mnuSerie(), &QAction::triggered, this, [this] { runCommand(QStringLiteral("mnuSerie")); });
        connect(m_popup->mnuModify(), &QAction::triggered, this, [this] { runCommand(QStringLiteral("mnuModify")); });
        connect(m_popup->mnuDelete(), &QAction::triggered, this, [this] { runCommand(QStringLiteral("mnuDelete")); });
        connect(m_popup->mnuHistory(), &QAction::triggered, this, [this] { runCommand(QStringLiteral("mnuHistory")); });
    }
    if (!ApplyUserRights())
        return false;
    const std::shared_ptr<clsCurUser> user = m_session.profile;
    if (user && db->FirstUse(user->User())) {
        runCommand(QStringLiteral("menuRegeln"));
        runCommand(QStringLiteral("menuVorgaben"));
    }
    return true;
}

bool HFMain::Startup(const QStringList& arguments) {
    FuncTrace trace("Form_Load");
    m_loc.Init(ProgramName(), this);
    m_loc.ImportStrings();
    // A switch without its name is refused before anything is opened or written.
    m_switch = ParseProfileSwitch(arguments);
    if (m_switch.missingName()) {
        ShowMessage(msg(91, "Nach dem Schalter %s fehlt der Name des Profils. Horaflux wird beendet, ohne etwas zu ändern.")
                        .replace(QStringLiteral("%s"), m_switch.token),
                    Msg::Critical, QStringLiteral("Horaflux"));
        return false;
    }
    m_realAccount = GetWinBenutzer();
    if (!openStoreOrWizard())
        return false;
    if (!showAfterStoreChange())
        return false;
    wireEntryCommands();
    showMonthState();
    clsWindowState::LoadProgramState(this);
    if (UserInterface* ui = GetUserInterface())
        ui->hideSplash();
    showRightsTip();
    m_timer.start();
    return true;
}

void HFMain::showRightsTip() {
    static const char* const keys[] = {"ViewUserRight", "EditUserRight", "FullUserRight", "AdminUserRight"};
    static const char* const heads[] = {"Sie haben das Recht, Ihre Zeiten anzusehen.",
                                        "Sie haben das Recht, Ihre Zeiten zu bearbeiten.",
                                        "Sie haben alle Rechte an Ihren Zeiten.",
                                        "Sie sind Administrator."};
    static const char* const texts[] = {
        "Einträge anlegen, ändern und löschen können Sie nicht.",
        "Einträge anlegen und ändern können Sie; löschen, exportieren und importieren nicht.",
        "Sie können Einträge anlegen, ändern, löschen, exportieren und importieren.",
        "Sie können außerdem Regeln und Vorgaben festlegen, Profile wechseln und die Projektliste pflegen."};
    if (m_rights < 0 || m_rights > 3)
        return;
    const QString text = msg(12 + m_rights, heads[m_rights]) + QStringLiteral("\n\n") + msg(16 + m_rights, texts[m_rights]);
    if (UserInterface* ui = GetUserInterface())
        ui->showTip(QString::fromLatin1(keys[m_rights]), text);
}

// ---- rights --------------------------------------------------------------------------------

void HFMain::setCommandVisible(const QStringList& names, bool visible) {
    for (const QString& n : names) {
        if (QAction* a = action(n))
            a->setVisible(visible);
        else if (auto* m = findChild<QMenu*>(n))
            m->menuAction()->setVisible(visible);
    }
}

bool HFMain::entrySelected() const {
    const QList<WorkListRow> rows = selectedRows();
    return std::any_of(rows.cbegin(), rows.cend(), [](const WorkListRow& r) { return r.isEntry(); });
}

void HFMain::refreshSession() { m_session = TimeSheetSession::FromProgram(); }

bool HFMain::ApplyUserRights() {
    refreshSession();
    const std::shared_ptr<clsDatabase> db = m_session.store;
    if (!db)
        return false;
    m_rights = m_session.rights;
    if (m_rights == -1) {
        ShowMessage(msg(20, "Für Ihr Benutzerkonto sind in dieser Datenbank keine Rechte eingerichtet. Horaflux wird beendet."),
                    Msg::Information, QStringLiteral("Information"));
        return false;
    }
    const bool file = db->GetDatabaseVersion() == 1;
    setCommandVisible({QStringLiteral("menuChoose"), QStringLiteral("menuLine9"), QStringLiteral("menuExportToAccess"),
                       QStringLiteral("menuImport"), QStringLiteral("tbExportLine"), QStringLiteral("dd_tbDB")},
                      file);
    setCommandVisible({QStringLiteral("menuLine5"), QStringLiteral("menuSeperator10"), QStringLiteral("menuLineMonth")},
                      m_rights == 3);
    showCommandsForLevel();
    updateCommands();
    return true;
}

// ---- browser panel and filter ----------------------------------------------------------------

bool HFMain::browserPanelOpen() const { return m_stack->currentIndex() == 1; }

void HFMain::ShowBrowserPanel() {
    m_stack->setCurrentIndex(1);
    for (QMenu* m : m_topMenus)
        if (m->objectName() != QLatin1String("menuDatei"))
            m->menuAction()->setEnabled(false);
    updateCommands();
    const QList<QAction*> buttons = m_toolbar->actions();
    for (int i = 4; i < buttons.size(); ++i)
        buttons[i]->setEnabled(false);
    if (m_filterActive) {
        m_lblFilter->hide();
        m_frmFilterAnalyse->hide();
    }
}

void HFMain::HideBrowserPanel() {
    m_stack->setCurrentIndex(0);
    for (QMenu* m : m_topMenus)
        m->menuAction()->setEnabled(true);
    for (QAction* a : m_toolbar->actions())
        a->setEnabled(true);
    if (m_filterActive) {
        m_lblFilter->show();
        m_frmFilterAnalyse->show();
    }
    ApplyUserRights();
}

void HFMain::menuFilter() {
    try {
        const std::shared_ptr<clsDatabase> db = m_session.store;
        if (!db || !db->isConnected())
            return;
        if (!m_filter)
            m_filter = std::make_unique<clsSimpleStatistic>();
        m_filter->Init(db);
        m_filter->setUserConstraint(QStringList{m_session.profileName});
        frmEditReport dialog(*m_filter, this);
        if (dialog.exec() == QDialog::Accepted)
            ApplyFilter();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ShowMessage(QString::fromUtf8(e.what()), Msg::Information, QStringLiteral("Information"));
    }
}

void HFMain::ApplyFilter() {
    if (!m_filter)
        return;
    m_filterActive = true;
    action(QStringLiteral("menuFilterRemove"))->setEnabled(true);
    m_lblFilter->setVisible(!browserPanelOpen());
    SetProfilLabel();
    m_frmAnalyse->hide();
    m_calendar->hide();
    m_frmFilterAnalyse->setVisible(!browserPanelOpen());
    ReScan();
}

void HFMain::RemoveFilter() {
    m_filterActive = false;
    m_lblFilter->hide();
    action(QStringLiteral("menuFilterRemove"))->setEnabled(false);
    m_listMonth = m_listYear = 0;
    SetProfilLabel();
    m_frmFilterAnalyse->hide();
    m_frmAnalyse->show();
    m_calendar->show();
    ReScan();
}

// ---- the work list ---------------------------------------------------------------------------

void HFMain::BuildWorkListColumns() {
    const std::shared_ptr<clsCurUser> user = m_session.profile;
    const QList<WorkListColumn> cols = WorkListColumns(user && user->Selbststaendig());
    QStringList headers;
    for (const WorkListColumn& c : cols)
        headers << msg(c.message, c.designHeader);
    m_model->setHeaders(headers);
    // The design widths, widened where the font needs it for a full date, time or figure.
    const QFontMetrics fm = m_list->fontMetrics();
    const QFontMetrics headerFm = m_list->horizontalHeader()->fontMetrics();
    for (int i = 0; i < cols.size(); ++i) {
        const char* sample = i == 0 ? "0000/00/00" : (i == 4 || i == 5) ? "00:00:00" : i >= 6 ? "000,00 h" : "";
        const int needed = std::max(fm.horizontalAdvance(QString::fromLatin1(sample)), headerFm.horizontalAdvance(headers[i]) + 14);
        m_list->setColumnWidth(i, std::max(cols[i].widthTwips / 15, needed + 12));
    }
    // Every column fits the window's width: the description gives up what the longer
    // headings of a language take, down to a readable width.
    constexpr int kDescription = 2;
    int total = 0;
    for (int i = 0; i < cols.size(); ++i)
        total += m_list->columnWidth(i);
    const int available = width() - 8 - 2 * m_list->frameWidth() - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int readable = std::max(fm.averageCharWidth() * 18, headerFm.horizontalAdvance(headers[kDescription]) + 26);
    if (cols.size() > kDescription && total > available)
        m_list->setColumnWidth(kDescription,
                               std::max(readable, m_list->columnWidth(kDescription) - (total - available)));
    LoadState();
}

void HFMain::ResetWorkList() {
    m_listMonth = m_listYear = 0;
    BuildWorkListColumns();
}

void HFMain::SetProfilLabel() {
    QString text = ProfileLabelText(msg(60, "Aktuelles Profil:"), m_session.profileName);
    if (m_filterActive && m_filter)
        text += QStringLiteral(" Filter: ") + m_filter->Title();
    m_lblProfil->setText(text);
}

void HFMain::ReScan() {
    const std::shared_ptr<clsDatabase> db = m_session.store;
    const std::shared_ptr<clsCurUser> user = m_session.profile;
    if (!db || !db->isConnected() || !user)
        return;
    FuncTrace trace("ReScan");
    readMonthState();
    const QDate shown = m_calendar->selectedDate();
    const int month = shown.month();
    const int year = shown.year();
    QDateTime from = MonthBegin(month, year);
    QDateTime to = NextMonthBegin(month, year);
    QList<EntryRecord> entries;
    const bool filtered = m_filterActive && m_filter;
    if (filtered) {
        // The filter's rows; the range runs from the first start to the last. Always the
        // current store and profile, also after a switch while the filter stays active.
        m_filter->Init(db);
        m_filter->setUserConstraint(QStringList{m_session.profileName});
        if (ResultSetPtr rs = m_filter->GetRecordSet())
            entries = EntriesFromResult(*rs);
        from = entries.isEmpty() ? QDateTime() : entries.first().start;
        to = entries.isEmpty() ? QDateTime() : entries.last().start;
    } else {
        // The list query wants the end before its bound: an entry of the month's last day
        // that ends at midnight would fall out, so the bound is a second later and the next
        // month's entries are left out here.
        if (ResultSetPtr rs = db->GetWorkList(user->User(), from, to.addSecs(1)))
            entries = EntriesFromResult(*rs);
        entries.removeIf([&](const EntryRecord& e) { return e.start >= to; });
    }

    const std::shared_ptr<clsSummary> summary = db->GetSummary(*user, month, year);
    RowFormat fmt;
    fmt.selfEmployed = user->Selbststaendig();
    fmt.clockUnits = IsClockUnit(ReadKey(QString::fromLatin1(Key::ZeiteinheitenAusgabe)));
    fmt.driveFactor = summary ? summary->DriveTimeSetting() / 100.0 : 0.0;
    if (fmt.columnCount() != m_model->columnCount())
        BuildWorkListColumns();

    const bool full = filtered || month != m_listMonth || year != m_listYear;
    if (full) {
        m_listMonth = filtered ? 0 : month;
        m_listYear = filtered ? 0 : year;
    }
    m_list->setUpdatesEnabled(false);
    ApplyEntries(*m_model, entries, fmt, full);

    QList<HolidayItem> holidays;
    const bool showHolidays = action(QStringLiteral("menuViewHolidays"))->isChecked() && !m_filterActive;
    if (showHolidays && summary && summary->Bundesland() > 0) {
        if (auto calendar = GetHolidayCalendar(*db, summary->Bundesland(), year))
            for (const clsHolyday& h : calendar->HolidaysInMonth(month))
                holidays.append({h.Day(), h.Desc()});
    }
    ApplyHolidays(*m_model, showHolidays, holidays, fmt);
    m_holidaysShown = showHolidays;
    const bool showWeekends = action(QStringLiteral("menuViewWeekends"))->isChecked();
    const QList<QDate> weekendDays = filtered ? (entries.isEmpty() ? QList<QDate>() : WeekendDays(from, to))
                                              : WeekendDays(from, to.addDays(-1));
    ApplyWeekends(*m_model, showWeekends, weekendDays, fmt);
    m_weekendsShown = showWeekends;
    // The month's working-time check, once per rescan: the list's marks and the analysis tab.
    QHash<QDate, QString> findingTips;
    if (!filtered) {
        const worktime::ProfileCheck check = worktime::CheckProfile(
            *db, *user, worktime::ReadWorkTimeRules(worktime::WorkTimeRulesPath()), from.date(), to.date().addDays(-1));
        const worktime::WorkTimeTexts texts;
        QList<QDate> entryDays;
        for (const EntryRecord& e : entries)
            entryDays.append(e.start.date());
        findingTips = FindingTips(ListFindings(check.findings, texts), entryDays);
        m_panels->ShowWorkTime(check, texts);
    }
    ApplyFindings(*m_model, findingTips);
    m_list->setUpdatesEnabled(true);

    if (filtered)
        FillAnalysisFilter(m_objFilterAnalyse, FilterAnalysisRows(entries));
    else
        fillAnalysis(month, year);
    updateCommands();   // a rebuilt list has lost its selection
    showMonthState();
    ShowStatus(QString());
    // Clearing an absent stamp would still be a write (and a sync) on every rescan.
    if (db->UserDataChanged(user->User()))
        db->RemoveChange(user->User());
}

void HFMain::fillAnalysis(int month, int year) {
    const std::shared_ptr<clsDatabase> db = m_session.store;
    const std::shared_ptr<clsCurUser> user = m_session.profile;
    const std::shared_ptr<clsSummary> summary = db->GetSummary(*user, month, year);
    const double monthWork = summary ? summary->WorkTimeInMonth() : 0.0;
    m_objProjectWork->clear();
    for (const clsDatabase::ProjectHours& p : db->GetWorkInMonthByProject(user->User(), month, year)) {
        auto* item = new QTreeWidgetItem(m_objProjectWork);
        item->setText(0, p.project);
        item->setText(1, twoDecimals(p.hours));
        item->setTextAlignment(1, Qt::AlignRight);
        if (monthWork * p.hours > 0)
            item->setText(2, twoDecimals(100.0 / monthWork * p.hours) + QStringLiteral(" %"));
        item->setTextAlignment(2, Qt::AlignRight);
    }
    for (int c = 0; c < m_objProjectWork->columnCount(); ++c)
        m_objProjectWork->resizeColumnToContents(c);
    // Even the smallest window shows the three columns; a very long project name may scroll.
    const int maxWidth = m_objProjectWork->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 30;
    m_objProjectWork->setMinimumWidth(std::min(m_objProjectWork->header()->length(), maxWidth)
                                      + 2 * m_objProjectWork->frameWidth()
                                      + m_objProjectWork->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    const QDate shown = m_calendar->selectedDate();
    const QString monthName = QLocale().standaloneMonthName(month);
    QString header = msg(49, "Arbeitszeit - Analyse") + QLatin1Char(' ')
        + QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year);
    if (m_monthClosed)
        header += QStringLiteral(" – ") + MonthClosingText(1);
    m_frmAnalyse->setTitle(header);
    m_lblSickinYear->setText(msg(26, "Krankheitstage") + QLatin1Char(' ') + QString::number(year) + QLatin1Char(' ')
                             + msg(27, "bis") + QLatin1Char(' ') + monthName);
    m_tabs->setMinimumWidth(m_tabs->tabBar()->sizeHint().width() + 6);
    m_lblSickinMonth->setText(msg(28, "Krankheitstage im") + QLatin1Char(' ') + monthName);
    m_objSickinYear->setText(twoDecimals(summary ? summary->SickInYear() : 0.0));
    m_objSickinMonth->setText(twoDecimals(summary ? summary->SickInMonth() : 0.0));
    const QDate today = Clock::today();
    const bool current = shown.month() == today.month() && shown.year() == today.year();
    double value = monthWork;
    if (current) {
        const std::shared_ptr<clsSummary> now = db->GetSummary(*user, today.month(), today.year());
        value = now ? now->WorkTimeInMonthCurrent() : 0.0;
        m_lblWorkUntilNow->setText(msg(55, "Arbeitszeit im %s bis heute").replace(QStringLiteral("%s"), monthName));
    } else {
        m_lblWorkUntilNow->setText(msg(29, "Arbeitszeit im") + QLatin1Char(' ') + monthName);
    }
    m_objWorkUntilNow->setText(twoDecimals(value));
    if (summary)
        m_panels->Requery(*user, shown, *summary);
}

void HFMain::ReScanDay(bool selectDay, const QDate& dayIn) {
    const std::shared_ptr<clsDatabase> db = m_session.store;
    const std::shared_ptr<clsCurUser> user = m_session.profile;
    if (!db || !db->isConnected() || !user)
        return;
    const QDate day = dayIn.isValid() ? dayIn : m_calendar->selectedDate();
    m_objWorkDay->setText(twoDecimals(db->GetWorkInDay(user->User(), day)));
    m_lblWorkAt->setText(msg(30, "Arbeitszeit am") + QLatin1Char(' ') + QLocale().toString(day, QLocale::ShortFormat));
    if (!selectDay)
        return;
    QItemSelection selection;
    for (int r = 0; r < m_proxy->rowCount(); ++r) {
        const QModelIndex first = m_proxy->index(r, 0);
        if (ParseListDate(first.data().toString()) == day)
            selection.select(first, m_proxy->index(r, m_proxy->columnCount() - 1));
    }
    m_list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void HFMain::onCalendar() {
    const QDate d = m_calendar->selectedDate();
    if (d.month() != m_trackMonth || d.year() != m_trackYear)
        ReScan();
    m_trackMonth = d.month();
    m_trackYear = d.year();
    const QDate today = Clock::today();
    ReScanDay(d.month() == today.month() && d.year() == today.year());
}

void HFMain::onRowClicked(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const QDate day = ParseListDate(m_proxy->index(index.row(), 0).data().toString());
    if (day.isValid())
        ReScanDay(false, day);
    updateCommands();
}

void HFMain::onContextMenu(const QPoint& pos) {
    if (!m_popup)
        return;
    m_lastMouse = pos;
    updatePopup(m_list->indexAt(pos).isValid());
    m_popup->menu()->popup(m_list->viewport()->mapToGlobal(pos));
}

// Each weekday column of the calendar is as wide as its name ("Mo."), which the calendar
// would otherwise cut to "…" where its own size leaves too little room.
void HFMain::fitCalendarHeader() {
    const QFontMetrics fm(m_calendar->font());
    int widest = 0;
    for (int day = 1; day <= 7; ++day)
        widest = std::max(widest, fm.horizontalAdvance(locale().dayName(day, QLocale::ShortFormat)));
    m_calendar->setMinimumWidth(7 * (widest + 4));
}

// ---- refresh, state, language ----------------------------------------------------------------

void HFMain::RefreshTick() {
    const std::shared_ptr<clsDatabase> db = m_session.store;
    const std::shared_ptr<clsCurUser> user = m_session.profile;
    if (!db || !user || !db->isConnected() || !db->UserDataChanged(user->User()))
        return;
    // Another program wrote: its months are stale in this process's cache.
    const QDate today = Clock::today();
    db->RecalculateSummaryOf(user->User(), today.month(), today.year());
    const QDate shown = m_calendar->selectedDate();
    if (shown.month() != today.month() || shown.year() != today.year())
        db->RemoveSummary(user->User(), shown.month(), shown.year());
    ReScan();
    ReScanDay(true);
}

void HFMain::SaveState() {
    for (int i = 0; i < m_model->columnCount(); ++i)
        SaveKey(QString::fromLatin1(Key::HFMainColumn) + QString::number(i + 1), QString::number(m_list->columnWidth(i)));
}

void HFMain::LoadState() {
    for (int i = 0; i < m_model->columnCount(); ++i) {
        bool ok = false;
        const int w = ReadKey(QString::fromLatin1(Key::HFMainColumn) + QString::number(i + 1)).toInt(&ok);
        if (ok && w >= 0)
            m_list->setColumnWidth(i, w);
    }
}

void HFMain::ChangeLanguage() {
    // The calendar and the pickers take month and day names from the window's locale.
    setLocale(QLocale());
    fitCalendarHeader();
    const QList<WorkListColumn> cols = WorkListColumns(m_model->columnCount() == 11);
    for (int i = 0; i < cols.size() && i < m_model->columnCount(); ++i)
        m_model->setHeaderData(i, Qt::Horizontal, msg(cols[i].message, cols[i].designHeader));
    ReScan();
    ReScanDay(true);
    SetProfilLabel();
}

void HFMain::closeEvent(QCloseEvent* e) {
    m_timer.stop();
    clsWindowState::SaveProgramState(this);
    DeleteTempFiles();
    exports::DeleteAnalysisFiles();
    e->accept();
}

bool HFMain::eventFilter(QObject* watched, QEvent* e) {
    if (m_list && watched == m_list->viewport()) {
        if (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonPress
            || e->type() == QEvent::MouseButtonDblClick)
            m_lastMouse = static_cast<QMouseEvent*>(e)->position().toPoint();
        if (e->type() == QEvent::MouseButtonDblClick && m_entryOps.doubleClick && m_rights >= 1 && !browserPanelOpen()) {
            // The double-click changes the entry under it: a closed month refuses it like the menu.
            if (monthLockedForMe())
                tellMonthClosed();
            else
                m_entryOps.doubleClick();
            return true;
        }
    } else if (watched == m_lblFilter && e->type() == QEvent::MouseButtonRelease) {
        RemoveFilter();
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

// ---- the entry commands' view of the window ----------------------------------------------------

QDate HFMain::calendarDate() const { return m_calendar->selectedDate(); }

std::optional<WorkListRow> HFMain::rowOf(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid())
        return std::nullopt;
    const QModelIndex source = m_proxy->mapToSource(proxyIndex);
    return m_model->row(source.row()).entry;
}

QList<WorkListRow> HFMain::selectedRows() const {
    QList<WorkListRow> rows;
    QModelIndexList selected = m_list->selectionModel()->selectedRows(0);
    std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& i : selected)
        if (auto r = rowOf(i))
            rows.append(*r);
    return rows;
}

std::optional<WorkListRow> HFMain::rowAtLastMousePosition() const { return rowOf(m_list->indexAt(m_lastMouse)); }

void HFMain::entriesChanged(const QDate& day) {
    ReScan();
    ReScanDay(true, day);
}

} // namespace hf::timesheet
