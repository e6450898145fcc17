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

// Everything a command needs: the store, the output, the user-interface port.
class CliContext {
public:
    CliContext(QString location, bool json);
    ~CliContext();

    // Opens the database; create=false refuses a location where none exists.
    clsDatabase& store(bool create = false);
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
