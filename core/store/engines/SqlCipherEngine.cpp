// SPDX-License-Identifier: GPL-3.0-or-later
#include "SqlCipherEngine.h"
#include "CheckedFiles.h"
#include "DateText.h"
#include "SqlFunctions.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QtEndian>
#include <QRegularExpression>
#include <atomic>
#include <cstdio>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hf {
namespace {

const QString kSource = QStringLiteral("SQLCipher");
constexpr int kLockWaitMs = 1000;
// Marks a file as one of ours in the header ("HFlx"); also forces the first page to disk,
// so a newly created database is never a zero-length file.
constexpr int kApplicationId = 0x48466C78;

std::atomic<int> g_keyDerivations{0};

QString Literal(QString text) { return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }
QString Identifier(QString text) { return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// How a column's text is read: declared date columns as dates; expressions without a
// declared type (Max(Angemeldet)) as dates when the text has exactly the stored form.
enum class ColumnKind { Plain, Date, Undeclared };

ColumnKind KindOf(sqlite3_stmt* stmt, int i) {
    const char* decl = sqlite3_column_decltype(stmt, i);
    if (!decl) return ColumnKind::Undeclared;
    const QByteArray t = QByteArray(decl).toUpper();
    return t.contains("DATE") || t.contains("TIME") ? ColumnKind::Date : ColumnKind::Plain;
}

QVariant ColumnValue(sqlite3_stmt* stmt, int i, ColumnKind kind) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        if (kind == ColumnKind::Date) return FromDayNumber(double(sqlite3_column_int64(stmt, i)));
        return qlonglong(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        if (kind == ColumnKind::Date) return FromDayNumber(sqlite3_column_double(stmt, i));
        return sqlite3_column_double(stmt, i);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        const int n = sqlite3_column_bytes(stmt, i);
        if (kind != ColumnKind::Plain) {
            int y, m, d, ms;
            if ((kind == ColumnKind::Date || (n == 19 && p[10] == ' ')) && ParseStoredFields(p, n, &y, &m, &d, &ms))
                return QDateTime(QDate(y, m, d), QTime::fromMSecsSinceStartOfDay(ms));
        }
        QString text = QString::fromUtf8(p, n);
        if (kind == ColumnKind::Date) {
            if (auto d = ParseIsoDateTime(text)) return *d;
        }
        return text;
    }
    }
}

QVariant ColumnValue(sqlite3_stmt* stmt, int i) { return ColumnValue(stmt, i, KindOf(stmt, i)); }

} // namespace

SqlCipherEngine::~SqlCipherEngine() { close(); }

int SqlCipherEngine::keyDerivations() { return g_keyDerivations.load(); }

namespace {
// PBKDF2 with HMAC-SHA1, as the library derives a key from a password.
QByteArray Pbkdf2Sha1(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    QByteArray out;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha1, password);
    for (quint32 block = 1; out.size() < length; ++block) {
        char index[4];
        qToBigEndian(block, index);
        mac.reset();
        mac.addData(salt);
        mac.addData(index, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        out += t;
    }
    return out.left(length);
}
constexpr int kSaltBytes = 16;         // at the start of an enciphered file
constexpr int kKdfIterations = 64000;  // the library's default for a password
constexpr int kKeyBytes = 32;
} // namespace

bool SqlCipherEngine::IsRawKey(const QString& key) {
    return key.size() == 2 * kKeyBytes + 3 && key.startsWith(QLatin1String("x'")) && key.endsWith(QLatin1Char('\''));
}

QString SqlCipherEngine::RawKey(const QString& path, const QString& password) {
    QFile file(path);
    if (password.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray salt = file.read(kSaltBytes);
    if (salt.size() != kSaltBytes)
        return {};
    ++g_keyDerivations;
    return QStringLiteral("x'") + QString::fromLatin1(Pbkdf2Sha1(password.toUtf8(), salt, kKdfIterations, kKeyBytes).toHex())
           + QLatin1Char('\'');
}

DbError SqlCipherEngine::error(int rc, const QString& context) const {
    DbError e;
    e.number = (rc & 0xff) == SQLITE_CORRUPT ? DbErr::Damaged : DbErr::Failed;
    e.source = kSource;
    const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    e.description = context.isEmpty() ? message : message + QStringLiteral(" (") + context + QLatin1Char(')');
    if (e.number == DbErr::Damaged)
        e.description = QStringLiteral("The database file is damaged: ") + e.description;
    return e;
}

DbError SqlCipherEngine::runScalar(const QString& sql, QVariant* value) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &raw, nullptr);
    Stmt stmt(raw);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_ROW) {
            if (value) *value = ColumnValue(stmt.get(), 0);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    if (rc == SQLITE_OK) return {};
    DbError e = error(rc, {});
    if ((rc & 0xff) == SQLITE_NOTADB) e.number = DbErr::InvalidPassword;
    if ((rc & 0xff) == SQLITE_BUSY) e.number = DbErr::ExclusiveByOther;
    return e;
}

DbError SqlCipherEngine::connect(const QString& path, const QString& password, int flags) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    m_db = db;
    DbError e;
    if (rc != SQLITE_OK) e = error(rc, path);
    if (!e && !password.isEmpty()) {
        const QByteArray key = password.toUtf8();
        if (!IsRawKey(password))
            ++g_keyDerivations;
        rc = sqlite3_key(m_db, key.constData(), key.size());
        if (rc != SQLITE_OK) e = error(rc, QStringLiteral("key"));
    }
    if (!e) {
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
        // A wrong key is only noticed at the first read of the file.
        e = runScalar(QStringLiteral("SELECT count(*) FROM sqlite_master"), nullptr);
        if (e.number == DbErr::InvalidPassword)
            e.description = QStringLiteral("Not a valid password, or not a database file: ") + path;
        else if (e.number == DbErr::ExclusiveByOther)
            e.description = QStringLiteral("The database is locked by another process: ") + path;
    }
    // Pages are decrypted on every read; keep more of them (8 MB) than the default.
    if (!e) sqlite3_exec(m_db, "PRAGMA cache_size = -8192", nullptr, nullptr, nullptr);
    if (!e && RegisterSqlFunctions(m_db) != SQLITE_OK) e = error(SQLITE_ERROR, QStringLiteral("functions"));
    if (e) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return e;
    }
    m_path = path;
    m_password = password;
    return {};
}

DbError SqlCipherEngine::open(const QString& location, const QString& password, bool exclusive) {
    close();
    if (!QFileInfo(location).isFile())
        return {DbErr::FileNotFound, QStringLiteral("Could not find the database file ") + location, kSource};
    const auto lock = m_lock.acquire(location, exclusive ? FileLock::Mode::Exclusive : FileLock::Mode::Shared, kLockWaitMs);
    if (lock == FileLock::Result::HeldExclusively)
        return {DbErr::ExclusiveByOther, QStringLiteral("The database is opened exclusively by another user: ") + location, kSource};
    if (lock == FileLock::Result::HeldShared)
        return {DbErr::ExclusiveByOther, QStringLiteral("The database cannot be opened exclusively; other users have it open: ") + location, kSource};
    // Unavailable: no lock file can be made (read-only folder); go on without the claim.
    // CREATE only because ATTACH inherits these flags (the password change attaches a
    // new file); the file itself was checked to exist above.
    // Try the file without a key first: that costs no key derivation, so a password
    // offered for a plain file is turned down at once, and only encrypted files pay for
    // deriving the key.
    DbError e = connect(location, QString(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!e && !password.isEmpty()) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        e = {DbErr::InvalidPassword, QStringLiteral("Not a valid password: the database has none: ") + location, kSource};
    } else if (e.number == DbErr::InvalidPassword && !password.isEmpty()) {
        e = connect(location, password, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    }
    if (!e) e = recognise(location);
    if (e) {
        m_lock.releaseAndForget();   // a lock file this opening made goes with it
        close();
    }
    return e;
}

DbError SqlCipherEngine::openReadOnly(const QString& path) {
    close();
    if (!QFileInfo(path).isFile())
        return {DbErr::FileNotFound, QStringLiteral("Could not find the database file ") + path, kSource};
    DbError e = connect(path, QString(), SQLITE_OPEN_READONLY);
    if (!e) e = checkPages(false);
    if (e) close();
    return e;
}

// Before anything is written: a file another program made is refused untouched, and a
// damaged one is reported as damaged rather than read as empty tables.
DbError SqlCipherEngine::recognise(const QString& location) {
    QVariant id;
    if (DbError e = runScalar(QStringLiteral("PRAGMA application_id"), &id)) return e;
    if (id.toLongLong() != kApplicationId) {
        ResultSetPtr tables;
        if (DbError e = query(QStringLiteral("SELECT lower(name) AS name FROM sqlite_master WHERE type = 'table'"), tables))
            return e;
        QStringList names;
        for (; !tables->isEOF(); tables->MoveNext()) names << tables->Fields(0).toString();
        // Files of earlier versions carry no mark but our tables; an empty file is new.
        const bool ours = id.toLongLong() == 0
                          && (names.isEmpty() || (names.contains(QLatin1String("status")) && names.contains(QLatin1String("global"))));
        if (!ours)
            return {DbErr::Foreign,
                    QStringLiteral("The file is a database of another program and is left as it is: ") + location, kSource};
    }
    // Reading every page is most of an opening's time; a file in the state in which its
    // pages were last found sound needs no second look.
    const QString stamp = checkedfiles::Stamp(location);
    if (!checkedfiles::KnownSound(location, stamp)) {
        if (DbError e = checkPages(false)) return e;
        if (checkedfiles::Stamp(location) == stamp)
            checkedfiles::RememberSound(location, stamp);
    }
    if (id.toLongLong() != kApplicationId)
        execute(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
    return {};
}

DbError SqlCipherEngine::checkIntegrity() {
    const QString stamp = checkedfiles::Stamp(m_path);
    DbError e = checkPages(true);
    if (!e && checkedfiles::Stamp(m_path) == stamp)
        checkedfiles::RememberSound(m_path, stamp);
    return e;
}

DbError SqlCipherEngine::checkPages(bool full) {
    ResultSetPtr rs;
    DbError e = query(full ? QStringLiteral("PRAGMA integrity_check(100)") : QStringLiteral("PRAGMA quick_check(20)"), rs);
    QStringList problems;
    if (!e)
        for (; !rs->isEOF(); rs->MoveNext()) problems << rs->Fields(0).toString();
    if (e && e.number != DbErr::Damaged) return e;
    if (!e && problems == QStringList{QStringLiteral("ok")}) return {};
    const QString what = e ? e.description : problems.join(QLatin1Char('\n'));
    return {DbErr::Damaged, QStringLiteral("The database file is damaged: ") + m_path + QLatin1Char('\n') + what, kSource};
}

DbError SqlCipherEngine::create(const QString& path, const QString& password) {
    close();
    const QFileInfo info(path);
    if (info.exists() && info.size() > 0)
        return {DbErr::DatabaseExists, QStringLiteral("The database already exists: ") + path, kSource};
    // The file is made here, private to its owner, before SQLite opens it (SQLite would make
    // it readable by everyone); its journals take its mode. One made a moment ago by another
    // program stays as it is.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd >= 0)
        ::close(fd);
    m_lock.acquire(path, FileLock::Mode::Shared, kLockWaitMs);
    DbError e = connect(path, password, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!e) e = execute(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
    if (e) {
        close();
        return e;
    }
    return {};
}

void SqlCipherEngine::close() {
    if (m_db) {
        if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
    m_db = nullptr;
    m_lock.release();
}

DbError SqlCipherEngine::execute(const QString& sql, qint64* rowsAffected) {
    if (!m_db) return {DbErr::NotOpen, QStringLiteral("No database is open"), kSource};
    const QByteArray text = sql.toUtf8();
    const char* tail = text.constData();
    // Rows the statements changed themselves: the audit trail's triggers write rows of
    // their own, which sqlite3_changes leaves out and the total counts.
    qint64 changed = 0;
    while (tail && *tail) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(m_db, tail, -1, &raw, &tail);
        Stmt stmt(raw);
        if (rc != SQLITE_OK) return error(rc, sql);
        if (!stmt) continue;  // whitespace or a comment
        const int before = sqlite3_total_changes(m_db);
        do rc = sqlite3_step(stmt.get());
        while (rc == SQLITE_ROW);
        if (rc != SQLITE_DONE) return error(rc, sql);
        // sqlite3_changes keeps the last DML's count across other statements.
        if (sqlite3_total_changes(m_db) != before) changed += sqlite3_changes(m_db);
    }
    if (rowsAffected) *rowsAffected = changed;
    return {};
}

DbError SqlCipherEngine::query(const QString& sql, ResultSetPtr& result) {
    result.reset();
    if (!m_db) return {DbErr::NotOpen, QStringLiteral("No database is open"), kSource};
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &raw, nullptr);
    Stmt stmt(raw);
    if (rc != SQLITE_OK) return error(rc, sql);
    if (!stmt) return {DbErr::Failed, QStringLiteral("Empty statement"), kSource};
    const int n = sqlite3_column_count(stmt.get());
    QStringList columns;
    std::vector<ColumnKind> kinds;
    for (int i = 0; i < n; ++i) {
        columns << QString::fromUtf8(sqlite3_column_name(stmt.get(), i));
        kinds.push_back(KindOf(stmt.get(), i));
    }
    QList<QVariantList> rows;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) row << ColumnValue(stmt.get(), i, kinds[size_t(i)]);
        rows << std::move(row);
    }
    if (rc != SQLITE_DONE) return error(rc, sql);
    result = std::make_unique<ResultSet>(std::move(columns), std::move(rows));
    return {};
}

DbError SqlCipherEngine::begin() {
    // IMMEDIATE takes the write lock at once (waiting up to the busy timeout), so two
    // writers queue instead of one failing in a read-to-write upgrade deadlock.
    return execute(QStringLiteral("BEGIN IMMEDIATE"));
}

DbError SqlCipherEngine::commit() { return execute(QStringLiteral("COMMIT")); }

DbError SqlCipherEngine::rollback() {
    if (m_db && sqlite3_get_autocommit(m_db)) return {};  // already undone (SQLite rolls back on some errors)
    return execute(QStringLiteral("ROLLBACK"));
}

DbError SqlCipherEngine::exportTo(const QString& target, const QString& newPassword) {
    QFile::remove(target);
    if (!newPassword.isEmpty()) ++g_keyDerivations;
    // The copy replaces the database file: it takes that file's mode, not SQLite's default.
    struct stat st {};
    const mode_t mode = ::stat(QFile::encodeName(m_path).constData(), &st) == 0 ? (st.st_mode & 07777) : (S_IRUSR | S_IWUSR);
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return {DbErr::Failed, QStringLiteral("Could not create ") + target, kSource};
    ::fchmod(fd, mode);   // past the umask
    ::close(fd);
    DbError e = execute(QStringLiteral("ATTACH DATABASE %1 AS hf_rekey KEY %2").arg(Literal(target), Literal(newPassword)));
    if (e) return e;
    QVariant userVersion;
    e = runScalar(QStringLiteral("SELECT sqlcipher_export('hf_rekey')"), nullptr);
    if (!e) e = runScalar(QStringLiteral("PRAGMA main.user_version"), &userVersion);
    if (!e)
        e = execute(QStringLiteral("PRAGMA hf_rekey.user_version = %1; PRAGMA hf_rekey.application_id = %2")
                        .arg(userVersion.toLongLong()).arg(kApplicationId));
    const DbError detach = execute(QStringLiteral("DETACH DATABASE hf_rekey"));
    if (!e) e = detach;
    if (e) QFile::remove(target);
    return e;
}

DbError SqlCipherEngine::changePassword(const QString& oldPassword, const QString& newPassword) {
    if (!m_db) return {DbErr::NotOpen, QStringLiteral("No database is open"), kSource};
    // Opened with the raw key: the old password must derive it.
    const bool rawOpened = IsRawKey(m_password) && !IsRawKey(oldPassword);
    if (oldPassword != m_password && !(rawOpened && RawKey(m_path, oldPassword) == m_password))
        return {DbErr::InvalidPassword, QStringLiteral("Not a valid password"), kSource};
    if (newPassword == m_password || newPassword == oldPassword) return {};
    if (!sqlite3_get_autocommit(m_db))
        return {DbErr::Failed, QStringLiteral("The password cannot be changed inside a transaction"), kSource};
    const bool upgraded = !isExclusive();
    if (upgraded && m_lock.upgrade() != FileLock::Result::Ok)
        return {DbErr::SharedOpen, QStringLiteral("The password cannot be changed while other users have the database open"), kSource};

    DbError e;
    const QString path = m_path;
    if (!m_password.isEmpty() && !newPassword.isEmpty()) {
        const QByteArray key = newPassword.toUtf8();
        ++g_keyDerivations;
        const int rc = sqlite3_rekey(m_db, key.constData(), key.size());
        if (rc != SQLITE_OK) e = error(rc, QStringLiteral("rekey"));
    } else {
        // Plain <-> encrypted cannot be rekeyed in place: copy into a new file and swap it in.
        const QString temp = path + QStringLiteral(".rekey-%1").arg(::getpid());
        e = exportTo(temp, newPassword);
        if (!e) {
            sqlite3_close_v2(m_db);
            m_db = nullptr;
            if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
                QFile::remove(temp);
                e = {DbErr::Failed, QStringLiteral("Could not replace the database file ") + path, kSource};
                if (DbError again = connect(path, m_password, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) e.description += QStringLiteral("; ") + again.description;
            } else if (DbError again = connect(path, newPassword, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) {
                e = again;
            }
        }
    }
    if (!e) {
        // Verify with a fresh connection: a rekey can report success and change nothing.
        SqlCipherEngine probe;
        if (probe.connect(path, newPassword, SQLITE_OPEN_READWRITE))
            e = {DbErr::Failed, QStringLiteral("The new password did not take effect"), kSource};
        probe.close();
    }
    if (!e) m_password = newPassword;
    if (upgraded) m_lock.downgrade();
    return e;
}

QStringList SqlCipherEngine::tableNames() {
    ResultSetPtr rs;
    QStringList names;
    if (query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"), rs))
        return names;
    for (; !rs->isEOF(); rs->MoveNext()) names << rs->Fields(0).toString();
    return names;
}

QStringList SqlCipherEngine::columnNames(const QString& table) {
    ResultSetPtr rs;
    QStringList names;
    if (query(QStringLiteral("PRAGMA table_info(%1)").arg(Identifier(table)), rs)) return names;
    for (; !rs->isEOF(); rs->MoveNext()) names << rs->Fields(QStringLiteral("name")).toString();
    return names;
}

bool SqlCipherEngine::viewExists(const QString& name) {
    QVariant n;
    if (!m_db) return false;
    if (runScalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view' AND name = %1 COLLATE NOCASE").arg(Literal(name)), &n))
        return false;
    return n.toLongLong() > 0;
}

QString SqlCipherEngine::viewDefinition(const QString& name) {
    QVariant sql;
    if (!m_db) return {};
    if (runScalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = %1 COLLATE NOCASE").arg(Literal(name)), &sql))
        return {};
    // The stored text is the whole CREATE statement; hand back the query after AS.
    static const QRegularExpression head(QStringLiteral(
        R"(^\s*CREATE\s+(?:TEMP(?:ORARY)?\s+)?VIEW\s+(?:IF\s+NOT\s+EXISTS\s+)?(?:"[^"]*"|\[[^\]]*\]|`[^`]*`|[^\s(]+)\s*(?:\([^)]*\)\s*)?AS\s+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = sql.toString();
    const auto m = head.match(text);
    return m.hasMatch() ? text.mid(m.capturedLength()) : text;
}

std::unique_ptr<Engine> MakeFileEngine() { return std::make_unique<SqlCipherEngine>(); }

} // namespace hf
