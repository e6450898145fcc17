// SPDX-License-Identifier: GPL-3.0-or-later
#include "Seams.h"

#include "accounting/clsCurUser.h"
#include "services/Identity.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "wizard/frmRegeln.h"

#include <QCoreApplication>
#include <QProcess>

namespace hf::profiles {
namespace {

// Each seam's replacement lives in a function-local static that is created on first use.
RulesDialogRunner& rulesRunner() {
    static RulesDialogRunner r;
    return r;
}
ProcessStarter& starter() {
    static ProcessStarter s;
    return s;
}
QString& folder() {
    static QString f;
    return f;
}
AccountSource& source() {
    static AccountSource s;
    return s;
}

} // namespace

void SetRulesDialogRunner(RulesDialogRunner runner) { rulesRunner() = std::move(runner); }

// Without a runner, the user is made the current profile for the duration of the dialog, and the
// former profile is restored afterwards.
bool RunRulesDialog(const QString& user, QWidget* owner) {
    if (rulesRunner())
        return rulesRunner()(user, owner);
    const QString former = CurrentUserName();
    InitCurrentUser(user);
    bool ok = false;
    {
        // The dialog sits in its own block, so it is destroyed before the former user is restored.
        frmRegeln dialog(frmRegeln::Form::RulesAndPresets, owner);
        dialog.exec();
        ok = dialog.IsOK();
    }
    InitCurrentUser(former);
    return ok;
}

void SetProcessStarter(ProcessStarter s) { starter() = std::move(s); }

bool StartProcess(const QString& program, const QStringList& arguments) {
    if (starter())
        return starter()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

void SetProgramFolder(const QString& f) { folder() = f; }

// An empty folder stands for the running program's own folder.
QString ProgramFolder() { return folder().isEmpty() ? QCoreApplication::applicationDirPath() : folder(); }

void SetAccountSource(AccountSource s) { source() = std::move(s); }

QStringList LocalAccounts() {
    // Each member of the source is checked on its own, so a test may replace one and keep the real
    // other.
    if (source().local)
        return source().local();
    return clsLocalUserInfo().EnumUsers();
}

DirectoryAnswer DirectoryAccounts(const DirectorySettings& settings) {
    if (source().directory)
        return source().directory(settings);
    // The real lookup calls AskDirectory with the same true argument as the options dialog's
    // connection test.
    return AskDirectory(settings, true);
}

} // namespace hf::profiles
