// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "Engine.h"
#include "FileLock.h"

struct sqlite3;

namespace hf {

// The embedded database file: SQLite through SQLCipher. The key is the database
// password; an empty password leaves a plain SQLite file.
class SqlCipherEngine final : public Engine {
public:
    SqlCipherEngine() = default;
    ~SqlCipherEngine() override;

    DbError open(const QString& location, const QString& password, bool exclusive) override;
    DbError create(const QString& path, const QString& password) override;
    // A plain file only read, never written: no lock file, no mark, no schema update, so a
    // file handed in for an import stays byte for byte as it was.
    DbError openReadOnly(const QString& path);
    void close() override;
    bool isOpen() const override { return m_db != nullptr; }

    DbError execute(const QString& sql, qint64* rowsAffected = nullptr) override;
    DbError query(const QString& sql, ResultSetPtr& result) override;

    DbError begin() override;
    DbError commit() override;
    DbError rollback() override;

    DbError changePassword(const QString& oldPassword, const QString& newPassword) override;

    QStringList tableNames() override;
    QStringList columnNames(const QString& table) override;
    bool viewExists(const QString& name) override;
    QString viewDefinition(const QString& name) override;

    Dialect dialect() const override { return Dialect::File; }
    QString connectText() const override { return m_path; }

    bool hasPassword() const override { return m_db && !m_password.isEmpty(); }
    DbError checkIntegrity() override;
    bool isExclusive() const { return m_lock.mode() == FileLock::Mode::Exclusive; }
    static constexpr int kBusyTimeoutMs = 30000;
    // Keys this process has handed to the library: each costs a key derivation at the first
    // read, the largest part of opening an enciphered file. For tests and measurements.
    static int keyDerivations();
    // The library's raw form ("x'<hex>'") of the key the password derives for the file at
    // path, under this library's default key parameters; it opens the file without a key
    // derivation, and a wrong one is turned down at no cost. Empty when the file's salt
    // cannot be read. Costs one derivation in this program.
    static QString RawKey(const QString& path, const QString& password);
    static bool IsRawKey(const QString& key);

private:
    DbError connect(const QString& path, const QString& password, int flags);
    DbError error(int rc, const QString& context) const;
    DbError exportTo(const QString& target, const QString& newPassword);
    DbError runScalar(const QString& sql, QVariant* value);
    DbError recognise(const QString& location);
    // quick_check at an opening of a file changed since it was last found sound (no index
    // cross-checks), integrity_check on demand.
    DbError checkPages(bool full);

    sqlite3* m_db = nullptr;
    QString m_path;
    QString m_password;
    FileLock m_lock;
};

} // namespace hf
