// hfctl's account commands: the accounts of this computer and of the directory beside
// their profiles, the creation of the missing profiles, and a check of the directory.
#include "Commands.h"

#include "services/Identity.h"
#include "services/LdapDirectory.h"
#include "store/AccountProfiles.h"
#include "store/clsDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

namespace hf::cli {
namespace {

struct SourcedNames {
    QStringList names;     // profile names
    QStringList sources;   // "local" or "directory", per name
};

// The accounts of the chosen sources (both by default; the directory only when one is
// configured). A source asked for by name that cannot be read is a failure.
SourcedNames collectAccounts(const Args& a) {
    if (a.has(QStringLiteral("local")) && a.has(QStringLiteral("directory")))
        UsageError(QStringLiteral("give --local or --directory, not both"));
    const bool local = !a.has(QStringLiteral("directory"));
    const bool directory = !a.has(QStringLiteral("local"));
    SourcedNames out;
    if (local) {
        try {
            for (const QString& n : clsLocalUserInfo().EnumUsers()) {
                out.names << n.left(50);
                out.sources << QStringLiteral("local");
            }
        } catch (const IdentityError& e) {
            Failure(QStringLiteral("the local accounts cannot be listed: %1").arg(e.description));
        }
    }
    if (directory) {
        const DirectorySettings s = ReadDirectorySettings();
        if (!s.configured()) {
            if (a.has(QStringLiteral("directory")))
                Failure(QStringLiteral("no directory is configured (Profiles: Extras > Optionen > Verzeichnisdienst)"));
            return out;
        }
        const DirectoryAnswer answer = AskDirectory(s, true);
        if (!answer.ok)
            Failure(QStringLiteral("the directory %1 did not answer: %2").arg(s.uri, answer.error));
        const QString domain = s.logonDomain();
        for (const QString& account : answer.accounts) {
            out.names << DirectoryProfileName(domain, account);
            out.sources << QStringLiteral("directory");
        }
    }
    return out;
}

void printRows(CliContext& ctx, const Args& a, const SourcedNames& accounts, const QList<AccountRow>& rows) {
    QJsonArray arr;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const AccountRow& r = rows.at(i);
        arr.append(QJsonObject{{QStringLiteral("source"), accounts.sources.value(i)},
                               {QStringLiteral("profile"), r.profile},
                               {QStringLiteral("name"), r.displayName},
                               {QStringLiteral("hasProfile"), r.hasProfile},
                               {QStringLiteral("rights"), r.hasProfile ? QJsonValue(r.rights) : QJsonValue()}});
    }
    if (ctx.json()) {
        ctx.setJson(arr);
        return;
    }
    if (a.has(QStringLiteral("json"))) {
        ctx.line(QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Indented)).trimmed());
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const AccountRow& r = rows.at(i);
        ctx.line(QStringLiteral("%1  %2  %3  %4")
                     .arg(accounts.sources.value(i).leftJustified(9), r.profile.leftJustified(28),
                          r.displayName.leftJustified(24),
                          r.hasProfile ? QStringLiteral("rights %1").arg(r.rights) : QStringLiteral("no profile")));
    }
}

void cmdAccountList(CliContext& ctx, const QStringList& raw) {
    const Args a(raw, {}, {QStringLiteral("local"), QStringLiteral("directory"), QStringLiteral("json")});
    a.expectPositionals(0, 0);
    const SourcedNames accounts = collectAccounts(a);
    printRows(ctx, a, accounts, MatchAccounts(ctx.store(), accounts.names));
}

void cmdAccountSync(CliContext& ctx, const QStringList& raw) {
    const Args a(raw, {}, {QStringLiteral("local"), QStringLiteral("directory")});
    a.expectPositionals(0, 0);
    const SourcedNames accounts = collectAccounts(a);
    clsDatabase& db = ctx.store();
    const QList<AccountRow> before = MatchAccounts(db, accounts.names);
    qsizetype missing = 0;
    for (const AccountRow& r : before)
        missing += r.hasProfile ? 0 : 1;
    QList<AccountRow> rows;
    if (!SyncAccounts(db, accounts.names, GetWinBenutzer(), rows))
        Failure(QStringLiteral("the missing profiles could not be created; nothing was changed"));
    if (ctx.json()) {
        ctx.setJson(QJsonObject{{QStringLiteral("accounts"), int(accounts.names.size())},
                                {QStringLiteral("created"), int(missing)},
                                {QStringLiteral("level"), db.NewProfilesRights()}});
        return;
    }
    ctx.line(QStringLiteral("%1 accounts, %2 profiles created (level %3; the account running hfctl level 3).")
                 .arg(accounts.names.size()).arg(missing).arg(db.NewProfilesRights()));
}

void cmdDirectorySet(CliContext& ctx, const QStringList& raw) {
    const Args a(raw, {QStringLiteral("uri"), QStringLiteral("base"), QStringLiteral("bind-dn"), QStringLiteral("domain"),
                       QStringLiteral("starttls"), QStringLiteral("timeout")},
                 {QStringLiteral("password-stdin"), QStringLiteral("clear")});
    a.expectPositionals(0, 0);
    DirectorySettings s = a.has(QStringLiteral("clear")) ? DirectorySettings{} : ReadDirectorySettings();
    if (a.has(QStringLiteral("uri"))) {
        const QString uri = a.value(QStringLiteral("uri")).trimmed();
        if (!uri.isEmpty() && !uri.startsWith(QLatin1String("ldap://")) && !uri.startsWith(QLatin1String("ldaps://"))
            && !uri.startsWith(QLatin1String("ldapi://")))
            UsageError(QStringLiteral("--uri takes ldap://, ldaps:// or ldapi:// addresses"));
        s.uri = uri;
    }
    if (a.has(QStringLiteral("base")))
        s.baseDn = a.value(QStringLiteral("base"));
    if (a.has(QStringLiteral("bind-dn")))
        s.bindDn = a.value(QStringLiteral("bind-dn"));
    if (a.has(QStringLiteral("domain")))
        s.domain = a.value(QStringLiteral("domain"));
    if (a.has(QStringLiteral("starttls"))) {
        const QString v = a.value(QStringLiteral("starttls"));
        if (v != QLatin1String("on") && v != QLatin1String("off"))
            UsageError(QStringLiteral("--starttls takes on or off"));
        s.startTls = v == QLatin1String("on");
    }
    if (a.has(QStringLiteral("timeout")))
        s.timeoutSeconds = a.integer(QStringLiteral("timeout"), 1, 60);
    // The password never appears on the command line, where other users can read it.
    if (a.has(QStringLiteral("password-stdin"))) {
        QTextStream in(stdin);
        s.bindPassword = in.readLine();
    }
    SaveDirectorySettings(s);
    ResetPDCStatus();
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("uri"), s.uri}, {QStringLiteral("base"), s.baseDn},
                                {QStringLiteral("bindDn"), s.bindDn}, {QStringLiteral("domain"), s.logonDomain()},
                                {QStringLiteral("startTls"), s.startTls}, {QStringLiteral("timeout"), s.timeoutSeconds}});
    else
        ctx.line(s.configured() ? QStringLiteral("Directory %1 (base %2) saved.").arg(s.uri, s.baseDn)
                                : QStringLiteral("No directory: this computer is outside a domain."));
}

void cmdDirectoryTest(CliContext& ctx, const QStringList& raw) {
    Args(raw, {}, {}).expectPositionals(0, 0);
    const DirectorySettings s = ReadDirectorySettings();
    if (!s.configured())
        Failure(QStringLiteral("no directory is configured: this computer is outside a domain"));
    const DirectoryAnswer answer = AskDirectory(s, true);
    if (!answer.ok)
        Failure(QStringLiteral("the directory %1 did not answer: %2").arg(s.uri, answer.error));
    if (ctx.json()) {
        ctx.setJson(QJsonObject{{QStringLiteral("uri"), s.uri},
                                {QStringLiteral("server"), answer.server},
                                {QStringLiteral("domain"), s.logonDomain()},
                                {QStringLiteral("startTls"), s.startTls},
                                {QStringLiteral("accounts"), int(answer.accounts.size())},
                                {QStringLiteral("pages"), answer.pages}});
        return;
    }
    ctx.line(QStringLiteral("%1 answered (%2%3): domain %4, %5 person accounts in %6 pages.")
                 .arg(s.uri, answer.server, s.startTls ? QStringLiteral(", StartTLS") : QString(), s.logonDomain())
                 .arg(answer.accounts.size())
                 .arg(answer.pages));
}

} // namespace

QList<Command> AccountCommands() {
    return {
        {QStringLiteral("account list"), QStringLiteral("account list [--local | --directory] [--json]"),
         QStringLiteral("the accounts of this computer and of the directory with their profiles"),
         QStringLiteral("Options:\n"
                        "  --local        only the accounts of this computer\n"
                        "  --directory    only the accounts of the directory\n"
                        "  --json         the list as JSON"),
         cmdAccountList, true, Access::Administer},
        {QStringLiteral("account sync"), QStringLiteral("account sync [--local | --directory]"),
         QStringLiteral("create the missing profiles with the default level (one transaction)"),
         QStringLiteral("Options:\n"
                        "  --local        only the accounts of this computer\n"
                        "  --directory    only the accounts of the directory"),
         cmdAccountSync, true, Access::Administer},
        {QStringLiteral("directory set"),
         QStringLiteral("directory set [--uri URI] [--base DN] [--bind-dn DN] [--password-stdin] [options]"),
         QStringLiteral("name the company directory (LDAP) whose accounts get profiles"),
         QStringLiteral("Options:\n"
                        "  --uri URI          ldap://host[:port]/ or ldaps://...; empty: no directory\n"
                        "  --base DN          where the accounts are searched\n"
                        "  --bind-dn DN       account that reads the directory (empty: anonymous)\n"
                        "  --password-stdin   read its password from the first line of stdin (stored enciphered)\n"
                        "  --domain NAME      logon domain (default: the first dc= of the base)\n"
                        "  --starttls on|off  encrypt the connection with StartTLS\n"
                        "  --timeout S        seconds each step may take (default 5)\n"
                        "  --clear            forget every directory setting first"),
         cmdDirectorySet, false, Access::NoDatabase},
        {QStringLiteral("directory test"), QStringLiteral("directory test"),
         QStringLiteral("check the directory settings and say what answered"), {}, cmdDirectoryTest, false, Access::NoDatabase},
    };
}

} // namespace hf::cli
