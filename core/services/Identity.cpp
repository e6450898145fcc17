// SPDX-License-Identifier: GPL-3.0-or-later
#include "Identity.h"
#include "LdapDirectory.h"
#include "SettingKeys.h"
#include "Trace.h"
#include "modConst.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <atomic>
#include <cstring>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <utmpx.h>

namespace hf {
namespace {

// The two-backslash prefix of server names, "\\" as text.
const QString kBackslashes = QStringLiteral("\\\\");

// Holds the installed directory. Directory() fills it lazily with the LDAP service when nothing
// was installed.
std::unique_ptr<DirectoryService>& directorySlot() {
    static std::unique_ptr<DirectoryService> service;
    return service;
}

// Also set by the windows that ask the directory on a thread of their own.
std::atomic<bool>& pdcFailed() {
    // Once set, GetPDCName returns an empty name without asking the directory, until
    // ResetPDCStatus clears it.
    static std::atomic<bool> failed{false};
    return failed;
}

// Name of the effective user from the password database, or the USER environment variable when
// that uid has no entry.
QString loginName() {
    if (const passwd* pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::fromLocal8Bit(qgetenv("USER"));
}

QString hostName() {
    // The buffer is zero-filled and gethostname gets one byte less than its size, so the name
    // stays terminated even when it is cut.
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0) {
        LogFunc(2, QStringLiteral("GetCompName"), QStringLiteral("Information: gethostname failed"));
        return {};
    }
    return QString::fromLocal8Bit(buf);
}

} // namespace

void SetDirectoryService(std::unique_ptr<DirectoryService> service) { directorySlot() = std::move(service); }

DirectoryService& Directory() {
    if (!directorySlot())
        directorySlot() = std::make_unique<LdapDirectoryService>();
    return *directorySlot();
}

// Example: login "anna", computer "ws12", logon server "dc1" and domain "CORP" give "CORP\anna".
// When the logon server equals the computer name (ignoring case), or the domain is empty, the name
// stays "anna".
QString ComposeWinBenutzer(const QString& loginName, const QString& computerName,
                           const QString& logonServer, const QString& logonDomain) {
    QString name = loginName;
    // An empty login name becomes "PC " plus the computer name, e.g. "PC ws12".
    if (name.isEmpty())
        name = QStringLiteral("PC ") + computerName;
    else if (logonServer.compare(computerName, Qt::CaseInsensitive) != 0 && !logonDomain.isEmpty())
        name = logonDomain + QLatin1Char('\\') + name;
    // Every form is cut to 50 characters, including a domain prefix.
    return name.left(50);
}

UidRange ParseLoginDefs(const QString& text) {
    UidRange r;
    // Only lines that start with UID_MIN or UID_MAX followed by a number count. A later line for
    // the same key overrides an earlier one, and a key that is absent keeps the UidRange default
    // of 1000 or 60000.
    static const QRegularExpression line(QStringLiteral("^\\s*(UID_MIN|UID_MAX)\\s+(\\d+)"),
                                         QRegularExpression::MultilineOption);
    auto it = line.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const unsigned v = m.captured(2).toUInt();
        (m.captured(1) == QLatin1String("UID_MIN") ? r.min : r.max) = v;
    }
    return r;
}

QStringList FilterLoginAccounts(const QList<Account>& accounts, UidRange range) {
    QStringList out;
    for (const Account& a : accounts)
        if (a.uid >= range.min && a.uid <= range.max && !a.name.endsWith(QLatin1Char('$')))
            out << a.name;
    return out;
}

// Examples: "srv" becomes "\\srv", "\\srv" is returned unchanged, and "" stays "".
QString NormalizeServerName(const QString& server) {
    if (server.isEmpty() || server.startsWith(kBackslashes))
        return server;
    return kBackslashes + server;
}

// ---- clsLocalUserInfo ---------------------------------------------------------------

clsLocalUserInfo::clsLocalUserInfo() {
    // Refresh fills every field first, so the logged version is the one just read.
    Refresh();
    LogInfo(QStringLiteral("OS Version : Linux %1.%2").arg(m_verMajor).arg(m_verMinor));
}

void clsLocalUserInfo::Refresh() {
    m_computerName = hostName();
    utsname u{};
    if (uname(&u) == 0) {
        // A kernel release such as "6.8.0-45" gives major 6 and minor 8. A missing part is an
        // empty string, and toInt turns it into 0.
        const QStringList parts = QString::fromLatin1(u.release).split(QLatin1Char('.'));
        m_verMajor = parts.value(0).toInt();
        m_verMinor = parts.value(1).toInt();
    }
    DirectoryService& dir = Directory();
    // Without a configured directory the domain stays empty.
    m_domain = dir.configured() ? dir.domainName() : QString();
    m_userName = loginName();
    QSet<QString> users;
    // Counts distinct names of USER_PROCESS entries, so a user logged in on several terminals
    // counts once.
    setutxent();
    while (const utmpx* e = getutxent())
        if (e->ut_type == USER_PROCESS)
        {
            // ut_user is not NUL-terminated when the name fills the field. The length is therefore
            // taken up to the first NUL, or else the whole field.
            const void* end = memchr(e->ut_user, 0, sizeof e->ut_user);
            const qsizetype len = end ? static_cast<const char*>(end) - e->ut_user : qsizetype(sizeof e->ut_user);
            users.insert(QString::fromLocal8Bit(QByteArray(e->ut_user, len)));
        }
    endutxent();
    m_loggedOnUsers = int(users.size());
    // A directory user takes the logon domain and server from the directory. A local user gets the
    // computer itself as logon server, which makes ComposeWinBenutzer leave the name without a
    // domain prefix.
    if (dir.isDirectoryUser(m_userName)) {
        m_logonDomain = dir.domainName();
        m_logonServer = dir.logonServer();
    } else {
        m_logonDomain.clear();
        m_logonServer = m_computerName;
    }
}

QStringList clsLocalUserInfo::EnumUsers(const QString& server) const {
    FuncTrace trace("EnumUsers", QStringLiteral("server->") + server);
    const QString s = NormalizeServerName(server);
    // The server is local when it is empty, names this computer once the two backslashes are
    // skipped (ignoring case), or is "\\localhost".
    const bool local = s.isEmpty() || s.mid(2).compare(m_computerName, Qt::CaseInsensitive) == 0
                    || s == QLatin1String("\\\\localhost");
    if (!local) {
        // Names ending in "$" are removed from the directory's list, just as FilterLoginAccounts
        // does for local accounts.
        if (auto names = Directory().enumUsers(s)) {
            names->removeIf([](const QString& n) { return n.endsWith(QLatin1Char('$')); });
            return *names;
        }
        // The directory returned no list. The failure is raised as IdentityError number 53 rather
        // than returning an empty list.
        throw IdentityError(53, QStringLiteral("EnumUsers"),
                            QStringLiteral("Error enumerating user 0 of 0"));
    }
    QFile defs(QStringLiteral("/etc/login.defs"));
    // An unreadable /etc/login.defs falls back to the default range of 1000 to 60000.
    const UidRange range = defs.open(QIODevice::ReadOnly) ? ParseLoginDefs(QString::fromLocal8Bit(defs.readAll()))
                                                          : UidRange{};
    QList<Account> accounts;
    // Walks every entry of the password database in turn, and FilterLoginAccounts keeps that order
    // in its result.
    setpwent();
    while (const passwd* pw = getpwent())
        accounts.append({QString::fromLocal8Bit(pw->pw_name), unsigned(pw->pw_uid)});
    endpwent();
    return FilterLoginAccounts(accounts, range);
}

// ---- identity object ----------------------------------------------------------------

QString clsHorafluxUserInfo::GetWinBenutzer() const {
    LogFunc(0, QStringLiteral("GetWinBenutzer"));
    QString result;
    // An acting user set by ForceDifferentUser is returned as it stands: it is neither composed
    // nor cut to 50 characters.
    if (!m_actingUser.isEmpty()) {
        result = m_actingUser;
    } else {
        // A new clsLocalUserInfo is built on each call, so hostname, utmp and directory settings
        // are read again every time.
        const clsLocalUserInfo info;
        result = ComposeWinBenutzer(info.UserName(), GetCompName(), info.LogonServer(), info.LogonDomain());
    }
    LogFunc(1, QStringLiteral("GetWinBenutzer"), QStringLiteral("ret: ") + result);
    return result;
}

QString clsHorafluxUserInfo::GetCompName() const {
    LogFunc(0, QStringLiteral("GetCompName"));
    // Read on every call. The result is empty when gethostname fails.
    const QString name = hostName();
    LogFunc(1, QStringLiteral("GetCompName"), QStringLiteral("ret: ") + name);
    return name;
}

QString GetWinBenutzer() { return CurrentUserInfo()->GetWinBenutzer(); }
QString GetCompName() { return CurrentUserInfo()->GetCompName(); }

QString GetPDCName(const QString& domain, const QString& server) {
    LogFunc(0, QStringLiteral("GetPDCName"), QStringLiteral("domain->") + domain + QStringLiteral(", server->") + server);
    if (pdcFailed()) {
        LogFunc(1, QStringLiteral("GetPDCName"), QStringLiteral("ret: "));
        return {};
    }
    // The server is passed in "\\name" form.
    const std::optional<QString> name = Directory().primaryController(domain, NormalizeServerName(server));
    if (!name) {
        // One failed lookup is remembered for the whole process, so later calls return an empty
        // name at once.
        pdcFailed() = true;
        LogFunc(1, QStringLiteral("GetPDCName"), QStringLiteral("ret: "));
        return {};
    }
    QString result = *name;
    // The name is cut at the first character of code 0, if there is one.
    if (const qsizetype nul = result.indexOf(QChar(0)); nul >= 0)
        result.truncate(nul);
    LogFunc(1, QStringLiteral("GetPDCName"), QStringLiteral("ret: ") + result);
    return result;
}

void ResetPDCStatus() { pdcFailed() = false; }
void RememberPDCFailure() { pdcFailed() = true; }
bool PDCFailed() { return pdcFailed(); }

} // namespace hf
