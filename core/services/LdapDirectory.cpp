// SPDX-License-Identifier: GPL-3.0-or-later
#include "LdapDirectory.h"
#include "SecretStore.h"
#include "SettingKeys.h"
#include "Trace.h"

#include <QFile>
#include <QUrl>

#include "LdapClient_p.h"

#include <algorithm>
#include <memory>

namespace hf {
namespace {

using ldapclient::L;

// Prefix of the "\\host" name that AskDirectory returns as the server.
const QString kBackslashes = QStringLiteral("\\\\");

// Person accounts of OpenLDAP (posixAccount, inetOrgPerson) and of Active Directory
// (user; its computers are users too and are left out by their object class).
const char kAccountFilter[] =
    "(|(objectClass=posixAccount)(objectClass=inetOrgPerson)(objectClass=user))";

// Unbinding also frees the handle, so it runs on every exit of connectAndBind, including before
// any bind.
struct LdapCloser {
    void operator()(LDAP* ld) const { L().unbind_ext_s(ld, nullptr, nullptr); }
};
using LdapHandle = std::unique_ptr<LDAP, LdapCloser>;

// Frees an answer message. awaitResult hands the message to an LdapMessagePtr even when the wait
// fails.
struct MessageFree {
    void operator()(LDAPMessage* m) const { L().msgfree(m); }
};
using LdapMessagePtr = std::unique_ptr<LDAPMessage, MessageFree>;

// Frees the page control built for each page of readAccounts.
struct ControlFree {
    void operator()(LDAPControl* c) const { L().control_free(c); }
};

// A time-out of zero or less becomes 5 s. For example, 0 gives 5 and 30 gives 30.
timeval secondsToTimeval(int seconds) {
    timeval tv{};
    tv.tv_sec = seconds > 0 ? seconds : 5;
    return tv;
}

QString ldapText(int code) { return QString::fromUtf8(L().err2string(code)); }

// Waits for the one answer to msgid; false (and the reason in answer) on timeout or error.
bool awaitResult(LDAP* ld, int msgid, int timeoutSeconds, LdapMessagePtr& result, DirectoryAnswer& answer) {
    timeval tv = secondsToTimeval(timeoutSeconds);
    LDAPMessage* raw = nullptr;
    // LDAP_MSG_ALL waits for the complete answer, which for a search means all entries plus the
    // final result. A return of 0 means the time-out ran out, and a negative value means an error.
    const int rc = L().result(ld, msgid, LDAP_MSG_ALL, &tv, &raw);
    // The message is owned before any check, so a partial answer is freed on the failure paths
    // too.
    result.reset(raw);
    if (rc == 0) {
        // On a time-out the request is abandoned, so the server stops working on it.
        L().abandon_ext(ld, msgid, nullptr, nullptr);
        answer.code = LDAP_TIMEOUT;
        answer.error = ldapText(LDAP_TIMEOUT);
        return false;
    }
    if (rc < 0) {
        int err = LDAP_OTHER;
        // The error code is read from the handle's last result code; it stays LDAP_OTHER if that
        // cannot be read.
        L().get_option(ld, LDAP_OPT_RESULT_CODE, &err);
        answer.code = err;
        answer.error = ldapText(err);
        return false;
    }
    return true;
}

// Only the first value is used, decoded as UTF-8. The result is empty when the entry lacks the
// attribute.
QString firstValue(LDAP* ld, LDAPMessage* entry, const char* attribute) {
    berval** values = L().get_values_len(ld, entry, attribute);
    if (!values)
        return {};
    QString v;
    if (values[0])
        v = QString::fromUtf8(values[0]->bv_val, qsizetype(values[0]->bv_len));
    L().value_free_len(values);
    return v;
}

// Every value of the attribute, in the order the server sent them. Used for the objectClass test.
QStringList allValues(LDAP* ld, LDAPMessage* entry, const char* attribute) {
    QStringList out;
    berval** values = L().get_values_len(ld, entry, attribute);
    if (!values)
        return out;
    for (berval** v = values; *v; ++v)
        out << QString::fromUtf8((*v)->bv_val, qsizetype((*v)->bv_len));
    L().value_free_len(values);
    return out;
}

// Connection, StartTLS and bind; null with the reason in answer on failure.
LdapHandle connectAndBind(const DirectorySettings& s, DirectoryAnswer& answer) {
    const char* why = "";
    // If the library cannot be loaded, the code is set to LDAP_NOT_SUPPORTED, which
    // DirectoryFailureOf maps to ClientMissing.
    if (!ldapclient::Load(&why)) {
        answer.code = LDAP_NOT_SUPPORTED;
        answer.error = QString::fromUtf8(why);
        return {};
    }
    LDAP* raw = nullptr;
    const QByteArray uri = s.uri.trimmed().toUtf8();
    // ldap_initialize only parses the URI and opens no connection, so an unreachable server first
    // shows up at StartTLS or at the bind.
    int rc = L().initialize(&raw, uri.constData());
    LdapHandle ld(raw);
    if (rc != LDAP_SUCCESS || !ld) {
        answer.code = rc;
        answer.error = ldapText(rc);
        return {};
    }
    const int version = LDAP_VERSION3;
    // LDAPv3 is needed for StartTLS and the paged-results control. Referrals are turned off so the
    // library does not follow them to other servers.
    L().set_option(ld.get(), LDAP_OPT_PROTOCOL_VERSION, &version);
    L().set_option(ld.get(), LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    const timeval tv = secondsToTimeval(s.timeoutSeconds);
    // The network time-out bounds the connect. LDAP_OPT_TIMEOUT bounds synchronous calls such as
    // StartTLS.
    L().set_option(ld.get(), LDAP_OPT_NETWORK_TIMEOUT, &tv);
    L().set_option(ld.get(), LDAP_OPT_TIMEOUT, &tv);
    if (s.startTls) {
        rc = L().start_tls_s(ld.get(), nullptr, nullptr);
        if (rc != LDAP_SUCCESS) {
            answer.code = rc;
            answer.error = ldapText(rc);
            return {};
        }
    }
    const QByteArray dn = s.bindDn.toUtf8();
    QByteArray password = s.bindPassword.toUtf8();
    // A simple bind. An empty DN is passed as null, so an empty DN with an empty password is an
    // anonymous bind.
    berval credentials{ber_len_t(password.size()), password.data()};
    int msgid = 0;
    rc = L().sasl_bind(ld.get(), dn.isEmpty() ? nullptr : dn.constData(), LDAP_SASL_SIMPLE, &credentials,
                        nullptr, nullptr, &msgid);
    // The local copy of the password is overwritten as soon as the bind request has been sent.
    password.fill('\0');
    if (rc != LDAP_SUCCESS) {
        answer.code = rc;
        answer.error = ldapText(rc);
        return {};
    }
    LdapMessagePtr result;
    if (!awaitResult(ld.get(), msgid, s.timeoutSeconds, result, answer))
        return {};
    int bindRc = LDAP_OTHER;
    // rc tells whether the result could be parsed, and bindRc is the server's verdict. The
    // reported code is rc when parsing failed, otherwise bindRc.
    rc = L().parse_result(ld.get(), result.get(), &bindRc, nullptr, nullptr, nullptr, nullptr, 0);
    if (rc != LDAP_SUCCESS || bindRc != LDAP_SUCCESS) {
        answer.code = rc != LDAP_SUCCESS ? rc : bindRc;
        answer.error = ldapText(answer.code);
        return {};
    }
    return ld;
}

// Every person account under the base DN, page by page, so a size limit of the server
// does not cut the list short.
bool readAccounts(LDAP* ld, const DirectorySettings& s, int pageSize, DirectoryAnswer& answer) {
    // An empty base DN is passed as null.
    const QByteArray base = s.baseDn.toUtf8();
    char uid[] = "uid";
    char sam[] = "sAMAccountName";
    char oc[] = "objectClass";
    char display[] = "displayName";
    char cn[] = "cn";
    // A null-terminated list. The names are char arrays because search_ext takes non-const char
    // pointers.
    char* attrs[] = {uid, sam, oc, display, cn, nullptr};
    // The cookie starts empty for the first page. CookieFree releases whatever cookie is held on
    // any return from the loop.
    berval cookie{0, nullptr};
    struct CookieFree {
        berval* c;
        ~CookieFree() { if (c->bv_val) L().ber_memfree(c->bv_val); }
    } cookieFree{&cookie};
    for (;;) {
        LDAPControl* pageRaw = nullptr;
        // The page control carries the cookie of the previous page and is not marked critical (0).
        int rc = L().create_page_control(ld, pageSize, &cookie, 0, &pageRaw);
        std::unique_ptr<LDAPControl, ControlFree> page(pageRaw);
        if (rc != LDAP_SUCCESS) {
            answer.code = rc;
            answer.error = ldapText(rc);
            return false;
        }
        LDAPControl* controls[] = {page.get(), nullptr};
        timeval tv = secondsToTimeval(s.timeoutSeconds);
        int msgid = 0;
        // A subtree search with no client size limit. The time-out applies to each page on its
        // own.
        rc = L().search_ext(ld, base.isEmpty() ? nullptr : base.constData(), LDAP_SCOPE_SUBTREE, kAccountFilter,
                             attrs, 0, controls, nullptr, &tv, LDAP_NO_LIMIT, &msgid);
        if (rc != LDAP_SUCCESS) {
            answer.code = rc;
            answer.error = ldapText(rc);
            return false;
        }
        LdapMessagePtr result;
        if (!awaitResult(ld, msgid, s.timeoutSeconds, result, answer))
            return false;
        for (LDAPMessage* e = L().first_entry(ld, result.get()); e; e = L().next_entry(ld, e)) {
            // The Active Directory name sAMAccountName is preferred, with uid as the fallback.
            QString name = firstValue(ld, e, "sAMAccountName");
            if (name.isEmpty())
                name = firstValue(ld, e, "uid");
            // accounts and displayNames stay parallel: every kept account adds a display name,
            // which may be empty when the entry has neither displayName nor cn.
            if (!name.isEmpty() && IsPersonAccount(name, allValues(ld, e, "objectClass"))) {
                answer.accounts << name;
                QString shown = firstValue(ld, e, "displayName");
                if (shown.isEmpty())
                    shown = firstValue(ld, e, "cn");
                answer.displayNames << shown;
            }
        }
        int searchRc = LDAP_OTHER;
        LDAPControl** serverControls = nullptr;
        rc = L().parse_result(ld, result.get(), &searchRc, nullptr, nullptr, nullptr, &serverControls, 0);
        // Retries only when the very first page was refused, clearing what it had read. Example:
        // 1000 is refused, then 200, then 40, then 10 are tried. At 10 the condition fails and the
        // refusal is reported as an error.
        if (rc == LDAP_SUCCESS && searchRc == LDAP_ADMINLIMIT_EXCEEDED && answer.pages == 0 && pageSize > 10) {
            // The server allows smaller pages than asked for (OpenLDAP's size.pr): ask again.
            if (serverControls)
                L().controls_free(serverControls);
            answer.accounts.clear();
            answer.displayNames.clear();
            pageSize = std::max(10, pageSize / 5);
            continue;
        }
        // Any other failure stops the read, and AskDirectory then clears both lists.
        if (rc != LDAP_SUCCESS || searchRc != LDAP_SUCCESS) {
            if (serverControls)
                L().controls_free(serverControls);
            answer.code = rc != LDAP_SUCCESS ? rc : searchRc;
            answer.error = ldapText(answer.code);
            return false;
        }
        ++answer.pages;
        // The previous cookie is freed before the response's new cookie is parsed into the same
        // berval.
        if (cookie.bv_val) {
            L().ber_memfree(cookie.bv_val);
            cookie = berval{0, nullptr};
        }
        // Without a paged-results response control the cookie stays empty, and the loop ends after
        // this page.
        if (LDAPControl* response = L().control_find(LDAP_CONTROL_PAGEDRESULTS, serverControls, nullptr)) {
            ber_int_t estimate = 0;
            L().parse_pageresponse_control(ld, response, &estimate, &cookie);
        }
        if (serverControls)
            L().controls_free(serverControls);
        // An empty cookie from the server marks the last page.
        if (!cookie.bv_val || cookie.bv_len == 0)
            break;
    }
    return true;
}

// Accounts listed in /etc/passwd belong to this computer; others (resolved through NSS
// from the directory) are directory accounts.
bool isLocalPasswdAccount(const QString& user) {
    // An unreadable /etc/passwd counts every user as local, so isDirectoryUser answers false.
    QFile f(QStringLiteral("/etc/passwd"));
    if (!f.open(QIODevice::ReadOnly))
        return true;
    // The trailing ":" makes the match exact: for user "ann", the line "anna:..." does not match.
    const QByteArray prefix = user.toLocal8Bit() + ':';
    while (!f.atEnd())
        if (f.readLine().startsWith(prefix))
            return true;
    return false;
}

} // namespace

// Uses only the first dc= part. Example: "ou=People,dc=corp,dc=example" gives "CORP".
QString DomainFromBaseDn(const QString& baseDn) {
    for (const QString& part : baseDn.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        if (p.startsWith(QLatin1String("dc="), Qt::CaseInsensitive))
            return p.mid(3).trimmed().toUpper();
    }
    return {};
}

// A failed answer whose code is not listed here is classed as Other.
DirectoryFailure DirectoryFailureOf(const DirectoryAnswer& a) {
    if (a.ok)
        return DirectoryFailure::None;
    switch (a.code) {
    case LDAP_PARAM_ERROR: return DirectoryFailure::NotConfigured;
    case LDAP_TIMEOUT:
    case LDAP_TIMELIMIT_EXCEEDED: return DirectoryFailure::TimedOut;
    case LDAP_SERVER_DOWN:
    case LDAP_CONNECT_ERROR: return DirectoryFailure::Unreachable;
    case LDAP_INVALID_CREDENTIALS:
    case LDAP_INAPPROPRIATE_AUTH:
    case LDAP_INSUFFICIENT_ACCESS:
    case LDAP_UNWILLING_TO_PERFORM: return DirectoryFailure::Credentials;
    case LDAP_NO_SUCH_OBJECT:
    case LDAP_INVALID_DN_SYNTAX: return DirectoryFailure::NoSuchBase;
    case LDAP_CONFIDENTIALITY_REQUIRED:
    case LDAP_STRONG_AUTH_REQUIRED: return DirectoryFailure::Encryption;
    case LDAP_NOT_SUPPORTED: return DirectoryFailure::ClientMissing;
    default: break;
    }
    return DirectoryFailure::Other;
}

// NotConfigured gets a fixed text with no library text. Other gets the library text alone. Every
// other class gets its reason followed by the library text in parentheses, when there is one.
QString DirectoryFailureText(const DirectoryAnswer& a) {
    QString why;
    switch (DirectoryFailureOf(a)) {
    case DirectoryFailure::None: return {};
    case DirectoryFailure::NotConfigured: return QStringLiteral("no directory is configured");
    case DirectoryFailure::TimedOut: why = QStringLiteral("no answer within the time-out"); break;
    case DirectoryFailure::Unreachable: why = QStringLiteral("cannot connect"); break;
    case DirectoryFailure::Credentials: why = QStringLiteral("the bind DN or its password was refused"); break;
    case DirectoryFailure::NoSuchBase: why = QStringLiteral("the search base does not exist"); break;
    case DirectoryFailure::Encryption: why = QStringLiteral("encryption failed or is required"); break;
    case DirectoryFailure::ClientMissing: why = QStringLiteral("the directory client cannot be loaded"); break;
    case DirectoryFailure::Other: return a.error;
    }
    return a.error.isEmpty() ? why : why + QStringLiteral(" (") + a.error + QLatin1Char(')');
}

// An account is excluded if its name ends in "$" or it has an object class of computer or device,
// compared without regard to case.
bool IsPersonAccount(const QString& name, const QStringList& objectClasses) {
    if (name.endsWith(QLatin1Char('$')))
        return false;
    for (const QString& c : objectClasses)
        if (c.compare(QLatin1String("computer"), Qt::CaseInsensitive) == 0
            || c.compare(QLatin1String("device"), Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

// A non-empty domain setting is used after trimming. Otherwise the domain comes from the base DN.
QString DirectorySettings::logonDomain() const {
    return domain.trimmed().isEmpty() ? DomainFromBaseDn(baseDn) : domain.trimmed();
}

QString DirectorySettings::host() const { return QUrl(uri.trimmed()).host(); }

DirectorySettings ReadDirectorySettings() {
    DirectorySettings s;
    s.uri = ReadKey(QString::fromLatin1(Key::DirectoryUri));
    s.baseDn = ReadKey(QString::fromLatin1(Key::DirectoryBase));
    s.bindDn = ReadKey(QString::fromLatin1(Key::DirectoryBindDn));
    // The bind password comes from the secret store, not from the settings.
    s.bindPassword = LoadSecret(DirectoryBindSecret());
    s.domain = ReadKey(QString::fromLatin1(Key::DirectoryDomain));
    s.startTls = SettingIsTrue(ReadKey(QString::fromLatin1(Key::DirectoryStartTls)));
    bool ok = false;
    const int t = ReadKey(QString::fromLatin1(Key::DirectoryTimeout)).toInt(&ok);
    // Only 1 to 120 seconds is accepted. For example, "300", "0" and "abc" all give 5.
    s.timeoutSeconds = ok && t > 0 && t <= 120 ? t : 5;
    return s;
}

// Text settings are saved trimmed, while the password goes to the secret store exactly as given.
void SaveDirectorySettings(const DirectorySettings& s) {
    SaveKey(QString::fromLatin1(Key::DirectoryUri), s.uri.trimmed());
    SaveKey(QString::fromLatin1(Key::DirectoryBase), s.baseDn.trimmed());
    SaveKey(QString::fromLatin1(Key::DirectoryBindDn), s.bindDn.trimmed());
    SaveSecret(DirectoryBindSecret(), s.bindPassword);
    SaveKey(QString::fromLatin1(Key::DirectoryDomain), s.domain.trimmed());
    SaveKey(QString::fromLatin1(Key::DirectoryStartTls), s.startTls ? QStringLiteral("1") : QStringLiteral("0"));
    SaveKey(QString::fromLatin1(Key::DirectoryTimeout), QString::number(s.timeoutSeconds));
}

DirectoryAnswer AskDirectory(const DirectorySettings& settings, bool withAccounts, int pageSize) {
    DirectoryAnswer answer;
    // Settings that report no configuration get LDAP_PARAM_ERROR, which DirectoryFailureOf maps to
    // NotConfigured, without any network request.
    if (!settings.configured()) {
        answer.error = QStringLiteral("no directory configured");
        answer.code = LDAP_PARAM_ERROR;
        return answer;
    }
    LdapHandle ld = connectAndBind(settings, answer);
    if (!ld)
        return answer;
    // server is filled as soon as the bind succeeds, so it is set even when reading accounts fails
    // afterwards. Only ok signals success.
    answer.server = kBackslashes + settings.host();
    // A page size of zero or less becomes 1000.
    if (withAccounts && !readAccounts(ld.get(), settings, pageSize > 0 ? pageSize : 1000, answer)) {
        answer.accounts.clear();
        answer.displayNames.clear();
        return answer;
    }
    // ok is set only after the connection, the bind and, when asked for, every page of accounts
    // have succeeded.
    answer.ok = true;
    return answer;
}

// ---- the identity's directory -----------------------------------------------------

bool LdapDirectoryService::configured() const { return ReadDirectorySettings().configured(); }

// Each call reads the settings again, so a change takes effect without restarting.
QString LdapDirectoryService::domainName() const { return ReadDirectorySettings().logonDomain(); }

QString LdapDirectoryService::logonServer() const { return ReadDirectorySettings().host(); }

// A domain logon: a directory is configured and the account is not one of this
// computer's password file (the system's name service resolved it from elsewhere).
// Decided without a network request, so the user name is known at once.
bool LdapDirectoryService::isDirectoryUser(const QString& user) const {
    // Decided from the configuration and /etc/passwd only, without contacting the server.
    return configured() && !isLocalPasswdAccount(user);
}

// Both arguments are ignored. The answer is the configured host in "\\host" form, and only after a
// bind succeeds.
std::optional<QString> LdapDirectoryService::primaryController(const QString&, const QString&) {
    const DirectorySettings s = ReadDirectorySettings();
    if (!s.configured())
        return std::nullopt;
    // A bind without reading accounts, used as a reachability check.
    const DirectoryAnswer a = AskDirectory(s, false);
    if (!a.ok) {
        LogInfo(QStringLiteral("Directory ") + s.uri + QStringLiteral(" not reachable: ") + a.error);
        return std::nullopt;
    }
    return a.server;
}

// The server argument is ignored, so the configured directory is always the one asked. Display
// names are not returned.
std::optional<QStringList> LdapDirectoryService::enumUsers(const QString&) {
    const DirectorySettings s = ReadDirectorySettings();
    DirectoryAnswer a = AskDirectory(s, true);
    if (!a.ok) {
        LogInfo(QStringLiteral("Directory ") + s.uri + QStringLiteral(" accounts not read: ") + a.error);
        return std::nullopt;
    }
    return std::move(a.accounts);
}

} // namespace hf
