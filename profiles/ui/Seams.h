// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "services/LdapDirectory.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace hf::profiles {

// The places where Profiles meets the system; tests replace them.

// The rules dialog for user (made the current profile around it); true when it ended
// with OK.
using RulesDialogRunner = std::function<bool(const QString& user, QWidget* owner)>;
void SetRulesDialogRunner(RulesDialogRunner runner);   // empty: the real dialog
bool RunRulesDialog(const QString& user, QWidget* owner);

// Starts a program detached; false when it could not be started.
using ProcessStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
void SetProcessStarter(ProcessStarter starter);        // empty: QProcess::startDetached
bool StartProcess(const QString& program, const QStringList& arguments);

// Folder of the programs beside Profiles (the time-sheet program is looked for there).
void SetProgramFolder(const QString& folder);          // empty: the running program's folder
QString ProgramFolder();

// Accounts of this computer (throws IdentityError) and one visit to the directory
// (blocking; run off the GUI thread).
struct AccountSource {
    std::function<QStringList()> local;
    std::function<DirectoryAnswer(const DirectorySettings&)> directory;
};
void SetAccountSource(AccountSource source);           // empty members: the real ones
QStringList LocalAccounts();
DirectoryAnswer DirectoryAccounts(const DirectorySettings& settings);

} // namespace hf::profiles
