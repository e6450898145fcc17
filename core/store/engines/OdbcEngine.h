// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "Engine.h"

#include <memory>

namespace hf {

// A database server through unixODBC. The SQL dialect follows the DBMS name the driver
// reports. Connection losses and serialization failures outside a transaction come back
// as 3146 after the engine has reconnected, so the store's retry runs on a live
// connection; inside a transaction they are plain failures (the transaction is gone).
class OdbcEngine final : public Engine {
public:
    OdbcEngine();
    ~OdbcEngine() override;

    DbError open(const QString& location, const QString& password, bool exclusive) override;
    DbError create(const QString& path, const QString& password) override;
    void close() override;
    bool isOpen() const override;

    DbError execute(const QString& sql, qint64* rowsAffected = nullptr) override;
    DbError query(const QString& sql, ResultSetPtr& result) override;
    DbError queryBatch(const QStringList& sqls, std::vector<ResultSetPtr>& results) override;
    void setSessionSetting(const QString& name, const QString& value) override;

    DbError begin() override;
    DbError commit() override;
    DbError rollback() override;
    DbError beginForWrites() override;
    DbError startDeferred() override;

    DbError changePassword(const QString& oldPassword, const QString& newPassword) override;

    QStringList tableNames() override;
    QStringList columnNames(const QString& table) override;
    bool viewExists(const QString& name) override;
    QString viewDefinition(const QString& name) override;

    Dialect dialect() const override { return m_dialect; }
    QString connectText() const override { return m_connectText; }
    // As the driver reports it ("PostgreSQL", "Microsoft SQL Server", ...).
    QString dbmsName() const { return m_dbmsName; }

    static constexpr int kLoginTimeoutSeconds = 15;
    // A server that stops answering gives a transient failure (HYT00) instead of a hang.
    static constexpr int kQueryTimeoutSeconds = 120;

private:
    struct Handles;
    DbError connect();
    DbError ensureConnected();
    DbError endTransaction(bool commit);
    DbError afterFailure(DbError e);
    QStringList stringColumn(const QString& sql);
    QString currentSchemaSql() const;
    QString withSettings(const QString& sql);
    void settingsDone(bool ok);
    DbError run(const QString& sql, int expected, std::vector<ResultSetPtr>* results, qint64* rowsAffected);
    DbError readResult(void* stmt, int columns, ResultSetPtr& result, const QString& sql);

    std::unique_ptr<Handles> m_h;
    QString m_inputText;      // as given, without "ODBC;"
    QString m_connectText;    // "ODBC;" + the driver's completed string
    QString m_dbmsName;
    Dialect m_dialect = Dialect::SqlServer;
    bool m_inTransaction = false;
    bool m_txStarted = false;   // the server's transaction runs (autocommit off)
    bool m_broken = false;
    bool m_open = false;      // between a successful open() and close()
    // Session settings (name, value) a PostgreSQL connection gets with its next statement;
    // the statement timeout among them, so psqlODBC sends no SET of its own.
    QList<std::pair<QString, QString>> m_settings;
    enum class Settings { Pending, Sending, InTransaction, Sent } m_settingsState = Settings::Pending;
};

} // namespace hf
