// SPDX-License-Identifier: GPL-3.0-or-later
// hfctl's account commands: the accounts of this computer and of the directory beside
// their profiles, the creation of the missing profiles, and a check of the directory.
#include "Commands.h"

#include "services/Identity.h"
#include "services/LdapDirectory.h"
#include "services/Trace.h"
#include "store/AccountProfiles.h"
#include "store/ServerSetup.h"
#include "store/StoreResult.h"
#include "store/clsDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

namespace hf::cli {
namespace {

// Three parallel lists: an account's name, source and display name share one index.
// collectAccounts appends to all three together, so the lists stay the same length, and
// MatchAccounts receives names and displayNames side by side.
struct SourcedNames {
    QStringList names;          // account names (domain form for the directory), not cut
    QStringList sources;        // "local" or "directory", per name
    QStringList displayNames;   // the directory's display name, per name
};

// The accounts of the chosen sources (both by default; the directory only when one is
// configured). A source asked for by name that cannot be read is a failure.
SourcedNames collectAccounts(const Args& a) {
    // The two flags exclude each other. With neither flag, both `local` and `directory` below are
    // true, so both sources are read.
    if (a.has(QStringLiteral("local")) && a.has(QStringLiteral("directory")))
        UsageError(QStringLiteral("give --local or --directory, not both"));
    const bool local = !a.has(QStringLiteral("directory"));
    const bool directory = !a.has(QStringLiteral("local"));
    SourcedNames out;
    // Local names are appended before directory names. If a name came from both sources,
    // sourceOf's indexOf would find the local entry first.
    if (local) {
        try {
            // Local accounts have no display name here, so an empty string keeps displayNames
            // aligned with names.
            for (const QString& n : clsLocalUserInfo().EnumUsers()) {
                out.names << n;
                out.sources << QStringLiteral("local");
                out.displayNames << QString();
            }
        } catch (const IdentityError& e) {
            // A failure to enumerate is fatal for both the default run and an explicit --local; no
            // partial list is printed.
            Failure(QStringLiteral("the local accounts cannot be listed: %1").arg(e.description));
        }
    }
    if (directory) {
        const DirectorySettings s = ReadDirectorySettings();
        // A missing directory setup is an error only when --directory was asked for. In the
        // default run, the local accounts alone are returned.
        if (!s.configured()) {
            if (a.has(QStringLiteral("directory")))
                Failure(QStringLiteral("no directory is configured (Profiles: Extras > Optionen > Verzeichnisdienst)"));
            return out;
        }
        const DirectoryAnswer answer = AskDirectory(s, true);
        // A directory that is configured but does not answer fails the command, even in the
        // default run where the local accounts were already read.
        if (!answer.ok)
            Failure(QStringLiteral("the directory %1 did not answer: %2").arg(s.uri, DirectoryFailureText(answer)));
        const QString domain = s.logonDomain();
        // answer.accounts and answer.displayNames are indexed alike. value(i) yields an empty
        // string when displayNames is shorter, so the three lists keep equal lengths.
        for (qsizetype i = 0; i < answer.accounts.size(); ++i) {
            out.names << DirectoryAccountName(domain, answer.accounts.at(i));
            out.sources << QStringLiteral("directory");
            out.displayNames << answer.displayNames.value(i);
        }
    }
    return out;
}

// indexOf gives -1 for an account that is not in the list, and QList::value(-1) returns an empty
// QString. Such a row gets an empty source instead of an out-of-range read.
QString sourceOf(const SourcedNames& accounts, const QString& account) {
    const qsizetype i = accounts.names.indexOf(account);
    return accounts.sources.value(i);
}

// One line per account refused for a name that only fits cut to another account's.
QString collisionText(const AccountRow& r) {
    // kProfileNameLength is the cut length named in the text. The account, the cut profile name
    // and the colliding account are filled in that order.
    return QStringLiteral("account '%1' skipped: cut to %2 characters its profile name '%3' is the same as that of '%4'")
        .arg(r.account)
        .arg(kProfileNameLength)
        .arg(r.profile, r.collidesWith);
}

// The JSON array is built for every row before the output mode is chosen. Both JSON paths
// therefore carry the same fields.
void printRows(CliContext& ctx, const Args& a, const SourcedNames& accounts, const QList<AccountRow>& rows) {
    QJsonArray arr;
    for (const AccountRow& r : rows) {
        QJsonObject o{{QStringLiteral("source"), sourceOf(accounts, r.account)},
                      {QStringLiteral("account"), r.account},
                      {QStringLiteral("profile"), r.profile},
                      {QStringLiteral("name"), r.displayName},
                      {QStringLiteral("hasProfile"), r.hasProfile},
                      {QStringLiteral("rights"), r.hasProfile ? QJsonValue(r.rights) : QJsonValue()}};
        // The key is present only on refused rows; other rows lack it instead of carrying an empty
        // value.
        if (r.refused())
            o.insert(QStringLiteral("collidesWith"), r.collidesWith);
        arr.append(o);
    }
    // The context's JSON mode takes precedence over this command's own --json flag. The array is
    // handed to the context, not printed here.
    if (ctx.json()) {
        ctx.setJson(arr);
        return;
    }
    if (a.has(QStringLiteral("json"))) {
        // trimmed() drops the trailing newline that toJson appends, because ctx.line adds its own.
        ctx.line(QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Indented)).trimmed());
        return;
    }
    for (const AccountRow& r : rows) {
        // A refused row is reported as skipped even if hasProfile is set; only non-refused rows
        // show rights or "no profile".
        const QString state = r.refused()      ? QStringLiteral("skipped: same profile name as %1").arg(r.collidesWith)
                              : r.hasProfile ? QStringLiteral("rights %1").arg(r.rights)
                                             : QStringLiteral("no profile");
        // Columns are padded to 9, 28 and 24 characters. leftJustified does not truncate by
        // default, so longer values push later columns right. Refused rows show the account, since
        // their profile name is the one that collides.
        ctx.line(QStringLiteral("%1  %2  %3  %4")
                     .arg(sourceOf(accounts, r.account).leftJustified(9), (r.refused() ? r.account : r.profile).leftJustified(28),
                          r.displayName.leftJustified(24), state));
    }
}

// Read-only listing: no options take values, and no positional arguments are allowed.
void cmdAccountList(CliContext& ctx, const QStringList& raw) {
    const Args a(raw, {}, {QStringLiteral("local"), QStringLiteral("directory"), QStringLiteral("json")});
    a.expectPositionals(0, 0);
    const SourcedNames accounts = collectAccounts(a);
    printRows(ctx, a, accounts, MatchAccounts(ctx.store(), accounts.names, accounts.displayNames));
}

// Checks everything that could refuse before SyncAccounts writes: the level guard and the
// collision notes come first. A refusal leaves the database untouched.
void cmdAccountSync(CliContext& ctx, const QStringList& raw) {
    const Args a(raw, {QStringLiteral("level")}, {QStringLiteral("local"), QStringLiteral("directory")});
    a.expectPositionals(0, 0);
    clsDatabase& db = ctx.store();
    // Bulk creation makes nobody an administrator unasked: a default of 3 has to be
    // confirmed with --level 3 on the command line.
    const int defaultLevel = db.NewProfilesRights();
    // An explicit --level must lie in -1 to 3. Without it, the database's level for new profiles
    // is used.
    const int level = a.has(QStringLiteral("level")) ? a.integer(QStringLiteral("level"), -1, 3) : defaultLevel;
    const SourcedNames accounts = collectAccounts(a);
    QList<AccountRow> rows = MatchAccounts(db, accounts.names, accounts.displayNames);
    // The administrator guard below counts only profiles that would be created. When every account
    // already has a profile, a default of 3 passes unasked.
    const qsizetype missing = MissingProfiles(rows);
    // Example: the default level is 3, --level is absent and 2 profiles are missing, so the
    // command fails. With --level 3, or any other --level, it goes on.
    if (level == 3 && !a.has(QStringLiteral("level")) && missing > 0)
        Failure(QStringLiteral("the default level of new profiles is 3 (administrator): give --level 3 to make the "
                               "%1 new profiles administrators, or --level with another level; nothing was changed")
                    .arg(missing));
    // Each collision is shown as an information message before the sync runs. These notes appear
    // even if the sync then fails.
    for (const AccountRow& r : rows)
        if (r.refused())
            ctx.ui().showMessage(collisionText(r), int(Msg::Information), QString());
    const SyncResult result = SyncAccounts(db, accounts.names, GetWinBenutzer(), level, rows, accounts.displayNames);
    // A failed sync writes none of the profiles, as its message states.
    if (!result.ok)
        Failure(QStringLiteral("the missing profiles could not be created; nothing was changed"));
    // The profiles are stored by then: say so, and that their logins are missing.
    if (result.loginRoles == server::kPersonsFailed) {
        const QString made =
            QStringLiteral("%1 profiles were created, but the server refused their login roles").arg(result.created);
        Failure(made + QStringLiteral(": ") + store::Failure(db, made).cause());
    }
    // The JSON summary has the same figures as the text line below, plus loginRoles as a raw
    // number.
    if (ctx.json()) {
        ctx.setJson(QJsonObject{{QStringLiteral("accounts"), int(rows.size())},
                                {QStringLiteral("created"), result.created},
                                {QStringLiteral("skipped"), result.refused},
                                {QStringLiteral("level"), level},
                                {QStringLiteral("loginRoles"), result.loginRoles}});
        return;
    }
    ctx.line(QStringLiteral("%1 accounts, %2 profiles created (level %3), %4 skipped.")
                 .arg(rows.size())
                 .arg(result.created)
                 .arg(level)
                 .arg(result.refused));
    // Negative loginRoles values print no line; kPersonsFailed was already handled above.
    if (result.loginRoles >= 0)
        ctx.line(QStringLiteral("%1 login roles made on the server (without password).").arg(result.loginRoles));
}

// Options that are not given keep their stored values, because the settings start from what is
// saved. With --clear, they start from default DirectorySettings instead.
void cmdDirectorySet(CliContext& ctx, const QStringList& raw) {
    const Args a(raw, {QStringLiteral("uri"), QStringLiteral("base"), QStringLiteral("bind-dn"), QStringLiteral("domain"),
                       QStringLiteral("starttls"), QStringLiteral("timeout")},
                 {QStringLiteral("password-stdin"), QStringLiteral("clear")});
    a.expectPositionals(0, 0);
    DirectorySettings s = a.has(QStringLiteral("clear")) ? DirectorySettings{} : ReadDirectorySettings();
    if (a.has(QStringLiteral("uri"))) {
        const QString uri = a.value(QStringLiteral("uri")).trimmed();
        // An empty --uri is accepted and, per the help text, means no directory. A non-empty one
        // is checked only for its scheme prefix.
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
    // Only the exact words "on" and "off" are accepted; any other value is a usage error.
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
        // Only the first line of stdin is read; readLine leaves out its line ending.
        QTextStream in(stdin);
        s.bindPassword = in.readLine();
    }
    // The settings are saved before any reply is written, so both output forms describe what is
    // now stored.
    SaveDirectorySettings(s);
    ResetPDCStatus();
    // The JSON reports logonDomain(), the domain derived from the settings, not the raw --domain
    // value.
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("uri"), s.uri}, {QStringLiteral("base"), s.baseDn},
                                {QStringLiteral("bindDn"), s.bindDn}, {QStringLiteral("domain"), s.logonDomain()},
                                {QStringLiteral("startTls"), s.startTls}, {QStringLiteral("timeout"), s.timeoutSeconds}});
    else
        ctx.line(s.configured() ? QStringLiteral("Directory %1 (base %2) saved.").arg(s.uri, s.baseDn)
                                : QStringLiteral("No directory: this computer is outside a domain."));
}

// Takes no options. The settings are read from storage, so this tests what `directory set` saved.
void cmdDirectoryTest(CliContext& ctx, const QStringList& raw) {
    Args(raw, {}, {}).expectPositionals(0, 0);
    const DirectorySettings s = ReadDirectorySettings();
    if (!s.configured())
        Failure(QStringLiteral("no directory is configured: this computer is outside a domain"));
    // The same query as in account listing, so a pass here means collectAccounts can read the
    // directory.
    const DirectoryAnswer answer = AskDirectory(s, true);
    if (!answer.ok)
        Failure(QStringLiteral("the directory %1 did not answer: %2").arg(s.uri, DirectoryFailureText(answer)));
    if (ctx.json()) {
        ctx.setJson(QJsonObject{{QStringLiteral("uri"), s.uri},
                                {QStringLiteral("server"), answer.server},
                                {QStringLiteral("domain"), s.logonDomain()},
                                {QStringLiteral("startTls"), s.startTls},
                                {QStringLiteral("accounts"), int(answer.accounts.size())},
                                {QStringLiteral("pages"), answer.pages}});
        return;
    }
    // %3 becomes ", StartTLS" or nothing, so the parentheses always hold the answering server.
    ctx.line(QStringLiteral("%1 answered (%2%3): domain %4, %5 person accounts in %6 pages.")
                 .arg(s.uri, answer.server, s.startTls ? QStringLiteral(", StartTLS") : QString(), s.logonDomain())
                 .arg(answer.accounts.size())
                 .arg(answer.pages));
}

} // namespace

// Each record holds the name, synopsis, summary, help text, handler, a flag and the needed access.
// Both directory commands use Access::NoDatabase because they touch only the directory settings.
QList<Command> AccountCommands() {
    return {
        {QStringLiteral("account list"), QStringLiteral("account list [--local | --directory] [--json]"),
         QStringLiteral("the accounts of this computer and of the directory with their profiles"),
         QStringLiteral("Options:\n"
                        "  --local        only the accounts of this computer\n"
                        "  --directory    only the accounts of the directory\n"
                        "  --json         the list as JSON"),
         cmdAccountList, true, Access::Administer},
        {QStringLiteral("account sync"), QStringLiteral("account sync [--local | --directory] [--level L]"),
         QStringLiteral("create the missing profiles with the default level (one transaction)"),
         QStringLiteral("Options:\n"
                        "  --local        only the accounts of this computer\n"
                        "  --directory    only the accounts of the directory\n"
                        "  --level L      level of the new profiles, -1 to 3 (default: the database's\n"
                        "                 level of new profiles; a default of 3 must be given as --level 3)"),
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
