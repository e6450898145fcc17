// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "services/UserInterface.h"

#include <QStringList>

namespace hf::cli {

// The user-interface port of a command-line run: messages go to stderr, questions are
// answered by policy (never by waiting on a terminal that may not be there), the
// password comes from HORAFLUX_PASSWORD or an echo-less terminal prompt.
class TerminalUserInterface : public UserInterface {
public:
    // Answer to yes/no questions (an overlap is replaced only with --replace).
    void setAnswerYes(bool yes) { m_yes = yes; }
    // Messages shown since the last call, for the error text of a failed command or the
    // warnings of a successful one.
    QStringList takeMessages();
    // The environment's password may be offered once more (the store reopens the file).
    void offerPasswordAgain() { m_passwordFromEnvUsed = false; }

    int showMessage(const QString& prompt, int flags, const QString& title) override;
    void showStatus(const QString&) override {}
    void showSplash(const QString&) override {}
    void hideSplash() override {}
    bool showsProgress() const override { return false; }
    bool askPassword(const QString& dbText, QString& password, bool& save) override;

private:
    bool m_yes = false;
    bool m_passwordFromEnvUsed = false;
    QStringList m_shown;
};

} // namespace hf::cli
