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

// The refresh timer checks for changes by other programs every 30000 ms, that is every 30 seconds.
constexpr int kRefreshMs = 30000;
const char* const kVersion = "v1.72";

// Current location of the time database: HORAFLUX_DB for a run, else the deciphered setting.
QString DatabaseLocation() {
    // A non-empty environment variable overrides the stored location for this run only; nothing is
    // written back.
    const QString forced = qEnvironmentVariable("HORAFLUX_DB");
    if (!forced.isEmpty())
        return forced;
    // An empty result here sends openStoreOrWizard straight to the wizard.
    const QString stored = ReadSetting(kApplication, kSharedSection, QString::fromLatin1(Key::Datenbank));
    return DecipherLocation(stored);
}

} // namespace

// Registers as the program's main window before any widget is built. The timer gets its interval
// here but is started only at the end of Startup, so no tick can arrive before a store is open.
HFMain::HFMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("HFMain"));
    SetMainWindow(this);
    buildWindow();
    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &HFMain::RefreshTick);
}

// Unregisters only while still the registered window, so a main window registered later is not
// cleared.
HFMain::~HFMain() {
    if (MainWindow() == this)
        SetMainWindow(nullptr);
}

QString HFMain::msg(int n, const char* designed) const {
    return m_loc.getRegisteredString(n, designed);
}

QString HFMain::versionText() { return QString::fromLatin1(kVersion); }

QAction* HFMain::action(const QString& name) const { return findChild<QAction*>(name); }

// Every action's trigger calls runCommand with the action's object name, so menu, toolbar and
// popup all go through one dispatch by name.
QAction* HFMain::makeAction(const QString& name, const char* designText) {
    auto* a = new QAction(QString::fromUtf8(designText), this);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
    return a;
}

// ---- commands ----------------------------------------------------------------------------

void HFMain::wireEntryCommands() {
    // The EntryCommands object is owned by m_entryCommands, while the lambdas hold its raw
    // pointer; they are valid only while m_entryCommands keeps that object.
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
    // Level 3 accounts open menuRegeln from this button; other levels, and a session without a
    // profile, open menuOptions.
    const std::shared_ptr<clsCurUser> user = m_session.profile;
    runCommand(user && user->Rechte() == 3 ? QStringLiteral("menuRegeln") : QStringLiteral("menuOptions"));
}

void HFMain::toggleView(const QString& actionName, const char* key) {
    QAction* a = action(actionName);
    // The check state is saved before the rescans, so the list and the day view read the new
    // setting.
    SaveKey(QString::fromLatin1(key), TruthText(a->isChecked()));
    ReScan();
    ReScanDay(true);
}

void HFMain::menuHFProfiles() {
    // Looks for the helper program next to the executable. A missing or non-executable file gets
    // message 92, and a failed detached start gets message 93.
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
    // The file dialog starts at the open database's path, or at a default file name when no store
    // is open.
    const QString start = current ? current->GetDatabasePath() : QString();
    const QString file = QFileDialog::getOpenFileName(this, QString(), start.isEmpty() ? QStringLiteral("Horaflux.mdb") : start,
                                                      QStringLiteral("Horaflux Database (*.mdb)"));
    if (!file.isEmpty())
        SwitchDatabase(file);
}

// The new store is opened on its own first. If it does not connect, the current store stays and
// false is returned. Once connected it becomes current; if choosing the profile or showing it then
// fails, the window closes, but true is still returned because the switch took place.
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
    // A null result means the wizard was cancelled or produced no connected store.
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
    // GetDatabase is read before the IsOK check. Even so, a cancelled wizard yields null, and so
    // does a store that did not connect.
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
    // An existing stored location is used directly. An empty or missing one runs the wizard, and a
    // cancel there ends start-up after the message.
    if (!location.isEmpty() && db->ExistsDatabase(location)) {
        db->SetDatabasePath(location);
    } else {
        db = runWizard(true);
        if (!db)
            return false;
    }
    // A store that exists but does not connect gets one more wizard run, with an explanation shown
    // first.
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
    // Profile selection runs only for the first store or for a different path. Making the same
    // path current again keeps the current profile and only refreshes the session.
    const bool changedPlace = !old || old->GetDatabasePath() != db->GetDatabasePath();
    SetCurrentDatabase(db);
    if (changedPlace) {
        // The settings file may name anyone: only the administrator's own account opens
        // another profile (StartProfil, -p, -fp).
        const ProfileChoice choice = ChooseProfile(m_realAccount, db->GetUserRights(m_realAccount),
                                                   ReadKey(QString::fromLatin1(Key::StartProfil)), m_switch,
                                                   m_switchApplied);
        // The command-line switch is recorded once applied, and m_switchApplied is passed to every
        // later ChooseProfile call.
        if (choice.switchApplied) {
            m_switchApplied = true;
            if (!choice.actingAccount.isEmpty())
                CurrentUserInfo()->ForceDifferentUser(choice.actingAccount);
        }
        // The current user is reinitialised only when the chosen profile differs from the current
        // one or none is set.
        if (choice.profile != CurrentUserName() || !CurrentUser())
            InitCurrentUser(choice.profile);
    }
    // m_session is a snapshot of program state, so it must be taken after SetCurrentDatabase and
    // the profile change; taken earlier it would still hold the old store.
    refreshSession();
    SetProfilLabel();
    return true;
}

void HFMain::readViewChecks() {
    action(QStringLiteral("menuViewHolidays"))->setChecked(SettingIsTrue(ReadKey(QString::fromLatin1(Key::ViewHolidays))));
    action(QStringLiteral("menuViewWeekends"))->setChecked(SettingIsTrue(ReadKey(QString::fromLatin1(Key::ViewWeekends))));
}

// Computes today's month for the session's profile; it does nothing without a store, a profile or
// a connection.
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
        // Signals are blocked so that moving the calendar to today does not run its change
        // handling while the view is being rebuilt.
        const QSignalBlocker block(m_calendar);
        m_calendar->setSelectedDate(Clock::today());
    }
    m_trackMonth = Clock::today().month();
    m_trackYear = Clock::today().year();
    readViewChecks();
    {
        // Today's month, its December and the overtime panel share one read of the history.
        const std::shared_ptr<clsCurUser> shown = m_session.profile;
        // The scope lives only inside this block, so computeSummary and ReScan run while it exists
        // and it ends before ReScanDay.
        std::optional<HistoryScope> history;
        if (shown)
            history.emplace(*db, shown->User(), MonthIndex(12, Clock::today().year()));
        computeSummary();
        ReScan();
    }
    ReScanDay(true);
    // The popup is created once and reused after later store changes. Its five entries are
    // dispatched by name through runCommand, like the menu actions.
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
    // On the profile's first use of this database, the setup commands menuRegeln and menuVorgaben
    // run one after the other.
    if (user && db->FirstUse(user->User())) {
        runCommand(QStringLiteral("menuRegeln"));
        runCommand(QStringLiteral("menuVorgaben"));
    }
    return true;
}

// Steps run in a fixed order: strings, switch parsing, the real account, the store, the view,
// entry commands, month state and window state. A false at any step ends start-up, and the timer
// starts last.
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
    // The real account is read once here; makeStoreCurrent passes it to ChooseProfile on every
    // later store change.
    m_realAccount = GetWinBenutzer();
    if (!openStoreOrWizard())
        return false;
    if (!showAfterStoreChange())
        return false;
    // Entry commands are wired only after the first view is shown. Until then m_entryOps holds
    // empty functions, which the double-click handler checks before calling.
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
    // The arrays are indexed by the rights level 0 to 3, and any other level shows no tip. Heading
    // and text use messages 12 plus the level and 16 plus the level; for example, level 2 uses
    // messages 14 and 18.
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
    // A name is tried first as an action and then as a menu; a name matching neither is skipped
    // without a message.
    for (const QString& n : names) {
        if (QAction* a = action(n))
            a->setVisible(visible);
        else if (auto* m = findChild<QMenu*>(n))
            m->menuAction()->setVisible(visible);
    }
}

bool HFMain::entrySelected() const {
    // Only entry rows count, so a selection holding only other rows gives false.
    const QList<WorkListRow> rows = selectedRows();
    return std::any_of(rows.cbegin(), rows.cend(), [](const WorkListRow& r) { return r.isEntry(); });
}

// Every later change of store or profile must be followed by this call before m_session is read
// again; ApplyUserRights does it first.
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
    // The database version decides whether the file commands and their separators are visible;
    // only version 1 shows them.
    const bool file = db->GetDatabaseVersion() == 1;
    setCommandVisible({QStringLiteral("menuChoose"), QStringLiteral("menuLine9"), QStringLiteral("menuExportToAccess"),
                       QStringLiteral("menuImport"), QStringLiteral("tbExportLine"), QStringLiteral("dd_tbDB")},
                      file);
    setCommandVisible({QStringLiteral("menuLine5"), QStringLiteral("menuSeperator10"), QStringLiteral("menuLineMonth")},
                      m_rights == 3);
    // Visibility by level is settled before the enable states are computed.
    showCommandsForLevel();
    updateCommands();
    return true;
}

// ---- browser panel and filter ----------------------------------------------------------------

bool HFMain::browserPanelOpen() const { return m_stack->currentIndex() == 1; }

// Disables every top menu except menuDatei, then updates the commands, then disables the toolbar
// buttons from index 4 on. Because the buttons are disabled after updateCommands, they stay off
// whatever it set; the first four stay usable. The filter widgets are hidden, but m_filterActive
// is kept so hiding the panel restores them.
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

// Enables every menu and button without condition, then lets ApplyUserRights bring back the states
// set by rights and commands.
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

// The statistic object is created once and kept. Its store and profile constraint are set again on
// every call, so it always targets the current session.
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
        // Any override cursor still set when the exception was thrown is removed before the
        // message is shown.
        QApplication::restoreOverrideCursor();
        ShowMessage(QString::fromUtf8(e.what()), Msg::Information, QStringLiteral("Information"));
    }
}

// The month panel and the calendar are hidden in any case. The filter label and filter panel
// appear only while the browser panel is closed; otherwise ShowBrowserPanel's hiding stands.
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

// Resets the list month to zero and brings back the month panel and the calendar, so the next
// ReScan shows the normal month view again.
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

// ---- refresh, state, language ----------------------------------------------------------------

void HFMain::RefreshTick() {
    const std::shared_ptr<clsDatabase> db = m_session.store;
    const std::shared_ptr<clsCurUser> user = m_session.profile;
    // Does nothing unless the store reports that another writer changed this profile's data.
    if (!db || !user || !db->isConnected() || !db->UserDataChanged(user->User()))
        return;
    // Another program wrote: its months are stale in this process's cache.
    const QDate today = Clock::today();
    db->RecalculateSummaryOf(user->User(), today.month(), today.year());
    const QDate shown = m_calendar->selectedDate();
    // When the calendar shows another month, its cached summary is dropped so ReScan rebuilds it.
    // For example, with today in month 3 and the calendar on month 1, month 3 is recalculated and
    // month 1 is removed.
    if (shown.month() != today.month() || shown.year() != today.year())
        db->RemoveSummary(user->User(), shown.month(), shown.year());
    ReScan();
    ReScanDay(true);
}

void HFMain::SaveState() {
    // Keys are numbered from 1, so column 0 is saved under HFMainColumn followed by "1".
    for (int i = 0; i < m_model->columnCount(); ++i)
        SaveKey(QString::fromLatin1(Key::HFMainColumn) + QString::number(i + 1), QString::number(m_list->columnWidth(i)));
}

void HFMain::LoadState() {
    // The column set is chosen by whether the model has 11 columns.
    const QList<WorkListColumn> cols = WorkListColumns(m_model->columnCount() == 11);
    QList<int> widths;
    bool remembered = false;
    for (int i = 0; i < m_model->columnCount() && i < cols.size(); ++i) {
        bool ok = false;
        const int w = ReadKey(QString::fromLatin1(Key::HFMainColumn) + QString::number(i + 1)).toInt(&ok);
        // A single valid saved width marks the whole set as remembered.
        remembered = remembered || (ok && w >= 0);
        // A missing, non-numeric or negative value falls back to the design width in twips divided
        // by 15; for example, 1500 twips gives 100 pixels.
        widths << (ok && w >= 0 ? w : cols[i].widthTwips / 15);
    }
    // Remembered widths are the user's: only a heading's need widens them.
    fitWorkListColumns(widths, !remembered);
}

void HFMain::ChangeLanguage() {
    // The calendar and the pickers take month and day names from the window's locale.
    setLocale(QLocale());
    fitCalendarHeader();
    // Headers are read again from the new language's messages, with each column's design header
    // passed along as its design text.
    const QList<WorkListColumn> cols = WorkListColumns(m_model->columnCount() == 11);
    for (int i = 0; i < cols.size() && i < m_model->columnCount(); ++i)
        m_model->setHeaderData(i, Qt::Horizontal, msg(cols[i].message, cols[i].designHeader));
    QList<int> widths;
    for (int i = 0; i < m_model->columnCount(); ++i)
        widths << m_list->columnWidth(i);
    // The current widths are passed with the same false flag LoadState uses for remembered widths.
    fitWorkListColumns(widths, false);
    ReScan();
    ReScanDay(true);
    SetProfilLabel();
}

void HFMain::closeEvent(QCloseEvent* e) {
    // The timer stops first so no refresh tick runs while state is saved and temporary files are
    // deleted; the close is always accepted.
    m_timer.stop();
    clsWindowState::SaveProgramState(this);
    DeleteTempFiles();
    exports::DeleteAnalysisFiles();
    e->accept();
}

bool HFMain::eventFilter(QObject* watched, QEvent* e) {
    // The last mouse position over the list is tracked for rowAtLastMousePosition, which serves
    // the popup.
    if (m_list && watched == m_list->viewport()) {
        if (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonPress
            || e->type() == QEvent::MouseButtonDblClick)
            m_lastMouse = static_cast<QMouseEvent*>(e)->position().toPoint();
        // The double-click is consumed only for level 1 and above, with entry commands wired and
        // the browser panel closed; otherwise the view handles it as usual.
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

// Proxy indexes are mapped to the source model first, since sorting or filtering changes row
// numbers. The result is empty for an invalid index or a row without an entry.
std::optional<WorkListRow> HFMain::rowOf(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid())
        return std::nullopt;
    const QModelIndex source = m_proxy->mapToSource(proxyIndex);
    return m_model->row(source.row()).entry;
}

QList<WorkListRow> HFMain::selectedRows() const {
    QList<WorkListRow> rows;
    QModelIndexList selected = m_list->selectionModel()->selectedRows(0);
    // Selected indexes are sorted by row, so the rows come back in display order rather than in
    // the order they were selected.
    std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& i : selected)
        if (auto r = rowOf(i))
            rows.append(*r);
    return rows;
}

std::optional<WorkListRow> HFMain::rowAtLastMousePosition() const { return rowOf(m_list->indexAt(m_lastMouse)); }

// Rescans the list, then the given day.
void HFMain::entriesChanged(const QDate& day) {
    ReScan();
    ReScanDay(true, day);
}

} // namespace hf::timesheet
