// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "services/UserInterface.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>

namespace hf::test {

// User-interface port for tests: records what was shown and answers from a script.
// Installs itself for its lifetime.
class ScriptedUi : public UserInterface {
public:
    struct Message {
        QString prompt;
        int flags = 0;
        QString title;
    };

    ScriptedUi();
    ~ScriptedUi() override;

    // Answers for the next questions, in order; when none is left, the default
    // (Yes for yes/no questions, Ok otherwise).
    void answer(int result) { m_answers.push_back(result); }
    // Passwords for the next prompts, in order; a prompt with none left is cancelled.
    void typePassword(const QString& pwd, bool save = false) { m_passwords.push_back({pwd, save}); }

    QList<Message> messages;
    QStringList statuses;
    QStringList splashes;
    QStringList passwordPrompts;
    QStringList tips;

    int showMessage(const QString& prompt, int flags, const QString& title) override;
    void showStatus(const QString& text) override { statuses << text; }
    void showSplash(const QString& text) override { splashes << text; }
    void hideSplash() override {}
    bool askPassword(const QString& dbText, QString& password, bool& save) override;
    void showTip(const QString& name, const QString&) override { tips << name; }

private:
    struct Pwd { QString text; bool save; };
    std::deque<int> m_answers;
    std::deque<Pwd> m_passwords;
    UserInterface* m_previous;
};

} // namespace hf::test
