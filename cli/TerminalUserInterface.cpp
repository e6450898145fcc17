// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminalUserInterface.h"

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace hf::cli {

int TerminalUserInterface::showMessage(const QString& prompt, int flags, const QString&) {
    // The low three bits of flags select the buttons. Only YesNo and YesNoCancel count as
    // questions; they get m_yes with no prompt, and everything else gets Ok.
    const int buttons = flags & 7;
    const bool question = buttons == Msg::YesNo || buttons == Msg::YesNoCancel;
    // Shown once, with the command's outcome (a failure quotes them in its message).
    if (!question && !prompt.trimmed().isEmpty())
        m_shown << prompt.trimmed();
    if (question)
        return m_yes ? Msg::Yes : Msg::No;
    return Msg::Ok;
}

QStringList TerminalUserInterface::takeMessages() {
    QStringList out;
    // Swapping the list out empties m_shown, so each message is handed out by only one call.
    out.swap(m_shown);
    return out;
}

bool TerminalUserInterface::askPassword(const QString& dbText, QString& password, bool& save) {
    // save is always cleared: a password typed here or taken from the environment is never marked
    // for storing.
    save = false;
    // The environment's password is offered once: a wrong one must not loop.
    if (!m_passwordFromEnvUsed && qEnvironmentVariableIsSet("HORAFLUX_PASSWORD")) {
        m_passwordFromEnvUsed = true;
        password = qEnvironmentVariable("HORAFLUX_PASSWORD");
        return true;
    }
    // Without a terminal on stdin there is no prompt, and false tells the caller no password was
    // given.
    if (!isatty(STDIN_FILENO))
        return false;
    fprintf(stderr, "Password for %s: ", qPrintable(dbText));
    fflush(stderr);
    termios old{};
    // Echo is switched off only when tcgetattr succeeds. It is restored right after fgets, before
    // the result is checked, so a failed read also gets its echo back.
    const bool tty = tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    char buf[512] = {};
    const bool got = fgets(buf, sizeof buf, stdin) != nullptr;
    if (tty)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    // The Enter the user typed was not echoed, so the newline is printed here.
    fprintf(stderr, "\n");
    if (!got)
        return false;
    // fgets stops at 511 bytes, so longer input is cut. Carriage returns and line feeds are
    // removed wherever they occur.
    password = QString::fromLocal8Bit(buf).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    return true;
}

} // namespace hf::cli
