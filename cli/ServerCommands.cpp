// SPDX-License-Identifier: GPL-3.0-or-later
// hfctl server …, month …, audit: per-person mode on a database server, closed months and
// the audit trail. In per-person mode the server enforces the same rules on its own.
#include "Commands.h"

#include "EntryInput.h"

#include "accounting/MonthFigures.h"
#include "accounting/clsCurUser.h"
#include "accounting/clsSummary.h"
#include "services/Identity.h"
#include "services/Trace.h"
#include "store/AuditTrail.h"
#include "store/ClosedMonths.h"
#include "store/ServerSetup.h"
#include "store/StoreResult.h"
#include "store/clsDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace hf::cli {
namespace {

QString reason(const QString& text) { return MaskSecrets(text.trimmed()); }

// `server setup` runs with a database administrator's connect string and needs no profile.
void cmdServerSetup(CliContext& ctx, const QStringList& raw) {
    // No options or flags are accepted and exactly zero positionals, so any extra word is rejected
    // before ctx.store() is reached.
    Args(raw, {}, {}).expectPositionals(0, 0);
    clsDatabase& db = ctx.store();
    server::Names names;
    // RunSetup fills names with the owner role, the persons' group and the schema that are
    // reported below. No Transaction wraps this call, unlike in cmdServerPerson, so the claim that
    // nothing changed rests on RunSetup itself.
    const server::Outcome done = server::RunSetup(db, &names);
    if (!done.ok)
        Failure(QStringLiteral("the set-up was not made, nothing changed: %1").arg(reason(done.error)));
    // Only a successful run gets here, so Mode is always reported as per-person. The JSON object
    // takes the place of both text lines.
    if (ctx.json()) {
        ctx.setJson(QJsonObject{{QStringLiteral("Mode"), QStringLiteral("per-person")},
                                {QStringLiteral("Owner"), names.owner},
                                {QStringLiteral("People"), names.people},
                                {QStringLiteral("Schema"), names.schema}});
        return;
    }
    ctx.line(QStringLiteral("Per-person mode is set up: owner role %1, persons' group %2, schema %3.")
                 .arg(names.owner, names.people, names.schema));
    // The follow-up command named here is cmdServerPerson, which refuses to run until ModeOf
    // reports PerPerson.
    ctx.line(QStringLiteral("Give each person a login role: hfctl server person ACCOUNT [--profile P] [--password-stdin]"));
}

// A login role for a profile; by the set-up's administrator or a level-3 person.
void cmdServerPerson(CliContext& ctx, const QStringList& raw) {
    // --profile and --role take a value; --password-stdin is a bare flag.
    Args a(raw, {QStringLiteral("profile"), QStringLiteral("role")}, {QStringLiteral("password-stdin")});
    a.expectPositionals(1, 1);
    const QString account = a.positional(0, QStringLiteral("ACCOUNT")).trimmed();
    // Each value is trimmed and falls back to a default: the profile to the account itself, the
    // role to server::RoleNameFor(account). For example, `server person Anna` works as profile
    // "Anna" with the role RoleNameFor("Anna").
    const QString profile = a.has(QStringLiteral("profile")) ? a.value(QStringLiteral("profile")).trimmed() : account;
    const QString role = a.has(QStringLiteral("role")) ? a.value(QStringLiteral("role")).trimmed() : server::RoleNameFor(account);
    // Because these checks come after trimming, an all-blank value counts as empty. The
    // 50-character limit on the profile is enforced here, before any database call.
    if (account.isEmpty() || profile.isEmpty() || profile.size() > 50 || role.isEmpty())
        UsageError(QStringLiteral("an account, a profile of at most 50 characters and a role name are needed"));
    clsDatabase& db = ctx.store();
    // The mode is checked before stdin is read, so a database that is not in per-person mode fails
    // without consuming the piped password.
    if (server::ModeOf(db) != server::Mode::PerPerson)
        Failure(QStringLiteral("this database is not in per-person mode (hfctl server setup)"));
    QString password;
    // Only the first line of stdin is read. An empty first line is a usage error rather than a
    // role without a password. Without the flag, no password is set by this command.
    if (a.has(QStringLiteral("password-stdin"))) {
        QTextStream in(stdin);
        password = in.readLine();
        if (password.isEmpty())
            UsageError(QStringLiteral("an empty password was given"));
    }
    // AddPerson and SetPassword both run inside this one Transaction, and success also requires
    // its commit.
    Transaction tx(db);
    server::Outcome done = server::AddPerson(db, role, profile);
    // SetPassword is skipped when AddPerson failed, so done keeps the first failure.
    if (done.ok && !password.isEmpty())
        done = server::SetPassword(db, role, password);
    if (!done.ok || !tx.commit()) {   // either way the connection's last failure says why
        const QString failed = QStringLiteral("the login role %1 was not made").arg(role);
        Failure(failed + QStringLiteral(": ") + store::Failure(db, failed).cause());
    }
    // JSON reports only whether a password was set, as a boolean, and never the password text
    // itself.
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("Role"), role}, {QStringLiteral("Anwender"), profile},
                                {QStringLiteral("Password"), !password.isEmpty()}});
    else
        ctx.line(QStringLiteral("Login role %1 for profile %2%3.")
                     .arg(role, profile, password.isEmpty() ? QString() : QStringLiteral(", password set")));
}

// Positionals shared by month close and month reopen: a profile name and the month as ParseMonth
// returns it. Only its month() and year() are used afterwards.
struct MonthArgs {
    QString user;
    QDate month;
};

// Exactly two positionals are taken, USER then YYYY-MM. The user is trimmed, while the month text
// goes to ParseMonth as given.
MonthArgs monthArgs(const QStringList& raw) {
    Args a(raw, {}, {});
    a.expectPositionals(2, 2);
    return {a.positional(0, QStringLiteral("USER")).trimmed(), ParseMonth(a.positional(1, QStringLiteral("YYYY-MM")))};
}

// The month's figures as they stand at its closing.
QJsonObject figuresOf(clsDatabase& db, const QString& user, const QDate& month) {
    // An empty optional means the figures could not be calculated. That aborts month close before
    // months::Close is called, so nothing is stored.
    const std::optional<QJsonObject> figures = MonthFigures(db, LoadUser(db, user), month.month(), month.year());
    if (!figures)
        Failure(QStringLiteral("the figures of %1 %2 cannot be calculated").arg(user, month.toString(QStringLiteral("yyyy-MM"))));
    return *figures;
}

void cmdMonthClose(CliContext& ctx, const QStringList& raw) {
    const MonthArgs m = monthArgs(raw);
    clsDatabase& db = ctx.store();
    // The name is checked against GetUsers first, so an unknown profile fails with its own message
    // before LoadUser and the figure calculation run.
    if (!db.GetUsers().contains(m.user))
        Failure(QStringLiteral("no profile named %1").arg(m.user));
    // The figures are calculated before closing and stored as compact JSON text with the closed
    // month. This stored copy is what month list parses back into its Figures field.
    const QJsonObject figures = figuresOf(db, m.user, m.month);
    const server::Outcome done = months::Close(db, m.user, m.month.month(), m.month.year(),
                                               QString::fromUtf8(QJsonDocument(figures).toJson(QJsonDocument::Compact)));
    // done.error passes through reason(), which trims it and applies MaskSecrets before it is
    // quoted.
    if (!done.ok)
        Failure(QStringLiteral("%1 %2 was not closed: %3").arg(m.user, m.month.toString(QStringLiteral("yyyy-MM")), reason(done.error)));
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("Anwender"), m.user}, {QStringLiteral("Month"), m.month.toString(QStringLiteral("yyyy-MM"))},
                                {QStringLiteral("Closed"), true}, {QStringLiteral("Figures"), figures}});
    else
        ctx.line(QStringLiteral("%1 %2 is closed.").arg(m.user, m.month.toString(QStringLiteral("yyyy-MM"))));
}

void cmdMonthReopen(CliContext& ctx, const QStringList& raw) {
    const MonthArgs m = monthArgs(raw);
    clsDatabase& db = ctx.store();
    // Reopen needs no profile check and no figures. Whether the month was closed at all is left to
    // months::Reopen, whose error is quoted.
    const server::Outcome done = months::Reopen(db, m.user, m.month.month(), m.month.year());
    if (!done.ok)
        Failure(QStringLiteral("%1 %2 was not reopened: %3").arg(m.user, m.month.toString(QStringLiteral("yyyy-MM")), reason(done.error)));
    if (ctx.json())
        ctx.setJson(QJsonObject{{QStringLiteral("Anwender"), m.user}, {QStringLiteral("Month"), m.month.toString(QStringLiteral("yyyy-MM"))},
                                {QStringLiteral("Closed"), false}});
    else
        ctx.line(QStringLiteral("%1 %2 is open again.").arg(m.user, m.month.toString(QStringLiteral("yyyy-MM"))));
}

void cmdMonthList(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {}, {});
    a.expectPositionals(1, 1);
    const QString user = a.positional(0, QStringLiteral("USER")).trimmed();
    clsDatabase& db = ctx.store();
    // The owner is set before anything is read, as in cmdAudit, cmdCheck and cmdUserWorktime.
    ctx.owner(user);
    // A non-empty text from Unavailable is the whole failure message. An empty one lets the
    // listing go on.
    if (const QString why = months::Unavailable(db); !why.isEmpty())
        Failure(why);
    const auto list = months::ClosedMonthsOf(db, user);
    if (!list)
        Failure(QStringLiteral("the closed months cannot be read: %1")
                    .arg(store::Failure(db, QStringLiteral("the closed months cannot be read")).cause()));
    QJsonArray arr;
    for (const months::ClosedMonth& c : *list) {
        // The month is padded to two digits, so year 2024 and month 3 give "2024-03", the same
        // form the other month commands accept.
        const QString month = QStringLiteral("%1-%2").arg(c.year).arg(c.month, 2, 10, QLatin1Char('0'));
        arr.append(QJsonObject{{QStringLiteral("Month"), month}, {QStringLiteral("ClosedAt"), DateText(c.closedAt)},
                               {QStringLiteral("ClosedBy"), c.closedBy},
                               {QStringLiteral("Figures"), QJsonDocument::fromJson(c.figures.toUtf8()).object()}});
        // In text mode one line per month is printed while the array is built, without the
        // figures. In JSON mode only the finished array is set.
        if (!ctx.json())
            ctx.line(QStringLiteral("%1  closed %2 by %3").arg(month, DateText(c.closedAt), c.closedBy));
    }
    if (ctx.json())
        ctx.setJson(arr);
}

// Own data at every level, others' at level 3; the server filters the rows the same way.
void cmdAudit(CliContext& ctx, const QStringList& raw) {
    Args a(raw, {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("entry")}, {});
    a.expectPositionals(1, 1);
    const QString user = a.positional(0, QStringLiteral("USER")).trimmed();
    // A day alone means its start.
    auto moment = [&](const char* option) {
        const QString text = a.value(QString::fromLatin1(option)).trimmed();
        const QDate day = QDate::fromString(text, Qt::ISODate);
        return day.isValid() && text.size() == 10 ? QDateTime(day, QTime(0, 0))
                                                  : ParseDateTime(text, QStringLiteral("--") + QLatin1String(option));
    };
    // An option that is left out gives a null QDateTime, which is passed to audit::Read unchanged.
    // Per the help, --to is the moment after the last, so --to 2024-04-01 ends with March.
    const QDateTime from = a.has(QStringLiteral("from")) ? moment("from") : QDateTime();
    const QDateTime to = a.has(QStringLiteral("to")) ? moment("to") : QDateTime();
    // --entry must lie between 1 and the largest 32-bit int. When it is absent, 0 is passed, a
    // value the option itself never accepts.
    const qint64 entry = a.has(QStringLiteral("entry")) ? a.integer(QStringLiteral("entry"), 1, 2147483647) : 0;
    clsDatabase& db = ctx.store();
    ctx.owner(user);
    const auto rows = audit::Read(db, user, from, to, entry);
    // When reading fails on a PostgreSQL database not yet in per-person mode, the user is pointed
    // to server setup instead of the store's error. Every other case quotes the connection's last
    // failure.
    if (!rows)
        Failure(db.dialect() == Dialect::PostgreSQL && server::ModeOf(db) != server::Mode::PerPerson
                    ? QStringLiteral("this server database keeps no audit trail until it is set up (hfctl server setup)")
                    : QStringLiteral("the audit trail cannot be read: %1")
                          .arg(store::Failure(db, QStringLiteral("the audit trail cannot be read")).cause()));
    QJsonArray arr;
    for (const audit::AuditRow& r : *rows) {
        // An empty stored side becomes JSON null rather than an empty object, so a missing old or
        // new state can be told apart from an empty one.
        const QJsonValue before = r.before.isEmpty() ? QJsonValue() : QJsonValue(QJsonDocument::fromJson(r.before.toUtf8()).object());
        const QJsonValue after = r.after.isEmpty() ? QJsonValue() : QJsonValue(QJsonDocument::fromJson(r.after.toUtf8()).object());
        arr.append(QJsonObject{{QStringLiteral("ID"), r.id}, {QStringLiteral("Time"), DateText(r.when)},
                               {QStringLiteral("Role"), r.role}, {QStringLiteral("Profile"), r.actor},
                               {QStringLiteral("Program"), r.program},
                               {QStringLiteral("Anwender"), r.user}, {QStringLiteral("Table"), r.table},
                               {QStringLiteral("Action"), r.action}, {QStringLiteral("Row"), r.row},
                               {QStringLiteral("Old"), before}, {QStringLiteral("New"), after}});
        if (!ctx.json())
            ctx.line(QStringLiteral("%1  %2  %3 %4 %5  by %6%7")
                         .arg(DateText(r.when), r.action, r.table, r.row, QString(), r.role,
                              r.actor.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(r.actor)));
    }
    if (ctx.json())
        ctx.setJson(arr);
}

} // namespace

// Command table. Server setup and server person are registered with Access::NoDatabase, month
// close and month reopen with Access::Administer, and month list and audit with Access::Read.
QList<Command> ServerCommands() {
    return {
        {QStringLiteral("server setup"), QStringLiteral("server setup"),
         QStringLiteral("turn a PostgreSQL database into per-person mode (run with a database administrator's connect string)"),
         {}, cmdServerSetup, true, Access::NoDatabase},
        {QStringLiteral("server person"), QStringLiteral("server person ACCOUNT [--profile P] [--role R] [--password-stdin]"),
         QStringLiteral("give an account its own login role in per-person mode (administrator)"),
         QStringLiteral("Options:\n"
                        "  --profile P           the profile the role works as (default: the account)\n"
                        "  --role R              the login role's name (default: the account in lower case)\n"
                        "  --password-stdin      read the role's password from the first line of stdin"),
         cmdServerPerson, true, Access::NoDatabase},
        {QStringLiteral("month close"), QStringLiteral("month close USER YYYY-MM"),
         QStringLiteral("close a person's month: its figures are kept, its entries refused below level 3 (administrator)"), {},
         cmdMonthClose, true, Access::Administer},
        {QStringLiteral("month reopen"), QStringLiteral("month reopen USER YYYY-MM"),
         QStringLiteral("reopen a closed month (administrator)"), {}, cmdMonthReopen, true, Access::Administer},
        {QStringLiteral("month list"), QStringLiteral("month list USER"), QStringLiteral("a person's closed months"), {},
         cmdMonthList, true, Access::Read},
        {QStringLiteral("audit"), QStringLiteral("audit USER [--from DATE] [--to DATE] [--entry ID] [--json]"),
         QStringLiteral("the history of a person's entries, rules, balances, rights and closed months"),
         QStringLiteral("Options:\n"
                        "  --from DATE           first moment (YYYY-MM-DD HH:MM)\n"
                        "  --to DATE             moment after the last\n"
                        "  --entry ID            one entry's history\n"
                        "  --json                the history as JSON"),
         cmdAudit, true, Access::Read},
    };
}

} // namespace hf::cli
