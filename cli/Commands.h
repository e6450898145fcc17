// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "CliContext.h"

#include <QString>
#include <QStringList>

namespace hf::cli {

// One command of hfctl: its words ("user set"), its usage line, a short description,
// what runs it with the remaining arguments, and who may run it.
struct Command {
    QString words;
    QString usage;
    QString summary;
    QString help;   // option list shown by --help
    void (*run)(CliContext& ctx, const QStringList& args);
    bool needsStore;
    Access access = Access::Administer;   // who may run it (CliContext.h)
};

const QList<Command>& Commands();
// Command groups kept in files of their own.
QList<Command> ExportCommands();
QList<Command> AccountCommands();
// Administration: changing entries, renaming, copying and protecting.
QList<Command> AdminCommands();
// Checks of the database itself (cli/DbCommands.cpp).
QList<Command> DbCommands();
// Per-person mode on a server, closed months, the audit trail (cli/ServerCommands.cpp).
QList<Command> ServerCommands();
// The working-time rules of the law (cli/WorkTimeCommands.cpp).
void cmdCheck(CliContext& ctx, const QStringList& args);
void cmdUserWorktime(CliContext& ctx, const QStringList& args);

} // namespace hf::cli
