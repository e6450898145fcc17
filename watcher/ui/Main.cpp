// SPDX-License-Identifier: GPL-3.0-or-later
// Longer than most: the tray window is where the watcher meets the desktop (tray host, menu,
// screen saver, sleep and clock changes, away question); each handler is short, and apart
// they would all share the window's state.
#include "Main.h"

#include "LanguageDialog.h"
#include "ProjectDialogs.h"
#include "frmAway.h"
#include "frmItem.h"
#include "frmOptions.h"
#include "options/WatcherSettings.h"
#include "services/Clock.h"
#include "services/Identity.h"
#include "services/modConst.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/ui/QtUserInterface.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace hf::watcher {
namespace {

QAction* action(QMenu* menu, const char* name, const char* text) {
    QAction* a = menu->addAction(QString::fromUtf8(text));
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

// ---- MenuWindow --------------------------------------------------------------------------

MenuWindow::MenuWindow(QMenu* menu, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("MenuWindow"));
    setWindowTitle(QStringLiteral("Horaflux Watcher"));
    m_icon = new QLabel(this);
    m_icon->setFixedSize(32, 32);
    m_tip = new QLabel(this);
    m_tip->setObjectName(QStringLiteral("lblTip"));
    m_tip->setMinimumWidth(280);
    m_tip->setWordWrap(true);
    m_button = new QPushButton(menu->title(), this);
    m_button->setObjectName(QStringLiteral("cmdMenu"));
    m_button->setMenu(menu);
    auto* top = new QHBoxLayout;
    top->addWidget(m_icon, 0, Qt::AlignTop);
    top->addWidget(m_tip, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_button, 0, Qt::AlignRight);
}

void MenuWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && !m_button->geometry().contains(e->position().toPoint()))
        emit changeProjectRequested();
    QWidget::mouseReleaseEvent(e);
}

void MenuWindow::closeEvent(QCloseEvent* e) {
    // Without a tray icon this window is the only way to the menu: closing it must not
    // leave a watcher recording out of reach.
    if (m_closing) {
        e->accept();
        return;
    }
    emit closeRequested();
    // A confirmed end has allowed the close meanwhile.
    e->setAccepted(m_closing);
}

void MenuWindow::setState(const QIcon& icon, const QString& tip) {
    m_icon->setPixmap(icon.pixmap(32, 32));
    m_tip->setText(tip);
    m_button->setText(m_button->menu()->title());   // follows a change of language
    setWindowIcon(icon);
    // A longer tip grows the window (wrapped lines need the height for the width); a
    // window the user made larger stays so.
    layout()->activate();
    const int w = qMax(width(), sizeHint().width());
    const int h = qMax(sizeHint().height(), layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(w) : 0);
    if (h > height() || w > width())
        resize(w, qMax(height(), h));
}

// ---- Main ----------------------------------------------------------------------------------

Main::Main(QWidget* parent) : QWidget(parent), m_trayAvailable(&QSystemTrayIcon::isSystemTrayAvailable) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Horaflux Watcher Initialisierung"));
    SetMainWindow(this);
    m_icons[0] = MakeWatcherIcon(WatcherIcon::Recording);
    m_icons[1] = MakeWatcherIcon(WatcherIcon::Paused);
    m_icons[2] = MakeWatcherIcon(WatcherIcon::NoProject);
    setWindowIcon(m_icons[0]);

    m_menu = new QMenu(QStringLiteral("Hauptmenue"), this);
    m_menu->setObjectName(QStringLiteral("menuMain"));
    menuHFStart = action(m_menu, "menuHFStart", "Horaflux starten");
    m_menu->addSeparator();
    menuChangeProject = action(m_menu, "menuChangeProject", "Aktuelles &Projekt wechseln ...");
    menuEditEntry = action(m_menu, "menuEditEntry", "Eintrag &bearbeiten ...");
    menuPause = action(m_menu, "menuPause", "P&ause");
    menuPause->setCheckable(true);
    m_menu->addSeparator();
    menuOptions = action(m_menu, "menuOptions", "&Optionen ...");
    menuLanguage = action(m_menu, "menuLanguage", "&Spracheinstellung ...");
    menuQuit = action(m_menu, "menuQuit", "&Beenden");
    connect(menuHFStart, &QAction::triggered, this, &Main::menuHFStart_Click);
    connect(menuChangeProject, &QAction::triggered, this, &Main::menuChangeProject_Click);
    connect(menuEditEntry, &QAction::triggered, this, &Main::menuEditEntry_Click);
    // The check mark is the recording's pause state, set back by updateState().
    connect(menuPause, &QAction::triggered, this, &Main::menuPause_Click);
    connect(menuOptions, &QAction::triggered, this, &Main::menuOptions_Click);
    connect(menuLanguage, &QAction::triggered, this, &Main::menuLanguage_Click);
    connect(menuQuit, &QAction::triggered, this, &Main::menuQuit_Click);

    objScreenSaverTimer.setObjectName(QStringLiteral("objScreenSaverTimer"));
    objScreenSaverTimer.setInterval(2000);
    connect(&objScreenSaverTimer, &QTimer::timeout, this, &Main::screenSaverTick);
    objScreenSaverTimer.start();
    objProjectReminder.setObjectName(QStringLiteral("objProjectReminder"));
    objProjectReminder.setInterval(60000);
    connect(&objProjectReminder, &QTimer::timeout, this, &Main::reminderTick);

    m_localize.Init(ProgramName(), this);
    m_localize.ImportStrings();
    m_tip = windowTitle();
    updateMenu();
}

Main::~Main() {
    EndSession();
    if (MainWindow() == this)
        SetMainWindow(nullptr);
}

void Main::IconizeForm() {
    hide();
    m_iconized = true;
    if (m_trayAvailable())
        showTrayIcon();
    else
        showMenuWindow();
}

void Main::setTrayProbe(std::function<bool()> probe) { m_trayAvailable = std::move(probe); }

void Main::setNotifier(std::function<void(const QString&)> notify) { m_notify = std::move(notify); }

// GNOME without the AppIndicator extension has no notification area: the small window is
// the way to the menu, and its keys work there too.
void Main::tellNoTray() {
    if (m_toldNoTray || !m_notify)
        return;
    m_toldNoTray = true;
    QStringList keys;
    for (const QAction* a : m_menu->actions()) {
        const QString text = a->text();
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        if (a->isSeparator() || amp < 0 || amp + 1 >= text.size())
            continue;
        QString label = text;
        label.remove(QLatin1Char('&'));
        label.remove(QStringLiteral("...")).remove(QChar(0x2026));
        keys << text.at(amp + 1).toUpper() + QStringLiteral(" ") + label.trimmed();
    }
    m_notify(m_localize.getRegisteredString(21)
             + QLatin1Char(' ') + keys.join(QStringLiteral(", ")));
}

bool Main::inTray() const { return m_tray && m_tray->isVisible(); }

QWidget* Main::dialogOwner() const { return m_menuWindow && m_menuWindow->isVisible() ? m_menuWindow.data() : nullptr; }

void Main::showTrayIcon() {
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(m_icons[int(m_icon) - 1], this);
        m_tray->setContextMenu(m_menu);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            // A left click opens the project dialog; the menu comes with the right button.
            if (r == QSystemTrayIcon::Trigger && m_backend && m_backend->isConnected() && !m_inProjectDialog)
                menuChangeProject_Click();
        });
    }
    m_tray->setIcon(m_icons[int(m_icon) - 1]);
    m_tray->setToolTip(m_tip);
    m_tray->show();
    // Kept, hidden: a dialog open now may have it as owner.
    if (m_menuWindow)
        m_menuWindow->hide();
}

void Main::showMenuWindow() {
    if (!m_menuWindow) {
        m_menuWindow = new MenuWindow(m_menu);
        m_menuWindow->setAttribute(Qt::WA_DeleteOnClose, false);
        connect(m_menuWindow, &MenuWindow::changeProjectRequested, this, [this] {
            if (m_backend && m_backend->isConnected() && !m_inProjectDialog)
                menuChangeProject_Click();
        });
        connect(m_menuWindow, &MenuWindow::closeRequested, this, &Main::askToQuit);
    }
    m_menuWindow->setState(m_icons[int(m_icon) - 1], m_tip);
    m_menuWindow->show();
    if (m_tray)
        m_tray->hide();
    tellNoTray();
}

// Started at login before the panel, the watcher finds no tray host; a panel restarted
// later takes the icon with it. The menu goes where the user can reach it now.
void Main::followTrayHost() {
    if (!m_iconized || m_ended)
        return;
    const bool available = m_trayAvailable();
    if (available == inTray())
        return;
    LogInfo(available ? QStringLiteral("Tray host found: the menu moves to the icon")
                      : QStringLiteral("Tray host gone: the menu moves to its window"));
    if (available)
        showTrayIcon();
    else
        showMenuWindow();
}

void Main::Start(std::shared_ptr<WatcherBackend> backend, std::unique_ptr<ScreenSaverProbe> probe,
                 const QString& journalPath) {
    FuncTrace trace("Main.Start");
    m_backend = std::move(backend);
    m_probe = std::move(probe);
    if (m_probe)
        m_probe->changed = [this] {
            // A signal between two ticks: heard now, not at the next tick.
            if (!m_ended && m_recorder)
                checkPauseSources();
        };
    m_startedAt = Clock::now();
    m_journal = std::make_unique<Journal>(journalPath.isEmpty() ? Journal::DefaultPath(m_backend->user()) : journalPath);
    m_recorder = std::make_unique<SessionRecorder>(*m_backend, *m_journal, m_backend->user(), m_backend->databaseKey());
    m_recorder->changed = [this] { updateState(); };
    // Notices of the queue stay open beside the work: the recording goes on meanwhile.
    m_recorder->notice = [](const QString& text) {
        QMessageBox* box = MakeMessageBox(text, int(Msg::Exclamation), QStringLiteral("Information"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->show();
    };
    // What an unclean end left behind is written before the new day starts.
    m_recorder->Recover();
    m_recorder->setProject(m_backend->lastProjectId(Clock::now()), QString());
    if (!AfterStartDialog()) {
        m_recorder->BeginLogging();
    } else {
        StartInitialProject();
    }
    if (m_ended)
        return;   // the session ended during the greeting
    m_backend->setLoggedOn(m_recorder->interval().start, GetCompName());
    objProjectReminder.start();
    updateState();
}

void Main::EndSession() {
    if (m_ended)
        return;
    m_ended = true;
    FuncTrace trace("Main.EndSession");
    objScreenSaverTimer.stop();
    objProjectReminder.stop();
    // Each step on its own: the icon goes even when writing fails.
    if (m_recorder) {
        const QDateTime end = m_recorder->Shutdown();
        if (m_backend && end.isValid())
            m_backend->setLoggedOff(end);
    }
    if (m_tray)
        m_tray->hide();
    if (m_menuWindow) {
        m_menuWindow->allowClose();
        m_menuWindow->close();
    }
}

void Main::Terminate() {
    if (m_ended)
        return;
    FuncTrace trace("Main.Terminate");
    // Close what is open, innermost first; each exec() returns once we are back in the loop.
    for (int guard = 0; guard < 32; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);   // also the dialogs that refuse Escape
        else
            modal->hide();
    }
    emit terminating();
    EndSession();
}

void Main::ShowRunning() {
    const QString text = m_localize.getRegisteredString(9);
    LogInfo(QStringLiteral("ShowRunning: another start"));
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
    if (m_ended)
        return;
    // The icon says it where there is one; the menu window is hidden then and stays so.
    if (inTray()) {
        m_tray->showMessage(QStringLiteral("Horaflux Watcher"), text, QSystemTrayIcon::Information, 8000);
    } else if (m_menuWindow) {
        m_menuWindow->showNormal();
        m_menuWindow->raise();
        m_menuWindow->activateWindow();
        // Wayland lets no program bring itself to the front: the notification says it.
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && m_notify)
            m_notify(text);
    }
}

void Main::askToQuit() {
    if (m_ended || m_inProjectDialog)
        return;
    const int answer = ShowMessage(m_localize.getRegisteredString(8),
                                   int(Msg::YesNo) | int(Msg::Question) | int(Msg::DefaultButton2), QStringLiteral("Horaflux Watcher"));
    if (answer == Msg::Yes)
        menuQuit_Click();
}

void Main::closeEvent(QCloseEvent* e) {
    EndSession();
    e->accept();
}

// ---- the menu --------------------------------------------------------------------------------

void Main::menuHFStart_Click() {
    const QString folder = QCoreApplication::applicationDirPath();
    const QString program = folder + QStringLiteral("/Horaflux");
    if (!QProcess::startDetached(program, {}, QDir::homePath()))
        ShowMessage(program + QStringLiteral(" : ") +
                        m_localize.getRegisteredString(7),
                    Msg::OkOnly, QStringLiteral("Information"));
}

void Main::StartInitialProject() {
    FuncTrace trace("StartInitialProject");
    const bool guarded = m_inProjectDialog;
    setMenuBusy(true);
    {
        frmAfterStart dialog(dialogOwner());
        dialog.Load(projectSource(), m_backend->lastProjectId(Clock::now()), m_recorder->currentProject(),
                    m_backend->userName(), Clock::now().time().hour());
        dialog.exec();
        if (m_ended)
            return;
        if (dialog.IsOK()) {
            m_recorder->setProject(dialog.Projekt(), dialog.WorkDesc());
        }
    }
    if (!guarded)
        setMenuBusy(false);
    m_recorder->BeginLogging();
}

void Main::menuChangeProject_Click() {
    if (m_inProjectDialog || !m_recorder)
        return;
    FuncTrace trace("menuChangeProject_Click");
    setMenuBusy(true);
    if (!m_recorder->isRecording()) {
        StartInitialProject();
        setMenuBusy(false);
        return;
    }
    frmChangeProject dialog(dialogOwner());
    dialog.Load(projectSource(), m_recorder->currentProject(), m_recorder->workDesc(), m_recorder->isPaused());
    dialog.exec();
    if (m_ended)
        return;
    if (dialog.IsOK() && dialog.bolEndProject()) {
        m_recorder->EndWork();
    } else if (dialog.IsOK()) {
        m_recorder->ApplyProjectChoice(dialog.Projekt(), dialog.WorkDesc(), dialog.bolPause());
    }
    setMenuBusy(false);
    updateState();
}

void Main::menuEditEntry_Click() {
    if (!m_recorder || !m_recorder->isRecording() || m_inProjectDialog)
        return;
    setMenuBusy(true);
    frmItem editor(dialogOwner());
    editor.Load(projectSource(), m_backend->lastProjectId(Clock::now()));
    const RunningInterval& run = m_recorder->interval();
    editor.FillRunning(run.project, run.start, run.pauseTotalSeconds, run.description);
    editor.exec();
    if (m_ended)
        return;
    if (editor.IsOK() && m_recorder->isRecording())
        m_recorder->EditRunning(editor.Start(), editor.PauseSeconds(), editor.Beschreibung(), editor.Projekt());
    setMenuBusy(false);
}

void Main::menuPause_Click() {
    if (m_recorder && !m_ended)
        m_recorder->TogglePause();
    updateState();
}

void Main::menuOptions_Click() {
    frmOptions dialog(dialogOwner());
    dialog.exec();
}

void Main::menuLanguage_Click() { ShowLanguageDialog(dialogOwner()); }

void Main::menuQuit_Click() {
    if (UserInterface* ui = GetUserInterface())
        ui->hideSplash();
    EndSession();
    QCoreApplication::quit();
}

void Main::ChangeLanguage() { refreshTip(); }

// ---- timers and state -------------------------------------------------------------------------

void Main::screenSaverTick() {
    followTrayHost();
    checkClock();
    refreshTip();
    if (!m_recorder || !m_recorder->isRecording())
        return;
    checkPauseSources();
    m_recorder->Tick();
}

void Main::checkPauseSources() {
    if (!m_probe || !m_recorder || !m_recorder->isRecording() || !ScreenSaverAsPause())
        return;
    const bool enabled = m_probe->ScreenSaverEnabled();
    m_recorder->ScreenSaverCheck(true, enabled, enabled && m_probe->ScreenSaverRunning());
}

void Main::watchSleep(SleepWatch* watch) {
    connect(watch, &SleepWatch::sleeping, this, &Main::machineSleeping);
    connect(watch, &SleepWatch::resumed, this, &Main::machineResumed);
}

void Main::watchClock(std::unique_ptr<ClockWatch> watch) { m_clockWatch = std::move(watch); }

// Runs while the login manager waits for us: the interval is in the store (or at least
// the journal) when this returns.
void Main::machineSleeping() {
    if (m_ended || !m_recorder)
        return;
    m_recorder->SleepAt(Clock::now(), ScreenSaverAsPause());
    updateState();
}

void Main::machineResumed() {
    if (m_clockWatch)
        m_clockWatch->reset();   // the sleep is handled; it is no jump
    if (m_ended || !m_recorder)
        return;
    m_recorder->WakeAt(Clock::now());
    checkPauseSources();
    updateState();
}

// The wall clock moved beside the monotonic one: a sleep that nobody announced (or whose
// wake comes late), or a clock that was set. Either way the jump is no work.
void Main::checkClock() {
    if (!m_clockWatch || m_ended || !m_recorder)
        return;
    const ClockJump jump = m_clockWatch->check();
    if (jump.kind == ClockJumpKind::None)
        return;
    const QDateTime before = QDateTime::fromMSecsSinceEpoch(jump.lastRunningWallMs);
    const QDateTime now = Clock::now();
    LogInfo(QStringLiteral("Clock jump (%1): %2 -> %3")
                .arg(jump.kind == ClockJumpKind::Slept ? QStringLiteral("sleep") : QStringLiteral("clock set"),
                     before.toString(Qt::ISODate), now.toString(Qt::ISODate)));
    if (jump.kind == ClockJumpKind::Slept) {
        m_recorder->SleepAt(before, ScreenSaverAsPause());
        m_recorder->WakeAt(now);
    } else {
        m_recorder->ClockChanged(before, now);
    }
    updateState();
}

void Main::reminderTick() {
    if (!m_reminder.tick(ProjectReminder(), ProjectReminderMinutes()))
        return;
    if (m_recorder && m_recorder->isRecording() && m_backend && m_backend->isConnected() && !m_recorder->isPaused())
        menuChangeProject_Click();
}

void Main::refreshTip() {
    TipInput in;
    if (m_recorder) {
        in.run = m_recorder->interval();
        in.queued = m_recorder->queuedCount();
        in.journalNotice = m_recorder->journalNotice();
        // The note about an unclean end stays for the first half hour.
        if (m_startedAt.secsTo(Clock::now()) < 1800) {
            in.recoveredStart = m_recorder->recoveredStart();
            in.recoveredEnd = m_recorder->recoveredEnd();
        }
        // So does the note about a night the watcher was left running.
        if (m_recorder->longAbsenceEnd().isValid() && m_recorder->longAbsenceEnd().secsTo(Clock::now()) < 1800) {
            in.longAbsenceStart = m_recorder->longAbsenceStart();
            in.longAbsenceEnd = m_recorder->longAbsenceEnd();
        }
    }
    in.now = Clock::now();
    in.userName = m_backend ? m_backend->userName() : QString();
    const TipTexts texts{m_localize.getRegisteredString(3),
                         m_localize.getRegisteredString(4),
                         m_localize.getRegisteredString(5),
                         m_localize.getRegisteredString(6),
                         m_localize.getRegisteredString(11)};
    m_tip = m_recorder ? TipText(in, texts) : windowTitle();
    if (m_tray)
        m_tray->setToolTip(m_tip);
    if (m_menuWindow)
        m_menuWindow->setState(m_icons[int(m_icon) - 1], m_tip);
}

frmAway* Main::awayDialog() const { return m_away.data(); }

void Main::syncAwayQuestion() {
    const bool pending = m_recorder && m_recorder->awayPending() && !m_ended;
    if (pending && !m_away) {
        m_away = new frmAway(dialogOwner());
        m_away->setAttribute(Qt::WA_DeleteOnClose);
        m_away->Load(projectSource(), m_recorder->currentProject(), m_recorder->awayStart(), m_recorder->awayReturn());
        connect(m_away, &frmAway::answered, this, [this, dialog = m_away.data()] {
            if (m_recorder && m_recorder->awayPending())
                m_recorder->AnswerAway(dialog->Answer(), dialog->Projekt(), dialog->WorkDesc());
        });
        m_away->show();
    } else if (!pending && m_away) {
        m_away->close();   // answered, or the minute is over and the pause stays
    }
}

void Main::greetAfterLongAbsence() {
    if (m_ended || m_inProjectDialog || !m_recorder || !m_recorder->isRecording())
        return;
    FuncTrace trace("greetAfterLongAbsence");
    setMenuBusy(true);
    frmAfterStart dialog(dialogOwner());
    dialog.Load(projectSource(), m_backend->lastProjectId(Clock::now()), m_recorder->currentProject(),
                m_backend->userName(), Clock::now().time().hour());
    dialog.ShowLongAbsence(m_recorder->longAbsenceStart(), m_recorder->longAbsenceEnd());
    dialog.exec();
    if (m_ended)
        return;
    // The interval began at the return; the answer names its project from there.
    if (dialog.IsOK() && m_recorder->isRecording())
        m_recorder->setProject(dialog.Projekt(), dialog.WorkDesc());
    setMenuBusy(false);
    updateState();
}

void Main::updateState() {
    syncAwayQuestion();
    if (m_recorder && m_recorder->longAbsenceEnd().isValid() && m_recorder->longAbsenceEnd() != m_greetedAbsence) {
        m_greetedAbsence = m_recorder->longAbsenceEnd();
        if (AfterStartDialog())
            QTimer::singleShot(0, this, &Main::greetAfterLongAbsence);
    }
    if (m_recorder) {
        m_icon = !m_recorder->isRecording() ? WatcherIcon::NoProject
                 : m_recorder->isPaused()   ? WatcherIcon::Paused
                                            : WatcherIcon::Recording;
        menuPause->setChecked(m_recorder->isPaused());
    }
    updateMenu();
    if (m_tray)
        m_tray->setIcon(m_icons[int(m_icon) - 1]);
    setWindowIcon(m_icons[int(m_icon) - 1]);
    refreshTip();
}

void Main::setMenuBusy(bool busy) {
    m_inProjectDialog = busy;
    updateMenu();
}

void Main::updateMenu() {
    // While a dialog is open the icon's menu does nothing; editing and pausing need an interval.
    const bool recording = m_recorder && m_recorder->isRecording();
    for (QAction* a : m_menu->actions())
        if (!a->isSeparator())
            a->setEnabled(!m_inProjectDialog && (recording || (a != menuEditEntry && a != menuPause)));
}

ProjectSource Main::projectSource() { return m_backend ? m_backend->projectSource() : ProjectSource{}; }

} // namespace hf::watcher
