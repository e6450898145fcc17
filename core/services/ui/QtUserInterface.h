// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "services/UserInterface.h"

#include <QElapsedTimer>
#include <QPointer>
#include <functional>

class QMessageBox;
class QSplashScreen;

namespace hf {

// The user-interface port of the programs, on Qt widgets. Installs itself for its
// lifetime (like the scripted port of the tests).
class QtUserInterface : public UserInterface {
public:
    QtUserInterface();
    ~QtUserInterface() override;
    QtUserInterface(const QtUserInterface&) = delete;
    QtUserInterface& operator=(const QtUserInterface&) = delete;

    // QMessageBox with the buttons, icon and default button of flags (Msg; +256 / +512
    // make the second / third button the default); returns the Msg::Result pressed.
    int showMessage(const QString& prompt, int flags, const QString& title) override;
    // The main window's status bar (when MainWindow() is a QMainWindow), repainted at once.
    void showStatus(const QString& text) override;
    // Splash text while the main window is still hidden; later issues put frmSplash here.
    void showSplash(const QString& text) override;
    void hideSplash() override;
    // Simple password dialog with the box to save the password; frmPassword replaces it.
    bool askPassword(const QString& dbText, QString& password, bool& save) override;
    void showTip(const QString& name, const QString& text) override;
    bool isMainWindowVisible() const override;

    // Hooks for the windows a later issue builds (frmSplash, frmPassword, frmTip).
    std::function<void(const QString&)> splashHandler;
    std::function<void()> hideSplashHandler;
    std::function<bool(const QString&, QString&, bool&)> passwordHandler;
    std::function<void(const QString&, const QString&)> tipHandler;

private:
    UserInterface* m_previous;
    QSplashScreen* m_splash = nullptr;
    QElapsedTimer m_splashPainted;
};

// Plugs the widget side of the core's services (relabelling from the language files, the
// trace window) into the core. The port does it on construction; a process that shows
// widgets without a port (the tests) calls it itself.
void InstallWidgetHooks();

// The message box ShowMessage would show for flags (not executed); the caller owns it.
QMessageBox* MakeMessageBox(const QString& prompt, int flags, const QString& title);
// Msg::Result of a QMessageBox::StandardButton.
int MessageResult(int standardButton);

} // namespace hf
