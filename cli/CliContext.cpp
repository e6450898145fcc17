// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliContext.h"
#include "TerminalText.h"

#include "accounting/clsCurUser.h"
#include "services/SecretStore.h"
#include "services/Crypt.h"
#include "services/Identity.h"
#include "services/Paths.h"
#include "services/Trace.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "store/Rights.h"
#include "store/RunningAccount.h"
#include "store/ServerSetup.h"
#include "store/clsDatabase.h"
#include "store/modDAO.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace hf::cli {

// Both throw; Run catches the CliError and returns its exitCode.
void UsageError(const QString& message) { throw CliError{2, message}; }
void Failure(const QString& message) { throw CliError{1, message}; }

Args::Args(const QStringList& raw, const QStringList& valueOptions, const QStringList& flags) {
    for (int i = 0; i < raw.size(); ++i) {
        const QString& a = raw[i];
        // A word counts as an option only if it starts with "--" and is not exactly "--".
        // Single-dash words and "--" itself stay positionals, and options after "--" are still
        // parsed.
        if (!a.startsWith(QLatin1String("--")) || a == QLatin1String("--")) {
            m_positionals << a;
            continue;
        }
        QString name = a.mid(2);
        QString value;
        // "--hours=38.5" splits into the name "hours" and the value "38.5"; an empty value after
        // "=" is kept as given.
        const int eq = name.indexOf(QLatin1Char('='));
        const bool inlineValue = eq >= 0;
        if (inlineValue) {
            value = name.mid(eq + 1);
            name = name.left(eq);
        }
        // Without "=", the next word is taken as the value even if it starts with "--". A repeated
        // option overwrites the earlier one in the map, so the last one wins.
        if (valueOptions.contains(name)) {
            if (!inlineValue) {
                if (i + 1 >= raw.size())
                    UsageError(QStringLiteral("option --%1 needs a value").arg(name));
                value = raw[++i];
            }
            m_options.insert(name, value);
        } else if (flags.contains(name) && !inlineValue) {
            m_options.insert(name, QString());
        } else {
            UsageError(QStringLiteral("unknown option --%1").arg(name));
        }
    }
}

QString Args::positional(int i, const QString& what) const {
    if (i >= m_positionals.size())
        UsageError(QStringLiteral("missing %1").arg(what));
    return m_positionals[i];
}

// The error names the first extra positional. Example: with max 2 and three positionals, the one
// at index 2 is reported.
void Args::expectPositionals(int min, int max) const {
    if (m_positionals.size() < min)
        UsageError(QStringLiteral("too few arguments"));
    if (m_positionals.size() > max)
        UsageError(QStringLiteral("unexpected argument '%1'").arg(m_positionals[max]));
}

double Args::number(const QString& option, double min, double max) const {
    bool ok = false;
    // A comma is read as the decimal point, so "38,5" gives 38.5. An option that was not given
    // yields an empty value, which fails to parse and raises the usage error, so callers with
    // optional options test has() first.
    const double v = QString(value(option)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || v < min || v > max)
        UsageError(QStringLiteral("--%1 takes a number from %2 to %3").arg(option).arg(min).arg(max));
    return v;
}

int Args::integer(const QString& option, int min, int max) const {
    bool ok = false;
    // Unlike number(), no comma is replaced, so "1,5" is rejected.
    const int v = value(option).toInt(&ok);
    if (!ok || v < min || v > max)
        UsageError(QStringLiteral("--%1 takes a whole number from %2 to %3").arg(option).arg(min).arg(max));
    return v;
}

QDateTime ParseDateTime(const QString& text, const QString& what) {
    // The input is trimmed, then tried in four formats: a space or "T" between date and time, with
    // seconds optional. The first valid result is returned.
    for (const char* fmt : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm"}) {
        const QDateTime dt = QDateTime::fromString(text.trimmed(), QString::fromLatin1(fmt));
        if (dt.isValid())
            return dt;
    }
    UsageError(QStringLiteral("%1 '%2' is not a valid date and time (YYYY-MM-DD HH:MM[:SS])").arg(what, text));
}

QDate ParseMonth(const QString& text) {
    // "-01" is appended so a month parses as a full date: "2024-03" becomes 1 March 2024.
    const QDate d = QDate::fromString(text.trimmed() + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        UsageError(QStringLiteral("'%1' is not a month (YYYY-MM)").arg(text));
    return d;
}

int ParseYear(const QString& text) {
    bool ok = false;
    const int y = text.toInt(&ok);
    // Years outside 1583 to 9999 are rejected, as is any text that is not an integer.
    if (!ok || y < 1583 || y > 9999)
        UsageError(QStringLiteral("'%1' is not a year").arg(text));
    return y;
}

QString DefaultLocation() {
    // Falls back to the default file when the setting is empty or deciphers to nothing.
    const QString stored = ReadSetting(kApplication, kSharedSection, QStringLiteral("Datenbank"));
    if (!stored.isEmpty()) {
        const QString plain = DecipherLocation(stored);
        if (!plain.isEmpty())
            return plain;
    }
    return DefaultDatabaseLocation();
}

namespace {
// A connect string without a password takes HORAFLUX_PASSWORD, so the password needs to
// stand on no command line; braced, with "}" doubled, as ODBC escapes it.
QString withServerPassword(const QString& location) {
    // The location is returned unchanged when it already holds a secret or HORAFLUX_PASSWORD is
    // unset.
    if (HoldsSecret(location) || !qEnvironmentVariableIsSet("HORAFLUX_PASSWORD"))
        return location;
    QString pwd = qEnvironmentVariable("HORAFLUX_PASSWORD");
    pwd.replace(QLatin1Char('}'), QStringLiteral("}}"));
    // A ";" is added only when missing. Example: "ODBC;DSN=x" with password "a}b" gives
    // "ODBC;DSN=x;PWD={a}}b}".
    return location + (location.endsWith(QLatin1Char(';')) ? QString() : QStringLiteral(";")) + QStringLiteral("PWD={")
           + pwd + QLatin1Char('}');
}
} // namespace

CliContext::CliContext(QString location, bool json) : m_location(std::move(location)), m_json(json) {
    SetUserInterface(&m_ui);
}

CliContext::~CliContext() {
    // The database is released while m_ui is still installed as the user interface; only then is
    // the interface removed.
    m_db.reset();
    SetUserInterface(nullptr);
}

clsDatabase& CliContext::store(bool create) {
    // The database is opened only once per context; later calls return the same store whatever
    // create says.
    if (m_db)
        return *m_db;
    const bool server = IsOdbcLocation(m_location);
    if (!server) {
        const QFileInfo fi(m_location);
        // Without create, a zero-length file is treated like a missing one.
        if (!create && (!fi.exists() || fi.size() == 0))
            Failure(QStringLiteral("no database at %1 (create one with: hfctl init)").arg(m_location));
        if (create && !fi.exists())
            MakePrivateFolder(fi.absolutePath());
    }
    auto db = std::make_shared<clsDatabase>();
    // A password given for a file still to be made enciphers it from its first byte.
    const QString password = qEnvironmentVariable("HORAFLUX_PASSWORD");
    // QFileInfo reports size 0 for a file that does not exist, so this covers both a new file and
    // an empty one.
    if (create && !server && !password.isEmpty() && QFileInfo(m_location).size() == 0)
        db->SetPasswordForNextCycle(password);
    // The running account's profile (read when the store becomes current) and its access
    // come in the layout check's message.
    db->ReadAlongNextRead([this](const clsDatabase& opened) {
        QStringList reads;
        if (opened.dialect() != Dialect::PostgreSQL)
            return reads;
        // CurrentDatabase() still returns the previous store here, because SetCurrentDatabase runs
        // only after a successful open.
        const std::shared_ptr<clsDatabase> before = CurrentDatabase();
        const QString user = ProfileUserForNewDatabase(CurrentProgram(), bool(before), before ? before->GetDatabasePath() : QString(),
                                                       opened.GetDatabasePath(), CurrentUserName());
        reads << clsCurUser::InitReads(opened, user);
        if (m_access != Access::NoDatabase)
            reads << server::AccessSql(GetWinBenutzer());
        return reads;
    });
    openKeepingSettings(*db);
    if (!db->isConnected()) {
        // The store repeats its "cannot be opened" with the reason at the end of a failed
        // password loop; a message that a later one repeats is said once.
        const QStringList shown = m_ui.takeMessages();
        QStringList distinct;
        // A message is dropped when a later one contains it. Example: ["cannot be opened", "wrong
        // password", "cannot be opened: locked"] keeps the last two.
        for (qsizetype i = 0; i < shown.size(); ++i) {
            bool repeated = false;
            for (qsizetype j = i + 1; j < shown.size() && !repeated; ++j)
                repeated = shown[j].contains(shown[i]);
            if (!repeated)
                distinct << shown[i];
        }
        QString why = distinct.join(QLatin1Char(' ')).trimmed();
        if (why.isEmpty())
            why = QStringLiteral("the database could not be opened");
        // A connect string may carry the server password.
        Failure(MaskSecrets(m_location) + QStringLiteral(": ") + MaskSecrets(why));
    }
    // m_db is set only on success, so after a failure a later store() call tries again from
    // scratch.
    m_db = std::move(db);
    SetCurrentDatabase(m_db);
    // Runs after SetCurrentDatabase, on every first open, so no command reaches the data
    // unchecked.
    authorize(*m_db);
    return *m_db;
}

namespace {

rights::Action actionOf(Access access) {
    switch (access) {
    case Access::NoDatabase:
    // NoDatabase maps to Read, but authorize returns before using it.
    case Access::Read: return rights::Action::Read;
    case Access::Edit: return rights::Action::Edit;
    case Access::Delete: return rights::Action::Delete;
    case Access::Administer:
    case Access::FirstAdministrator: return rights::Action::Administer;
    }
    // Reached only for a value outside the listed enumerators; it asks for the strictest action.
    return rights::Action::Administer;
}

QString levelText(int level) {
    switch (level) {
    case rights::kView: return QStringLiteral("0 (view)");
    case rights::kEdit: return QStringLiteral("1 (edit)");
    case rights::kFull: return QStringLiteral("2 (full)");
    case rights::kAdmin: return QStringLiteral("3 (admin)");
    // Any level other than the four constants, including the initial -1, is shown as "-1 (none)".
    default: return QStringLiteral("-1 (none)");
    }
}

} // namespace

// The level is the running account's on this database, read once per run: no name on the
// command line or in the environment stands in for it.
void CliContext::authorize(clsDatabase& db) {
    // Reset on each call, so a stale exception never survives.
    m_firstAdministratorOnly = false;
    if (m_access == Access::NoDatabase)
        return;   // the command checks nothing here (the server still checks every statement)
    const RunningAccount running = RunningAccountOf(db);
    m_account = running.name;
    m_level = running.level;
    // The last argument true asks about the account's own data, matching owner() when the named
    // user is the running account.
    if (rights::Allows(m_level, actionOf(m_access), true))
        return;
    // The exception applies only when the database has no administrator and the running account is
    // non-empty and is the database's creator.
    if (m_access == Access::FirstAdministrator && db.CountAdministrators() == 0
        && !m_account.isEmpty() && db.CreatorOfDatabase() == m_account) {
        m_firstAdministratorOnly = true;
        return;
    }
    if (m_level < rights::kView)
        Failure(QStringLiteral("account '%1' has no rights on this database; nothing was done").arg(m_account));
    Failure(QStringLiteral("account '%1' has rights level %2, which does not allow this command; nothing was done")
                .arg(m_account, levelText(m_level)));
}

bool CliContext::administers() const { return m_level == rights::kAdmin; }

void CliContext::owner(const QString& user) {
    // Opening the store runs authorize, which sets m_level and m_account before the check below.
    if (!m_db)
        store();
    if (m_firstAdministratorOnly)
        return;   // the handler allows nothing but giving level 3
    // Another user's data is checked with the own-data argument false, so whether it passes is
    // left to rights::Allows.
    if (!rights::Allows(m_level, actionOf(m_access), user == m_account))
        Failure(QStringLiteral("account '%1' has rights level %2: only an administrator works on the data of '%3'; "
                               "nothing was done")
                    .arg(m_account, levelText(m_level), user));
}

void CliContext::openKeepingSettings(clsDatabase& db) {
    // The programs remember the location they opened last; a tool run against some
    // database must not move them.
    db.RememberLocation(false);
    // Only ODBC strings get the environment password; a file path is used as given.
    db.SetDatabasePath(IsOdbcLocation(m_location) ? withServerPassword(m_location) : m_location);
}

bool CliContext::reopen() {
    // Returns false when the store was never opened.
    if (!m_db)
        return false;
    openKeepingSettings(*m_db);
    return m_db->isConnected();
}

void CliContext::line(const QString& text) { m_lines << text; }

void CliContext::flush() {
    QTextStream out(stdout);
    if (m_json) {
        // m_doc starts out null; toObject() then gives an empty object, so JSON mode always prints
        // a document, "{}" if nothing was set. Lines are ignored in JSON mode, and m_doc in text
        // mode.
        const QJsonDocument doc = m_doc.isArray() ? QJsonDocument(m_doc.toArray()) : QJsonDocument(m_doc.toObject());
        out << doc.toJson(QJsonDocument::Indented);
    } else {
        // Lines carry names and remarks from the database: no control character of theirs
        // reaches the terminal.
        for (const QString& l : m_lines)
            out << TerminalText(l, true) << '\n';
    }
    out.flush();
}

} // namespace hf::cli
