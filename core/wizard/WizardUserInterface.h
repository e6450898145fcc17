// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

class QWidget;

namespace hf {

class QtUserInterface;

// The windows behind the user-interface port's password prompt, splash and hint.
bool AskPasswordDialog(const QString& dbText, QString& password, bool& save);
void ShowSplashText(const QString& text);
void HideSplashWindow();
void ShowTipWindow(const QString& name, const QString& text, QWidget* owner = nullptr);

// Puts frmPassword, frmSplash and frmTip behind a program's Qt port. Call once after
// making the port; the port must outlive every window of the program.
void InstallWizardWindows(QtUserInterface& ui);

} // namespace hf
