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

QString ownerName(uid_t uid) {
    if (const passwd* pw = getpwuid(uid))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(uid);
}

// Field 22 of /proc/<pid>/stat; the command name in field 2 may hold blanks and brackets.
quint64 startTicks(const QString& procDir) {
    QFile f(procDir + QStringLiteral("/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // fields[0] is field 3 (state), so field 22 is fields[19].
    return fields.size() > 19 ? fields[19].toULongLong() : 0;
}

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
        p.startTicks = startTicks(dir);
        list.append(p);
    }
    return list;
}

QString AccountPart(const QString& userName) {
    QString name = userName.mid(userName.lastIndexOf(QLatin1Char('\\')) + 1);
    const int at = name.indexOf(QLatin1Char('@'));
    return at > 0 ? name.left(at) : name;
}

bool IsExeRunning(const QList<ProcessInfo>& processes, const QString& exeName, const QString& user,
                  qint64 ownPid) {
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
        LogFunc(2, QStringLiteral("IsExeRunning"), QStringLiteral("User : ") + p.owner);
        if (p.startTicks < ownStart || (p.startTicks == ownStart && p.pid < ownPid))
            return true;
    }
    return false;
}

bool IsExeRunning(const QString& exeName, const QString& user) {
    return IsExeRunning(RunningProcesses(), exeName, user, qint64(::getpid()));
}

} // namespace hf::watcher
