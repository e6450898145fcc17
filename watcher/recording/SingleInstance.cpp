// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleInstance.h"

#include "services/Trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hf::watcher {
namespace {

// Falls back to the numeric uid as text when the user database has no entry, so the owner is never
// empty; AccountPart then compares names such as "1001" as they are.
QString ownerName(uid_t uid) {
    if (const passwd* pw = getpwuid(uid))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(uid);
}

// Fields 3 (state) and 22 (start ticks) of /proc/<pid>/stat; the command name in field 2
// may hold blanks and brackets.
void readStat(const QString& procDir, ProcessInfo& p) {
    // Any failure leaves the defaults, state 'R' and startTicks 0. The command name sits in
    // parentheses and may itself contain ')', so the last ')' ends it, and the fields start two
    // bytes later, after ") ".
    QFile f(procDir + QStringLiteral("/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray stat = f.readAll();
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // For example, "42 (a) b) S 1 ..." gives fields[0] "S". A line with fewer than 20 fields
    // leaves startTicks 0, which IsExeRunning counts as started before any process with more
    // ticks.
    if (!fields.isEmpty() && !fields[0].isEmpty())
        p.state = fields[0].at(0);
    // fields[0] is field 3, so field 22 is fields[19].
    p.startTicks = fields.size() > 19 ? fields[19].toULongLong() : 0;
}

// The environment is a list of NUL-separated "NAME=value" entries, and 15 and 5 are the lengths of
// the two prefixes. An unreadable file gives an empty scope, and IsExeRunning treats an empty
// scope as matching.
QString scopeOf(const QString& procDir) {
    QFile f(procDir + QStringLiteral("/environ"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString state, home;
    for (const QByteArray& var : f.readAll().split('\0')) {
        if (var.startsWith("XDG_STATE_HOME="))
            state = QFile::decodeName(var.mid(15));
        else if (var.startsWith("HOME="))
            home = QFile::decodeName(var.mid(5));
    }
    // Uses the same rule as OwnInstanceScope, so that two watchers with equal settings produce
    // equal strings.
    return InstanceScope(state, home);
}

// Uses the file name of the exe link's target. When the link cannot be read, it uses comm with its
// trailing newline trimmed, and an empty name when neither can be read.
QString exeName(const QString& procDir) {
    const QString target = QFileInfo(procDir + QStringLiteral("/exe")).symLinkTarget();
    if (!target.isEmpty())
        return QFileInfo(target).fileName();
    QFile comm(procDir + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(comm.readAll()).trimmed();
    return {};
}

} // namespace

// Only entries with numeric names are processes. stat() supplies the owning uid, and a process
// that ends before this is skipped.
QList<ProcessInfo> RunningProcesses() {
    QList<ProcessInfo> list;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString dir = proc.filePath(entry);
        struct stat st {};
        if (::stat(QFile::encodeName(dir).constData(), &st) != 0)
            continue;   // gone meanwhile
        ProcessInfo p;
        p.pid = pid;
        p.exeName = exeName(dir);
        p.owner = ownerName(st.st_uid);
        readStat(dir, p);
        if (p.exeName.contains(QLatin1String("watcher"), Qt::CaseInsensitive))
            p.scope = scopeOf(dir);   // only where it may matter: reading environ is not free
        list.append(p);
    }
    return list;
}

// A set XDG_STATE_HOME wins over home. For example, ("", "/home/a/") gives "/home/a/.local/state",
// and two empty values give an empty scope.
QString InstanceScope(const QString& xdgStateHome, const QString& home) {
    if (!xdgStateHome.isEmpty())
        return QDir::cleanPath(xdgStateHome);
    return home.isEmpty() ? QString() : QDir::cleanPath(home + QStringLiteral("/.local/state"));
}

QString OwnInstanceScope() {
    return InstanceScope(qEnvironmentVariable("XDG_STATE_HOME"), QDir::homePath());
}

// Drops everything up to the last backslash, then cuts at the first '@' only when something
// precedes it. So "DOM\bob@x" gives "bob", while "@x" stays "@x".
QString AccountPart(const QString& userName) {
    QString name = userName.mid(userName.lastIndexOf(QLatin1Char('\\')) + 1);
    const int at = name.indexOf(QLatin1Char('@'));
    return at > 0 ? name.left(at) : name;
}

bool IsExeRunning(const QList<ProcessInfo>& processes, const QString& exeName, const QString& user,
                  qint64 ownPid, const QString& ownScope) {
    // The first pass finds this process's start ticks, which stay 0 if ownPid is not in the list.
    // The second pass looks for an older matching copy.
    const QString wanted = exeName.toLower();
    const QString account = AccountPart(user);
    quint64 ownStart = 0;
    for (const ProcessInfo& p : processes)
        if (p.pid == ownPid)
            ownStart = p.startTicks;
    for (const ProcessInfo& p : processes) {
        if (p.pid == ownPid || !p.exeName.toLower().contains(wanted))
            continue;
        if (AccountPart(p.owner) != account)
            continue;
        if (p.state == 'Z' || p.state == 'X')
            continue;   // ended, only not yet reaped by its parent
        if (!p.scope.isEmpty() && !ownScope.isEmpty() && p.scope != ownScope)
            continue;
        LogFunc(2, QStringLiteral("IsExeRunning"), QStringLiteral("User : ") + p.owner);
        // Ties on start ticks go to the lower pid. For example, pids 480 and 500 with equal ticks:
        // 500 sees 480 and stops, while 480 finds nothing older and goes on.
        if (p.startTicks < ownStart || (p.startTicks == ownStart && p.pid < ownPid))
            return true;
    }
    return false;
}

bool IsExeRunning(const QString& exeName, const QString& user) {
    return IsExeRunning(RunningProcesses(), exeName, user, qint64(::getpid()), OwnInstanceScope());
}

} // namespace hf::watcher
