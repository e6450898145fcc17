// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QList>

namespace hf::watcher {

// A process as the single-instance check sees it.
struct ProcessInfo {
    qint64 pid = 0;
    QString exeName;        // the executable's file name
    QString owner;          // account name of the owning user
    quint64 startTicks = 0; // start time since boot, in clock ticks
    char state = 'R';       // 'Z' zombie and 'X' dead are no running copy
    QString scope;          // the state folder it keeps its journal in; empty: unknown
};

// The running processes, from /proc.
QList<ProcessInfo> RunningProcesses();

// The folder a watcher with this environment keeps its state in (XDG_STATE_HOME, else
// ~/.local/state). Two watchers of one account conflict only when they share it: they
// would write the same journal. A process whose environment cannot be read counts as
// sharing it.
QString InstanceScope(const QString& xdgStateHome, const QString& home);
QString OwnInstanceScope();

// The account part of a user name: "DOMAIN\name" and "name@domain" give "name".
QString AccountPart(const QString& userName);

// Whether another copy of the watcher runs for this user: a live process (not a zombie)
// whose executable name contains exeName (without regard to case), owned by the same
// account (compared without any domain part, so a directory logon finds its copies too),
// in the same scope, and started before this one, so that of two copies started at once
// exactly one goes on.
bool IsExeRunning(const QList<ProcessInfo>& processes, const QString& exeName, const QString& user,
                  qint64 ownPid, const QString& ownScope = {});
bool IsExeRunning(const QString& exeName, const QString& user);

} // namespace hf::watcher
