// SPDX-License-Identifier: GPL-3.0-or-later
#include "WizardUserInterface.h"
#include "SmallWindows.h"
#include "services/ui/QtUserInterface.h"

#include <QApplication>
#include <QPointer>

namespace hf {

namespace {
// One splash window for the whole program. QPointer turns null by itself once the window is
// deleted, so a later call makes a new window instead of touching a freed one.
QPointer<frmSplash>& splash() {
    static QPointer<frmSplash> window;
    return window;
}
} // namespace

bool AskPasswordDialog(const QString& dbText, QString& password, bool& save) {
    frmPassword dialog(QApplication::activeWindow());
    dialog.SetDatabaseText(dbText);
    dialog.exec();
    // On cancel, password and save are left as the caller passed them.
    if (!dialog.IsOK())
        return false;
    password = dialog.Password();
    save = dialog.Saved();
    return true;
}

void ShowSplashText(const QString& text) {
    if (!splash())
        splash() = new frmSplash;
    splash()->show();
    splash()->raise();
    splash()->SetInfo(text);
}

void HideSplashWindow() {
    if (splash())
        splash()->deleteLater();
    // deleteLater only frees the window once control is back in the event loop. Clearing the
    // pointer now makes the next ShowSplashText build a fresh window rather than show one that is
    // about to go.
    splash() = nullptr;
}

void ShowTipWindow(const QString& name, const QString& text, QWidget* owner) {
    frmTip::ShowTip(owner ? owner : QApplication::activeWindow(), name, text);
}

void InstallWizardWindows(QtUserInterface& ui) {
    // The splash only stands in for a main window that is not there yet.
    ui.splashHandler = [&ui](const QString& text) {
        // The handler keeps a reference to ui, so the port must outlive every call of it. Once the
        // main window is visible, splash texts are dropped.
        if (!ui.isMainWindowVisible())
            ShowSplashText(text);
    };
    ui.hideSplashHandler = [] { HideSplashWindow(); };
    ui.passwordHandler = [](const QString& dbText, QString& password, bool& save) {
        return AskPasswordDialog(dbText, password, save);
    };
    ui.tipHandler = [](const QString& name, const QString& text) { ShowTipWindow(name, text); };
}

} // namespace hf
