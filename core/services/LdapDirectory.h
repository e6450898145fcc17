// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "Identity.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace hf {

// Where the company directory is and how to log on to it. Read from the settings on the
// thread that owns them; the search itself takes a copy, so it can run on any thread.
struct DirectorySettings {
    QString uri;            // ldap://host:port/ or ldaps://...; empty: no directory
    QString baseDn;         // where the accounts are searched
    QString bindDn;         // empty: anonymous
    QString bindPassword;   // in the clear only in memory; stored enciphered
    QString domain;         // logon domain; empty: the first dc= of the base DN
    bool startTls = false;
    int timeoutSeconds = 5; // each network step gives up after this

    bool configured() const { return !uri.trimmed().isEmpty(); }
    // The logon domain (the setting, else derived from the base DN, upper case).
    QString logonDomain() const;
    // The host the URI names ("" when it names none).
    QString host() const;
};

DirectorySettings ReadDirectorySettings();
// Stores the settings; the password enciphered with the settings cipher.
void SaveDirectorySettings(const DirectorySettings& settings);

// What one visit to the directory found. error is empty on success.
struct DirectoryAnswer {
    bool ok = false;
    QString error;          // libldap's text, for messages and the trace
    int code = 0;           // libldap's result code
    QString server;         // "\\host" that answered
    QString vendor;         // vendorName / vendorVersion of the root DSE when given
    QStringList accounts;   // person accounts, in the directory's order
    QStringList displayNames; // per account: displayName, else cn (may be empty)
    int pages = 0;          // pages of results read
};

// Why a visit to the directory failed, in the terms an administrator acts on.
enum class DirectoryFailure {
    None,
    NotConfigured,
    TimedOut,        // connected, but no answer within the time-out
    Unreachable,     // no connection (server down, wrong address or port)
    Credentials,     // bind DN or password refused, or anonymous reading not allowed
    NoSuchBase,      // the search base does not exist
    Encryption,      // StartTLS or TLS failed, or the server wants encryption
    ClientMissing,   // the directory client library could not be loaded
    Other
};
DirectoryFailure DirectoryFailureOf(const DirectoryAnswer& answer);
// A short English reason with libldap's own text, for hfctl and the trace.
QString DirectoryFailureText(const DirectoryAnswer& answer);

// Connects (StartTLS when asked), binds and gives up after the settings' timeout.
// withAccounts: also reads every person account by paged search; computer accounts and
// names ending in "$" are left out. Blocking: call it off the GUI thread.
DirectoryAnswer AskDirectory(const DirectorySettings& settings, bool withAccounts, int pageSize = 1000);

// The identity's directory over LDAP, named by the settings.
class LdapDirectoryService : public DirectoryService {
public:
    bool configured() const override;
    QString domainName() const override;
    QString logonServer() const override;
    bool isDirectoryUser(const QString& user) const override;
    std::optional<QString> primaryController(const QString& domain, const QString& server) override;
    std::optional<QStringList> enumUsers(const QString& server) override;
};

// Pure pieces, exposed for testing.
// "EXAMPLE" for "ou=people,dc=example,dc=com".
QString DomainFromBaseDn(const QString& baseDn);
// Whether a directory entry is a person's account: not a computer (object class
// computer or device, or a name ending in "$").
bool IsPersonAccount(const QString& name, const QStringList& objectClasses);

} // namespace hf
