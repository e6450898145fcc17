#pragma once
#include "engines/Engine.h"
#include "services/Localize.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

namespace hf {

class colSummary;

// The time store: one object per program, one connection, all SQL of the system.
class clsDatabase {
public:
    clsDatabase();
    ~clsDatabase();
    clsDatabase(const clsDatabase&) = delete;
    clsDatabase& operator=(const clsDatabase&) = delete;

    // ---- connection ----------------------------------------------------------------
    void SetDatabasePath(const QString& location);
    QString GetDatabasePath() const;
    bool isConnected() const;
    void CloseDatabase();
    bool ExistsDatabase(QString& location);
    int GetDatabaseVersion() const;   // 0 none yet, 1 file, 2 server over ODBC
    Dialect dialect() const;

    // Pins the SQL dialect of the text helpers without a connection (SQL text for another
    // back end, tests of the text). The next opening sets it again from the connection.
    void ForceDialect(Dialect d);

    // ---- statements and SQL text helpers ---------------------------------------------
    // Returns false (and traces) when the statement failed; callers inside a Transaction
    // must check it so the transaction can roll back. A failure inside a transaction also
    // dooms it: its outermost commit rolls back and returns false.
    bool ExecSQL(const QString& sql, int indent = 0);
    // Rows affected by the last successful ExecSQL.
    qint64 RowsAffected() const;
    // None when the query failed or nothing is connected.
    ResultSetPtr QuerySQL(const QString& sql, int indent = 0);
    static QString quote(const QString& text);
    static QString deQuote(const QVariant& value);
    QString formatDate(const QDateTime& date) const;
    static QString replaceSeperator(double value);
    QString cast(const QString& expression, int typeCode) const;
    QString sqlWorktime() const;
    QString sqlWorktime24() const;
    QString sqlPause24() const;

    // ---- schema and versioning -------------------------------------------------------
    void CreateNewHolidayTables(bool emptyThem);
    void SetVersion(const QString& version);
    bool FirstUse(const QString& user);
    // "<program name> <version>", the row this program keeps in Global.
    static QString VersionText();

    // ---- protection and copy ---------------------------------------------------------
    QStringList GetStandardPasswords() const;
    QString GetCurrentPassword() const;
    QString GetNextPassword() const;
    bool SetPasswordForNextCycle(const QString& password);
    bool SetPassword(const QString& newPassword);
    // Opens a file database with the given key (empty: a plain file) and no candidates,
    // creating it when needed; for export and import files. Not remembered in the settings.
    void SetDatabasePathInSecure(const QString& location, const QString& password = {});
    // Copies one user's rows from this file database into the plain file targetFile
    // (created when missing), replacing the target's rows of that user; all or nothing.
    bool CopyTo(const QString& targetFile, const QString& user);
    // The same, the copied rows carrying newUser in the target. The source is not touched.
    bool CopyToAndRename(const QString& targetFile, const QString& user, const QString& newUser);
    QString HelperGetHolidayImportString() const;

    // ---- transactions ----------------------------------------------------------------
    // Nested calls join the outermost; only its commit reaches the database.
    bool BeginTransaction();
    bool CommitTransaction();
    void RollbackTransaction();
    bool inTransaction() const;

    // ---- time entries ----------------------------------------------------------------

    // ---- accounting queries ----------------------------------------------------------

    // ---- users, rights, rules and presets ----------------------------------------------

    // ---- monthly summaries ---------------------------------------------------------

private:
    void InitTables();
    bool CreateNewDatabase(const QString& password = {});
    void createTable(const QString& name);
    bool addMissingColumns(const QString& name, const QStringList& existing);
    void ensureIndexes(const QString& name);
    void ensureView();
    void ensurePostgresFunctions();
    // Summary cache and first-user rights: filled in by the issues that build them.
    void DropSummaryCache();
    void GrantCreatorRights();
    QString msg(int n) const;

    struct Private;
    std::unique_ptr<Private> d;
};

// RAII transaction on the store: rolls back unless commit() succeeded.
class Transaction {
public:
    explicit Transaction(clsDatabase& db) : m_db(db), m_active(db.BeginTransaction()) {}
    ~Transaction() { if (m_active) m_db.RollbackTransaction(); }
    bool commit() { const bool ok = m_active && m_db.CommitTransaction(); m_active = false; return ok; }
    bool active() const { return m_active; }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    clsDatabase& m_db;
    bool m_active;
};

} // namespace hf
