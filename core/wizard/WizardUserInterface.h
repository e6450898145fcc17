#pragma once
#include "services/UserInterface.h"

#include <QPointer>
#include <memory>

class QWidget;

namespace hf {

class frmSplash;

// The windows behind the user-interface port's prompt, splash and hint. A program's Qt
// port delegates to these (or installs WizardUserInterface as it stands).
bool AskPasswordDialog(const QString& dbText, QString& password, bool& save);
void ShowSplashText(const QString& text);
void HideSplashWindow();
void ShowTipWindow(const QString& name, const QString& text, QWidget* owner = nullptr);

// A complete Qt port: message boxes, status on stderr-free trace, and the windows above.
class WizardUserInterface : public UserInterface {
public:
    int showMessage(const QString& prompt, int flags, const QString& title) override;
    void showStatus(const QString& text) override;
    void showSplash(const QString& text) override { ShowSplashText(text); }
    void hideSplash() override { HideSplashWindow(); }
    bool askPassword(const QString& dbText, QString& password, bool& save) override {
        return AskPasswordDialog(dbText, password, save);
    }
    void showTip(const QString& name, const QString& text) override { ShowTipWindow(name, text); }
};

} // namespace hf
