// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace hf {

// Error numbers the store acts on (the numbering of the original database layer).
namespace DbErr {
inline constexpr int None = 0;
inline constexpr int InvalidPassword = 3031;   // wrong key / not a database
inline constexpr int ExclusiveByOther = 3356;  // file held exclusively by another process
inline constexpr int CallFailed = 3146;        // transient failure of the server connection
inline constexpr int SharedOpen = 3621;        // password change while others have the file open
inline constexpr int Failed = 3000;            // any other failure; the description says what
inline constexpr int FileNotFound = 3024;      // no database file at the path
inline constexpr int DatabaseExists = 3204;    // create on a path that holds a non-empty file
inline constexpr int NotOpen = 3420;           // operation on an engine without a connection
inline constexpr int Foreign = 3343;           // a database file of another program: left alone
inline constexpr int Damaged = 3049;           // the database file is damaged
} // namespace DbErr

struct DbError {
    int number = DbErr::None;
    QString description;
    QString source;
    explicit operator bool() const { return number != DbErr::None; }
};

// A static, fully fetched result set positioned on its first row. Fields are addressed
// by column name without regard to case; a NULL field is an invalid QVariant.
class ResultSet {
public:
    ResultSet(QStringList columns, QList<QVariantList> rows);

    bool isEOF() const { return m_pos < 0 || m_pos >= m_rows.size(); }
    void MoveFirst() { m_pos = 0; }
    void MoveNext() { ++m_pos; }
    void MoveLast() { m_pos = m_rows.size() - 1; }
    int RecordCount() const { return int(m_rows.size()); }
    QVariant Fields(const QString& column) const;
    QVariant Fields(int index) const;
    bool hasColumn(const QString& column) const { return columnIndex(column) >= 0; }
    // Index for Fields(int), -1 when there is no such column: looked up once for a loop.
    int columnIndex(const QString& column) const;
    const QStringList& columns() const { return m_columns; }
    void Close() { m_rows.clear(); m_pos = -1; }

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
    int m_pos = 0;
};
using ResultSetPtr = std::unique_ptr<ResultSet>;

// The SQL dialect the store writes for a connection.
enum class Dialect {
    File,       // the embedded SQLCipher file: statements in their Access shape (Month/Year/Day/cdbl, #dates#)
    SqlServer,  // Microsoft SQL Server over ODBC: T-SQL
    PostgreSQL  // PostgreSQL over ODBC
};

// The only layer that talks to a database library. The store (clsDatabase) is its only user.
class Engine {
public:
    virtual ~Engine() = default;

    // File engine: location is a file path; ODBC engine: location is the connect string
    // after "ODBC;" and password is ignored. Fails with 3031, 3356 or another number.
    // A plain (unprotected) file opens with the empty password only.
    virtual DbError open(const QString& location, const QString& password, bool exclusive) = 0;
    // New empty database file, left open (file engine only).
    virtual DbError create(const QString& path, const QString& password) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    virtual DbError execute(const QString& sql, qint64* rowsAffected = nullptr) = 0;
    virtual DbError query(const QString& sql, ResultSetPtr& result) = 0;
    // Reads that do not depend on each other, in order: a server gets them in one message.
    // All or nothing: on an error no result is kept.
    virtual DbError queryBatch(const QStringList& sqls, std::vector<ResultSetPtr>& results);
    // A setting of the session (a server's SET name = value), sent with the next statement
    // instead of alone, and again after a reconnection. Engines without sessions ignore it.
    virtual void setSessionSetting(const QString& /*name*/, const QString& /*value*/) {}

    // Transactions; the store nests them (only the outermost reaches the engine).
    virtual DbError begin() = 0;
    virtual DbError commit() = 0;
    virtual DbError rollback() = 0;
    // A transaction whose writes all go through execute(): a server's starts with the first
    // of them, so the reads before it need no transaction, and one that wrote nothing ends
    // without a round trip. startDeferred() starts it now (a nested full transaction).
    virtual DbError beginForWrites() { return begin(); }
    virtual DbError startDeferred() { return {}; }

    // New database password (file engine); 3621 while others hold the file.
    virtual DbError changePassword(const QString& oldPassword, const QString& newPassword) = 0;
    // Whether the open database is protected by a password (an encrypted file).
    virtual bool hasPassword() const { return false; }
    // The full check of the database's own structure (file engine); a server checks itself.
    virtual DbError checkIntegrity() { return {}; }

    // Table definitions.
    virtual QStringList tableNames() = 0;
    virtual QStringList columnNames(const QString& table) = 0;   // empty when no such table
    virtual bool viewExists(const QString& name) = 0;
    virtual QString viewDefinition(const QString& name) = 0;

    virtual Dialect dialect() const = 0;
    // File path, or the full connect text ("ODBC;..." as the driver completed it).
    virtual QString connectText() const = 0;
};

std::unique_ptr<Engine> MakeFileEngine();
std::unique_ptr<Engine> MakeOdbcEngine();

} // namespace hf
