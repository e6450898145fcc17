// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace hf {

// Button and icon flags of ShowMessage, and the identifiers of the button pressed.
namespace Msg {
enum Buttons : int { OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum Icons : int { Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum DefaultButton : int { DefaultButton1 = 0, DefaultButton2 = 256, DefaultButton3 = 512 };
enum Result : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
} // namespace Msg

// The core never opens a window: every message, question, status text, splash text and
// password prompt goes through this port. Programs install a Qt implementation, tests a
// scripted one. Without an installed port, messages are traced and answered with the
// default button.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    // flags = buttons + icon (+ default button), as Msg says; returns a Msg::Result.
    virtual int showMessage(const QString& prompt, int flags, const QString& title) = 0;
    virtual void showStatus(const QString& text) = 0;
    virtual void showSplash(const QString& text) = 0;
    virtual void hideSplash() = 0;
    // Password prompt for the database named by dbText. Returns false on cancel.
    virtual bool askPassword(const QString& dbText, QString& password, bool& save) = 0;
    // Whether the hint of that name is to be shown, and then shows it.
    virtual void showTip(const QString& name, const QString& text) { (void)name; (void)text; }
    virtual bool isMainWindowVisible() const { return false; }
    // False where status and splash texts go nowhere, so callers need not build them.
    virtual bool showsProgress() const { return true; }
};

// Installs the port for the process (not owned; nullptr removes it).
void SetUserInterface(UserInterface* ui);
UserInterface* GetUserInterface();

} // namespace hf
