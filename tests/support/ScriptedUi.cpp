// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedUi.h"

namespace hf::test {

// The installed interface is captured before this one replaces it, so the destructor restores it;
// nested instances unwind in reverse order.
ScriptedUi::ScriptedUi() : m_previous(GetUserInterface()) { SetUserInterface(this); }
ScriptedUi::~ScriptedUi() { SetUserInterface(m_previous); }

int ScriptedUi::showMessage(const QString& prompt, int flags, const QString& title) {
    messages.append({prompt, flags, title});
    if (!m_answers.empty()) {
        const int r = m_answers.front();
        m_answers.pop_front();
        return r;
    }
    // The low three bits of flags, compared with Msg::YesNo and Msg::YesNoCancel, pick the default
    // answer.
    const int buttons = flags & 7;
    return buttons == Msg::YesNo || buttons == Msg::YesNoCancel ? Msg::Yes : Msg::Ok;
}

bool ScriptedUi::askPassword(const QString& dbText, QString& password, bool& save) {
    passwordPrompts << dbText;
    // With no scripted password the prompt counts as cancelled, and password and save keep their
    // values.
    if (m_passwords.empty())
        return false;
    password = m_passwords.front().text;
    save = m_passwords.front().save;
    m_passwords.pop_front();
    return true;
}

} // namespace hf::test
