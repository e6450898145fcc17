// SPDX-License-Identifier: GPL-3.0-or-later
// HFWatcher: started at logon, records the working day until the session ends.
#include "app/InstanceChannel.h"
#include "app/SignalHandler.h"
#include "app/StartUp.h"
#include "app/StoreBackend.h"
#include "recording/DesktopPause.h"
#include "recording/SleepWatch.h"
#include "recording/SingleInstance.h"
#include "services/Identity.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "ui/LanguageDialog.h"
#include "ui/Main.h"
#include "services/UserInterface.h"
#include "services/ui/QtUserInterface.h"
#include "wizard/WizardUserInterface.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    hf::WireStoreEvents();
    QApplication::setApplicationName(QStringLiteral("HFWatcher"));
    QApplication::setDesktopFileName(QStringLiteral("org.horaflux.HFWatcher"));
    QApplication::setQuitOnLastWindowClosed(false);
    hf::SetProgram(hf::Program::Watcher);

    // A second copy for the same user leaves the first untouched, and says so: the first
    // comes to the front, or the desktop shows a notification.
    const QString channel =
        hf::watcher::InstanceChannel::Name(hf::watcher::AccountPart(hf::GetWinBenutzer()), hf::watcher::OwnInstanceScope());
    if (hf::watcher::IsExeRunning(QStringLiteral("HFWatcher"), hf::GetWinBenutzer())) {
        if (!hf::watcher::InstanceChannel::knock(channel))
            hf::watcher::NotifyAlreadyRunning(hf::watcher::MainMessage(9));
        return 0;
    }

    hf::QtUserInterface ui;   // installs itself
    hf::InstallWizardWindows(ui);
    int rc = 0;
    {
        hf::watcher::Main w;
        w.setNotifier(&hf::watcher::NotifyDesktop);
        hf::watcher::InstanceChannel instance;
        instance.listen(channel);
        QObject::connect(&instance, &hf::watcher::InstanceChannel::anotherStart, &w, &hf::watcher::Main::ShowRunning);
        // The session's end (logout, shutdown, kill) runs the normal end at any moment,
        // also while the language dialog, the wizard or the greeting is open.
        hf::watcher::SignalHandler sessionEnd;
        QObject::connect(&sessionEnd, &hf::watcher::SignalHandler::terminationRequested, &w,
                         [&w] { w.Terminate(); });
        // exit() rather than quit(): it also ends the loops of open dialogs and the start
        // that runs before the main loop, and every loop begun afterwards returns at once.
        QObject::connect(&w, &hf::watcher::Main::terminating, &app, [] { QCoreApplication::exit(0); });
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &w, [&w] { w.EndSession(); });
        if (!hf::watcher::WatcherLanguageChosen())
            hf::watcher::ShowLanguageDialog(&w);
        if (!w.ended())
            w.IconizeForm();
        std::shared_ptr<hf::watcher::StoreBackend> backend =
            w.ended() ? nullptr : hf::watcher::OpenWatcherStore(&w);
        if (!backend) {
            hf::ReleaseGlobals();
            hf::SetCurrentDatabase(nullptr);
            return w.ended() ? 0 : 1;
        }
        // Sleep and lock come from the login manager on the system bus as well as from the
        // desktop's screen saver on the session bus.
        hf::watcher::SleepWatch sleepWatch;
        w.watchSleep(&sleepWatch);
        w.watchClock(std::make_unique<hf::watcher::ClockWatch>());
        w.Start(backend, std::make_unique<hf::watcher::DesktopPauseSource>());
        if (!w.ended())
            rc = app.exec();
        w.EndSession();
    }
    hf::ReleaseGlobals();
    // The store must go before the process's static objects do (its localizer is
    // registered in one of them), not at exit.
    hf::SetCurrentDatabase(nullptr);
    return rc;
}
