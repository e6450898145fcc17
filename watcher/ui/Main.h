// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "WatcherIcons.h"
#include "recording/Backend.h"
#include "recording/ClockJump.h"
#include "recording/Journal.h"
#include "recording/ScreenSaver.h"
#include "recording/SessionRecorder.h"
#include "recording/SleepWatch.h"
#include "recording/TipText.h"
#include "services/Localize.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
namespace hf::watcher { class frmAway; }
class QLabel;
class QMenu;
class QPushButton;
class QSystemTrayIcon;

namespace hf::watcher {

// Where the watcher's menu lives: the icon in the notification area or, without a tray
// host, a small window of its own with the same menu.
class MenuWindow : public QWidget {
    Q_OBJECT
public:
    MenuWindow(QMenu* menu, QWidget* parent = nullptr);
    void setState(const QIcon& icon, const QString& tip);
    QLabel* tipLabel() const { return m_tip; }
    QPushButton* menuButton() const { return m_button; }
    // The watcher's end closes the window; the user's close button only asks.
    void allowClose() { m_closing = true; }
signals:
    // A click on the icon or the tip, as a left click on the tray icon.
    void changeProjectRequested();
    // The window's close button: the window stays until the user confirms the end.
    void closeRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QLabel* m_icon;
    QLabel* m_tip;
    QPushButton* m_button;
    bool m_closing = false;
};

// The watcher's hidden main window: owns the icon and its menu, the two timers and the
// recording. Start() runs the start after the store is open; EndSession() the end.
class Main : public QWidget {
    Q_OBJECT
public:
    explicit Main(QWidget* parent = nullptr);
    ~Main() override;

    // Puts the icon into the notification area (or shows the menu window). A tray host
    // that comes or goes later moves the menu with it, at the next timer tick.
    void IconizeForm();
    // Whether a tray host runs now (QSystemTrayIcon's answer unless a test sets its own).
    void setTrayProbe(std::function<bool()> probe);
    // How the watcher tells the desktop something without a window (a notification).
    void setNotifier(std::function<void(const QString&)> notify);
    // With an open store: recovers what an unclean end left, takes today's last project,
    // starts recording (after the greeting dialog when AfterStartDialog is 1), stamps the
    // logon and switches the reminder on.
    void Start(std::shared_ptr<WatcherBackend> backend, std::unique_ptr<ScreenSaverProbe> probe,
               const QString& journalPath = {});
    // The end of the session: pause ended, interval written, logoff stamped, icon removed.
    // Runs once, however often it is asked for.
    void EndSession();
    // The session ends (a signal, the session manager) at whatever moment: open dialogs
    // are closed unanswered, the program's loops are told to end (terminating()), then
    // the normal end runs. Nothing is started afterwards.
    void Terminate();
    bool ended() const { return m_ended; }
    // The machine's sleep as the login manager tells of it (the watcher must outlive it).
    void watchSleep(SleepWatch* watch);
    // Clock jumps noticed at every tick: a sleep nobody told of, a wall clock set.
    void watchClock(std::unique_ptr<ClockWatch> watch);
    // The user started the watcher again: the running copy comes to the front (the menu
    // window, the dialog open now) or its icon says that it runs.
    void ShowRunning();

    SessionRecorder* recorder() const { return m_recorder.get(); }
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    MenuWindow* menuWindow() const { return m_menuWindow; }
    QMenu* menuMain() const { return m_menu; }
    QString currentTip() const { return m_tip; }
    WatcherIcon currentIcon() const { return m_icon; }
    bool inProjectDialog() const { return m_inProjectDialog; }
    // The away question while it is open (not modal).
    frmAway* awayDialog() const;

    QAction* menuHFStart;
    QAction* menuChangeProject;
    QAction* menuEditEntry;
    QAction* menuPause;
    QAction* menuOptions;
    QAction* menuLanguage;
    QAction* menuQuit;

public slots:
    void menuHFStart_Click();
    void menuChangeProject_Click();
    void menuEditEntry_Click();
    void menuPause_Click();
    void menuOptions_Click();
    void menuLanguage_Click();
    void menuQuit_Click();
    void ChangeLanguage();
    // The ticks of objScreenSaverTimer (tip, screen saver, checkpoint, queue) and of
    // objProjectReminder.
    void screenSaverTick();
    void reminderTick();
    void machineSleeping();
    void machineResumed();

signals:
    // Emitted by Terminate() before the end runs: the program ends its event loops, so
    // no question asked during the end waits for a user who has left.
    void terminating();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void StartInitialProject();
    void showTrayIcon();
    void showMenuWindow();
    // Once per run, where no tray host is found: how to reach the menu, with its keys.
    void tellNoTray();
    void followTrayHost();
    bool inTray() const;
    // The owner of the dialogs: the menu window while it is the visible one.
    QWidget* dialogOwner() const;
    // The close button of the small menu window: asks, and ends the watcher on yes.
    void askToQuit();
    // Opens the away question when the recorder waits for an answer, closes it when not.
    void syncAwayQuestion();
    // After a night left running: the greeting, saying what was done, asks for the project
    // of the interval that began at the return.
    void greetAfterLongAbsence();
    void checkPauseSources();
    void checkClock();
    void refreshTip();
    void updateState();
    void setMenuBusy(bool busy);
    void updateMenu();
    ProjectSource projectSource();

    std::shared_ptr<WatcherBackend> m_backend;
    std::unique_ptr<ScreenSaverProbe> m_probe;
    std::unique_ptr<ClockWatch> m_clockWatch;
    std::unique_ptr<Journal> m_journal;
    std::unique_ptr<SessionRecorder> m_recorder;
    QMenu* m_menu;
    QSystemTrayIcon* m_tray = nullptr;
    QPointer<MenuWindow> m_menuWindow;
    QPointer<frmAway> m_away;
    QDateTime m_greetedAbsence;
    QTimer objScreenSaverTimer;
    QTimer objProjectReminder;
    ReminderCounter m_reminder;
    QIcon m_icons[3];
    WatcherIcon m_icon = WatcherIcon::NoProject;
    QString m_tip;
    QDateTime m_startedAt;
    std::function<bool()> m_trayAvailable;
    std::function<void(const QString&)> m_notify;
    bool m_toldNoTray = false;
    bool m_iconized = false;
    bool m_inProjectDialog = false;
    bool m_ended = false;
    clsLocalize m_localize;
};

} // namespace hf::watcher
