// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "TerminalUserInterface.h"

#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

namespace hf {
class clsDatabase;
}

namespace hf::cli {

// How a command ends when it cannot do its work: 2 for a usage error (with a one-line
// hint), 1 for a failure (with a clear message).
struct CliError {
    int exitCode;
    QString message;
};
[[noreturn]] void UsageError(const QString& message);
[[noreturn]] void Failure(const QString& message);

// The arguments of one command after the command words: positionals and options.
class Args {
public:
    // valueOptions take a value ("--hours 38.5" or "--hours=38.5"); flags take none.
    Args(const QStringList& raw, const QStringList& valueOptions, const QStringList& flags);
    const QStringList& positionals() const { return m_positionals; }
    QString positional(int i, const QString& what) const;
    void expectPositionals(int min, int max) const;
    bool has(const QString& option) const { return m_options.contains(option); }
    QString value(const QString& option) const { return m_options.value(option); }
    double number(const QString& option, double min, double max) const;
    int integer(const QString& option, int min, int max) const;

private:
    QStringList m_positionals;
    QMap<QString, QString> m_options;
};

// Parsing of the values users type.
QDateTime ParseDateTime(const QString& text, const QString& what);
QDate ParseMonth(const QString& text);   // YYYY-MM, as the first of the month
int ParseYear(const QString& text);

// Who may run a command, by the rights level of the account running hfctl (its
// operating-system account, as the programs determine it): the level must allow the
// action on the data of the profile the command names. Only level 3 touches another
// profile's data or administers.
enum class Access {
    NoDatabase,          // settings of the running account only: nothing to check
    Read,                // level 0: reads its own data and the shared tables
    Edit,                // level 1: adds and changes its own entries
    Delete,              // level 2: deletes, exports and imports its own data
    Administer,          // level 3
    FirstAdministrator   // level 3, or the creator of a database without any level-3 account
};

// Everything a command needs: the store, the output, the user-interface port.
class CliContext {
public:
    CliContext(QString location, bool json);
    ~CliContext();

    // Opens the database; create=false refuses a location where none exists. Refuses the
    // command (exit 1) when the running account's level does not allow its access on its
    // own data.
    clsDatabase& store(bool create = false);
    // The command's access, set before it runs.
    void setAccess(Access access) { m_access = access; }
    // Refuses the command unless the running account may do its access on user's data:
    // every command naming a profile calls it before reading or writing.
    void owner(const QString& user);
    // The running account and its level on the open database.
    const QString& account() const { return m_account; }
    int level() const { return m_level; }
    bool administers() const;
    // True when the command runs only by the first-administrator exception: it may then
    // do nothing but give level 3.
    bool firstAdministratorOnly() const { return m_firstAdministratorOnly; }
    // Opens the store's location again (a pending password is set on the way); true when
    // it is connected afterwards.
    bool reopen();
    const QString& location() const { return m_location; }
    bool json() const { return m_json; }
    TerminalUserInterface& ui() { return m_ui; }

    // Output: JSON mode collects one document, text mode prints lines.
    void setJson(const QJsonValue& doc) { m_doc = doc; }
    void line(const QString& text);
    void flush();
    // A command that ran fully but reports a finding ends with this status (default 0).
    void setExitCode(int code) { m_exitCode = code; }
    int exitCode() const { return m_exitCode; }

private:
    // SetDatabasePath without moving the programs' remembered location.
    void openKeepingSettings(clsDatabase& db);
    void authorize(clsDatabase& db);
    Access m_access = Access::Administer;
    QString m_account;
    int m_level = -1;
    bool m_firstAdministratorOnly = false;
    QString m_location;
    bool m_json;
    TerminalUserInterface m_ui;
    std::shared_ptr<clsDatabase> m_db;
    QJsonValue m_doc;
    QStringList m_lines;
    int m_exitCode = 0;
};

// Where the programs find their database: the setting, else the default file.
QString DefaultLocation();

} // namespace hf::cli
