// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

namespace hf {

// The user name under which the current user is recorded (domain form on a directory
// logon), at most 50 characters. Same as CurrentUserInfo()->GetWinBenutzer().
QString GetWinBenutzer();
QString GetCompName();
// Name of the directory's primary controller ("\\host"); empty outside a domain. A failed
// lookup is remembered for the process.
QString GetPDCName(const QString& domain = {}, const QString& server = {});
// Forgets a remembered failure (tests; a program that changed its directory settings).
void ResetPDCStatus();
// What GetPDCName remembers, for callers that ask the directory off the GUI thread.
void RememberPDCFailure();
bool PDCFailed();

// The directory (LDAP) the computer belongs to. Kept behind this interface so the
// identity code does not depend on how the directory is reached.
class DirectoryService {
public:
    virtual ~DirectoryService() = default;
    // Whether a directory is configured at all; outside one the computer is in no domain.
    virtual bool configured() const = 0;
    virtual QString domainName() const = 0;
    virtual QString logonServer() const = 0;
    // Whether the account comes from the directory rather than from this computer.
    virtual bool isDirectoryUser(const QString& user) const = 0;
    // Primary controller of domain (empty: the computer's own), asked of server; nullopt
    // when the lookup fails.
    virtual std::optional<QString> primaryController(const QString& domain, const QString& server) = 0;
    // Account names of a directory server; nullopt when the server cannot be asked.
    virtual std::optional<QStringList> enumUsers(const QString& server) = 0;
};
// Installs the directory of the process (nullptr: the LDAP directory named by the
// Directory* settings of the shared section, LdapDirectory.h).
void SetDirectoryService(std::unique_ptr<DirectoryService> service);
DirectoryService& Directory();

// Raised by EnumUsers when the accounts cannot be listed.
class IdentityError : public std::runtime_error {
public:
    IdentityError(int number, QString source, QString description)
        : std::runtime_error(description.toStdString()), number(number), source(std::move(source)),
          description(std::move(description)) {}
    int number;
    QString source;
    QString description;
};

// Workstation and logged-on user data of this computer, read when made and on Refresh.
class clsLocalUserInfo {
public:
    clsLocalUserInfo();
    void Refresh();

    bool IsWinNT() const { return false; }
    bool IsNTFamily() const { return true; }
    int PlatformId() const { return m_platformId; }
    QString ComputerName() const { return m_computerName; }
    QString Domain() const { return m_domain; }
    int VerMajor() const { return m_verMajor; }
    int VerMinor() const { return m_verMinor; }
    QString LanRoot() const { return {}; }
    int LoggedOnUsers() const { return m_loggedOnUsers; }
    QString UserName() const { return m_userName; }
    QString LogonDomain() const { return m_logonDomain; }
    QString OtherDomains() const { return {}; }
    QString LogonServer() const { return m_logonServer; }

    // Accounts of server (empty or this computer: the local login accounts, UID_MIN to
    // UID_MAX of /etc/login.defs), without names ending in "$". Throws IdentityError.
    QStringList EnumUsers(const QString& server = {}) const;

private:
    int m_platformId = 0;
    QString m_computerName;
    QString m_domain;
    int m_verMajor = 0;
    int m_verMinor = 0;
    int m_loggedOnUsers = 0;
    QString m_userName;
    QString m_logonDomain;
    QString m_logonServer;
};

// The process's identity object (CurrentUserInfo()).
class clsHorafluxUserInfo {
public:
    // The acting user (the time-sheet program started with "-fp" by Profiles).
    void ForceDifferentUser(const QString& userName) { m_actingUser = userName; }
    QString GetWinBenutzer() const;
    QString GetCompName() const;

private:
    QString m_actingUser;
};

// ---- pure pieces, exposed for testing -------------------------------------------------
// The recorded user name from the login name and the logon data.
QString ComposeWinBenutzer(const QString& loginName, const QString& computerName,
                           const QString& logonServer, const QString& logonDomain);
struct UidRange { unsigned min = 1000; unsigned max = 60000; };
// UID_MIN / UID_MAX of a login.defs text (defaults where absent).
UidRange ParseLoginDefs(const QString& text);
struct Account { QString name; unsigned uid; };
// Login accounts in range, without names ending in "$", in the given order.
QStringList FilterLoginAccounts(const QList<Account>& accounts, UidRange range);
// "\\name" for a server name with or without the leading backslashes; empty stays empty.
QString NormalizeServerName(const QString& server);

} // namespace hf
