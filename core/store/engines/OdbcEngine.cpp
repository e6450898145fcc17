// SPDX-License-Identifier: GPL-3.0-or-later
#include "OdbcEngine.h"

#include "DateText.h"
#include "OdbcClient_p.h"
#include <QDateTime>
#include <QRegularExpression>
#include <vector>

namespace hf {
namespace {

const QString kSource = QStringLiteral("ODBC");

template <SQLSMALLINT Type>
struct Handle {
    SQLHANDLE h = SQL_NULL_HANDLE;
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }
    void reset() {
        if (h != SQL_NULL_HANDLE) SQLFreeHandle(Type, h);
        h = SQL_NULL_HANDLE;
    }
    SQLRETURN alloc(SQLHANDLE parent) { return SQLAllocHandle(Type, parent, &h); }
};
using Statement = Handle<SQL_HANDLE_STMT>;

bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

std::vector<SQLWCHAR> Wide(const QString& text) {
    std::vector<SQLWCHAR> w(text.size() + 1, 0);
    for (qsizetype i = 0; i < text.size(); ++i) w[i] = SQLWCHAR(text.at(i).unicode());
    return w;
}

QString FromWide(const SQLWCHAR* w, qsizetype chars) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(w), chars);
}

// The first diagnostic record decides the number; all messages go into the description.
DbError Diagnose(SQLSMALLINT type, SQLHANDLE handle, const QString& context) {
    DbError e{DbErr::Failed, {}, kSource};
    QString firstState;
    for (SQLSMALLINT rec = 1; rec <= 5; ++rec) {
        SQLWCHAR state[6] = {};
        SQLWCHAR message[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(type, handle, rec, state, &native, message, 1024, &length);
        if (!Ok(rc)) break;
        const QString s = FromWide(state, 5);
        if (firstState.isEmpty()) firstState = s;
        if (!e.description.isEmpty()) e.description += QLatin1Char(' ');
        e.description += FromWide(message, qMin<qsizetype>(length, 1023)).trimmed();
    }
    if (e.description.isEmpty()) e.description = QStringLiteral("The ODBC call failed");
    if (!context.isEmpty()) e.description += QStringLiteral(" (") + context + QLatin1Char(')');
    e.source = kSource + QStringLiteral(" SQLSTATE ") + firstState;
    const QString lower = e.description.toLower();
    if (firstState.startsWith(QLatin1String("28")) || lower.contains(QLatin1String("password authentication failed")) ||
        lower.contains(QLatin1String("login failed")))
        e.number = DbErr::InvalidPassword;
    else if (firstState.startsWith(QLatin1String("08")) || firstState.startsWith(QLatin1String("57P0")) ||
             firstState == QLatin1String("40001") ||
             firstState == QLatin1String("40P01") || firstState == QLatin1String("HYT00") ||
             firstState == QLatin1String("HYT01"))
        e.number = DbErr::CallFailed;
    return e;
}

// Link failures, and PostgreSQL's server-side ends of a session (shutdown, terminated backend).
bool IsConnectionState(const DbError& e) {
    return e.source.contains(QLatin1String("SQLSTATE 08")) || e.source.contains(QLatin1String("SQLSTATE 57P0")) ||
           e.source.contains(QLatin1String("SQLSTATE HYT01"));
}

QString Literal(QString text) { return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

QString ReadText(SQLHSTMT stmt, SQLUSMALLINT col, bool* isNull) {
    QString text;
    SQLWCHAR buffer[4096];
    *isNull = false;
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN rc = SQLGetData(stmt, col, SQL_C_WCHAR, buffer, sizeof(buffer), &ind);
        if (rc == SQL_NO_DATA) break;
        if (!Ok(rc)) break;
        if (ind == SQL_NULL_DATA) { *isNull = true; return {}; }
        const qsizetype room = qsizetype(sizeof(buffer) / sizeof(SQLWCHAR)) - 1;
        const bool truncated = ind == SQL_NO_TOTAL || ind / qsizetype(sizeof(SQLWCHAR)) > room;
        text += FromWide(buffer, truncated ? room : ind / qsizetype(sizeof(SQLWCHAR)));
        if (!truncated) break;
    }
    return text;
}

// A date, time or timestamp as the server writes it in ISO style: "YYYY-MM-DD",
// "HH:MM:SS[.f]" (a time on day 0, as pauses are stored) or "YYYY-MM-DD HH:MM:SS[.f]".
// Anything else comes back as the text.
QVariant ReadDateTimeText(SQLHSTMT stmt, SQLUSMALLINT col) {
    char buffer[64] = {};
    SQLLEN ind = 0;
    if (!Ok(SQLGetData(stmt, col, SQL_C_CHAR, buffer, sizeof(buffer), &ind)) || ind == SQL_NULL_DATA) return {};
    const int n = int(qBound<SQLLEN>(0, ind, SQLLEN(sizeof(buffer)) - 1));
    int y, m, d, ms;
    if (ParseStoredFields(buffer, n, &y, &m, &d, &ms)) return QDateTime(QDate(y, m, d), QTime::fromMSecsSinceStartOfDay(ms));
    const QString text = QString::fromLatin1(buffer, n);
    if (n >= 8 && buffer[2] == ':') {
        const QTime t = QTime::fromString(text.left(12).leftJustified(12, QLatin1Char('0')).replace(8, 1, QLatin1Char('.')),
                                          QStringLiteral("HH:mm:ss.zzz"));
        if (t.isValid()) return QDateTime(QDate(1899, 12, 30), t);
    }
    if (auto value = ParseIsoDateTime(text)) return *value;
    return text;
}

QVariant ReadValue(SQLHSTMT stmt, SQLUSMALLINT col, SQLSMALLINT sqlType) {
    SQLLEN ind = 0;
    switch (sqlType) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT: {
        SQLBIGINT v = 0;
        if (!Ok(SQLGetData(stmt, col, SQL_C_SBIGINT, &v, 0, &ind)) || ind == SQL_NULL_DATA) return {};
        return qlonglong(v);
    }
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: {
        double v = 0;
        if (!Ok(SQLGetData(stmt, col, SQL_C_DOUBLE, &v, 0, &ind)) || ind == SQL_NULL_DATA) return {};
        return v;
    }
    case SQL_DECIMAL:
    case SQL_NUMERIC: {
        bool isNull = false;
        const QString text = ReadText(stmt, col, &isNull).trimmed();
        if (isNull) return {};
        bool ok = false;
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
            const qlonglong n = text.toLongLong(&ok);
            if (ok) return n;
        }
        const double d = text.toDouble(&ok);
        return ok ? QVariant(d) : QVariant(text);
    }
    case SQL_DATETIME:   // also ODBC 2's SQL_DATE
    case SQL_INTERVAL:   // also ODBC 2's SQL_TIME
        return ReadDateTimeText(stmt, col);
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE: {
        SQL_TIMESTAMP_STRUCT ts{};
        if (!Ok(SQLGetData(stmt, col, SQL_C_TYPE_TIMESTAMP, &ts, sizeof(ts), &ind)) || ind == SQL_NULL_DATA) return {};
        return QDateTime(QDate(ts.year, ts.month, ts.day), QTime(ts.hour, ts.minute, ts.second, int(ts.fraction / 1000000)));
    }
    case SQL_TYPE_TIME: {
        // A time alone is a time on day 0, as pauses are stored.
        SQL_TIME_STRUCT t{};
        if (!Ok(SQLGetData(stmt, col, SQL_C_TYPE_TIME, &t, sizeof(t), &ind)) || ind == SQL_NULL_DATA) return {};
        return QDateTime(QDate(1899, 12, 30), QTime(t.hour, t.minute, t.second));
    }
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: {
        QByteArray data;
        char buffer[8192];
        for (;;) {
            const SQLRETURN rc = SQLGetData(stmt, col, SQL_C_BINARY, buffer, sizeof(buffer), &ind);
            if (!Ok(rc)) break;
            if (ind == SQL_NULL_DATA) return {};
            const bool truncated = ind == SQL_NO_TOTAL || ind > SQLLEN(sizeof(buffer));
            data.append(buffer, truncated ? qsizetype(sizeof(buffer)) : qsizetype(ind));
            if (!truncated) break;
        }
        return data;
    }
    default: {
        bool isNull = false;
        const QString text = ReadText(stmt, col, &isNull);
        return isNull ? QVariant() : QVariant(text);
    }
    }
}

} // namespace

struct OdbcEngine::Handles {
    Handle<SQL_HANDLE_ENV> env;
    Handle<SQL_HANDLE_DBC> dbc;
    bool connected = false;
    ~Handles() { disconnect(); }
    void disconnect() {
        if (connected) SQLDisconnect(dbc.h);
        connected = false;
        dbc.reset();
        env.reset();
    }
};

OdbcEngine::OdbcEngine() : m_h(std::make_unique<Handles>()) {}
OdbcEngine::~OdbcEngine() { close(); }

// Open from open() to close(), whether or not the link is up at this moment: a lost
// connection is a state of the server, not of the opening, and the next call tries again.
bool OdbcEngine::isOpen() const { return m_open; }

DbError OdbcEngine::connect() {
    m_h->disconnect();
    m_inTransaction = false;
    m_settingsState = Settings::Pending;
    if (!Ok(m_h->env.alloc(SQL_NULL_HANDLE)))
        return {DbErr::Failed, QStringLiteral("The ODBC driver manager is not available"), kSource};
    SQLSetEnvAttr(m_h->env.h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!Ok(m_h->dbc.alloc(m_h->env.h))) return Diagnose(SQL_HANDLE_ENV, m_h->env.h, {});
    SQLSetConnectAttr(m_h->dbc.h, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(kLoginTimeoutSeconds)), 0);

    std::vector<SQLWCHAR> in = Wide(m_inputText);
    std::vector<SQLWCHAR> out(4096, 0);
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnectW(m_h->dbc.h, nullptr, in.data(), SQL_NTS, out.data(), SQLSMALLINT(out.size()),
                                           &outLength, SQL_DRIVER_NOPROMPT);
    if (!Ok(rc)) {
        DbError e = Diagnose(SQL_HANDLE_DBC, m_h->dbc.h, {});
        m_h->disconnect();
        return e;
    }
    m_h->connected = true;
    m_broken = false;
    m_connectText = QStringLiteral("ODBC;") + FromWide(out.data(), qMin<qsizetype>(outLength, qsizetype(out.size()) - 1));

    SQLWCHAR name[256] = {};
    SQLSMALLINT nameLength = 0;
    if (Ok(SQLGetInfoW(m_h->dbc.h, SQL_DBMS_NAME, name, sizeof(name), &nameLength)))
        m_dbmsName = FromWide(name, qMin<qsizetype>(nameLength / qsizetype(sizeof(SQLWCHAR)), 255));
    m_dialect = m_dbmsName.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) ? Dialect::PostgreSQL : Dialect::SqlServer;
    return {};
}

DbError OdbcEngine::ensureConnected() {
    if (!m_open) return {DbErr::NotOpen, QStringLiteral("No database is open"), kSource};
    if ((m_broken || !m_h->connected) && !m_inTransaction) {
        DbError e = connect();
        if (e) {
            // Still unreachable: stays broken, so the next call tries again. Not 3146: an
            // immediate retry would only wait out another login timeout.
            m_broken = true;
            if (e.number != DbErr::InvalidPassword) e.number = DbErr::Failed;
        }
        return e;
    }
    return {};
}

DbError OdbcEngine::open(const QString& location, const QString& /*password*/, bool /*exclusive*/) {
    close();
    m_broken = false;
    m_inputText = location;
    if (m_inputText.startsWith(QLatin1String("ODBC;"), Qt::CaseInsensitive)) m_inputText = m_inputText.mid(5);
    const DbError e = connect();
    m_open = !e;
    return e;
}

DbError OdbcEngine::create(const QString&, const QString&) {
    return {DbErr::Failed, QStringLiteral("A server database cannot be created as a file"), kSource};
}

void OdbcEngine::close() {
    if (m_h->connected && m_inTransaction) SQLEndTran(SQL_HANDLE_DBC, m_h->dbc.h, SQL_ROLLBACK);
    m_h->disconnect();
    m_inTransaction = false;
    m_broken = false;
    m_open = false;
}

// A lost connection is re-established at the next call outside a transaction (not here:
// the failed statement's handle still hangs on the old connection), so the caller's retry
// of the 3146 runs on a live one. Inside a transaction nothing can be retried.
DbError OdbcEngine::afterFailure(DbError e) {
    if (IsConnectionState(e)) m_broken = true;
    if (m_inTransaction && e.number == DbErr::CallFailed) e.number = DbErr::Failed;
    return e;
}

DbError OdbcEngine::execute(const QString& sql, qint64* rowsAffected) { return run(sql, 1, nullptr, rowsAffected); }

DbError OdbcEngine::query(const QString& sql, ResultSetPtr& result) {
    result.reset();
    std::vector<ResultSetPtr> results;
    const DbError e = run(sql, 1, &results, nullptr);
    if (!e) result = std::move(results.front());
    return e;
}

DbError OdbcEngine::queryBatch(const QStringList& sqls, std::vector<ResultSetPtr>& results) {
    results.clear();
    if (sqls.isEmpty()) return {};
    if (m_dialect != Dialect::PostgreSQL) return Engine::queryBatch(sqls, results);
    return run(sqls.join(QStringLiteral(";\n")), int(sqls.size()), &results, nullptr);
}

void OdbcEngine::setSessionSetting(const QString& name, const QString& value) {
    m_settingsState = Settings::Pending;
    for (auto& s : m_settings)
        if (s.first == name) {
            s.second = value;
            return;
        }
    m_settings.append({name, value});
}

// A new session's settings go ahead of its first statement, in the same message. PostgreSQL
// runs such a message in one implicit transaction (or in the caller's): they count once it
// has succeeded, or once that transaction is committed.
QString OdbcEngine::withSettings(const QString& sql) {
    if (m_dialect != Dialect::PostgreSQL || m_settingsState == Settings::Sent || m_settingsState == Settings::InTransaction)
        return sql;
    QString head = QStringLiteral("SET statement_timeout = %1;").arg(kQueryTimeoutSeconds * 1000);
    for (const auto& [name, value] : m_settings) head += QStringLiteral("SET %1 = %2;").arg(name, Literal(value));
    m_settingsState = Settings::Sending;
    return head + sql;
}

void OdbcEngine::settingsDone(bool ok) {
    if (m_settingsState == Settings::Sending)
        m_settingsState = !ok ? Settings::Pending : m_inTransaction && m_txStarted ? Settings::InTransaction : Settings::Sent;
}

// Runs one message of statements. With results, it keeps the first `expected` results that
// have columns (the settings sent ahead have none); a statement without any gives an empty
// set, as a single command read as a query always did.
DbError OdbcEngine::run(const QString& sql, int expected, std::vector<ResultSetPtr>* results, qint64* rowsAffected) {
    if (DbError e = ensureConnected()) return e;
    if (!results)
        if (DbError e = startDeferred()) return e;
    Statement stmt;
    if (!Ok(stmt.alloc(m_h->dbc.h))) return afterFailure(Diagnose(SQL_HANDLE_DBC, m_h->dbc.h, sql));
    // psqlODBC turns a statement's timeout into a SET statement_timeout of its own, a round
    // trip: PostgreSQL gets the timeout among the session settings instead.
    if (m_dialect != Dialect::PostgreSQL)
        SQLSetStmtAttr(stmt.h, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(kQueryTimeoutSeconds)), 0);
    // Settings go ahead of a read; a command may be one that no transaction can hold
    // (CREATE DATABASE), which the implicit one of a longer message would make fail.
    if (!results && m_dialect == Dialect::PostgreSQL && m_settingsState == Settings::Pending) {
        const QString settings = withSettings(QString());
        Statement set;
        if (!Ok(set.alloc(m_h->dbc.h))) return afterFailure(Diagnose(SQL_HANDLE_DBC, m_h->dbc.h, sql));
        std::vector<SQLWCHAR> setText = Wide(settings.chopped(1));
        const SQLRETURN setRc = SQLExecDirectW(set.h, setText.data(), SQL_NTS);
        settingsDone(Ok(setRc) || setRc == SQL_NO_DATA);
        if (!Ok(setRc) && setRc != SQL_NO_DATA) return afterFailure(Diagnose(SQL_HANDLE_STMT, set.h, settings));
    }
    std::vector<SQLWCHAR> text = Wide(withSettings(sql));
    const auto failed = [&](DbError e) {
        settingsDone(false);
        if (results) results->clear();
        return afterFailure(std::move(e));
    };
    SQLRETURN rc = SQLExecDirectW(stmt.h, text.data(), SQL_NTS);
    // No data: a command that touched no row, or the settings ahead of the statement.
    if (!Ok(rc) && rc != SQL_NO_DATA) return failed(Diagnose(SQL_HANDLE_STMT, stmt.h, sql));
    qint64 total = 0;
    for (;;) {
        SQLSMALLINT n = 0;
        if (rc != SQL_NO_DATA) SQLNumResultCols(stmt.h, &n);
        if (results && n > 0 && int(results->size()) < expected) {
            ResultSetPtr rs;
            if (DbError e = readResult(stmt.h, n, rs, sql)) return failed(e);
            results->push_back(std::move(rs));
        } else if (!results) {
            SQLLEN count = 0;
            if (rc != SQL_NO_DATA && Ok(SQLRowCount(stmt.h, &count)) && count > 0) total += count;
        }
        rc = SQLMoreResults(stmt.h);
        if (rc == SQL_NO_DATA) break;
        if (!Ok(rc)) return failed(Diagnose(SQL_HANDLE_STMT, stmt.h, sql));
    }
    settingsDone(true);
    if (results)
        while (int(results->size()) < expected) results->push_back(std::make_unique<ResultSet>(QStringList(), QList<QVariantList>()));
    if (rowsAffected) *rowsAffected = total;
    return {};
}

DbError OdbcEngine::readResult(void* handle, int n, ResultSetPtr& result, const QString& sql) {
    const SQLHSTMT stmt = handle;
    QStringList columns;
    std::vector<SQLSMALLINT> types(size_t(qMax(n, 0)));
    for (SQLSMALLINT i = 1; i <= n; ++i) {
        // Name and verbose type from the descriptor. psqlODBC answers SQLDescribeCol, and
        // any question about a date or time column of a table beyond its verbose type, with
        // a catalog query per table and a statement_timeout switch before and after it:
        // round trips that were most of a balance's on a server. A date or time value is
        // therefore read as its ISO text, whose shape tells which of the three it is.
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameBytes = 0;
        SQLColAttributeW(stmt, SQLUSMALLINT(i), SQL_DESC_NAME, name, SQLSMALLINT(sizeof(name) - sizeof(SQLWCHAR)),
                         &nameBytes, nullptr);
        qsizetype nameLength = 0;
        while (nameLength < 255 && name[nameLength] != 0) ++nameLength;
        SQLLEN verbose = 0;
        SQLColAttributeW(stmt, SQLUSMALLINT(i), SQL_DESC_TYPE, nullptr, 0, nullptr, &verbose);
        const SQLSMALLINT type = SQLSMALLINT(verbose);
        columns << FromWide(name, nameLength);
        types[size_t(i - 1)] = type;
    }
    QList<QVariantList> rows;
    SQLRETURN rc;
    while (Ok(rc = SQLFetch(stmt))) {
        QVariantList row;
        row.reserve(n);
        for (SQLSMALLINT i = 1; i <= n; ++i) row << ReadValue(stmt, SQLUSMALLINT(i), types[size_t(i - 1)]);
        rows << std::move(row);
    }
    if (rc != SQL_NO_DATA) return Diagnose(SQL_HANDLE_STMT, stmt, sql);
    result = std::make_unique<ResultSet>(std::move(columns), std::move(rows));
    return {};
}

DbError OdbcEngine::begin() {
    if (DbError e = beginForWrites()) return e;
    return startDeferred();
}

DbError OdbcEngine::beginForWrites() {
    if (DbError e = ensureConnected()) return e;
    if (m_inTransaction) return {DbErr::Failed, QStringLiteral("A transaction is already running"), kSource};
    m_inTransaction = true;
    m_txStarted = false;
    return {};
}

DbError OdbcEngine::startDeferred() {
    if (!m_inTransaction || m_txStarted) return {};
    if (!Ok(SQLSetConnectAttr(m_h->dbc.h, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))) {
        m_inTransaction = false;
        return afterFailure(Diagnose(SQL_HANDLE_DBC, m_h->dbc.h, QStringLiteral("begin")));
    }
    m_txStarted = true;
    return {};
}

DbError OdbcEngine::endTransaction(bool commit) {
    if (!m_open) return {DbErr::NotOpen, QStringLiteral("No database is open"), kSource};
    if (!m_inTransaction) return commit ? DbError{DbErr::Failed, QStringLiteral("No transaction is running"), kSource} : DbError{};
    if (!m_txStarted && !m_broken && m_h->connected) {   // nothing was written: nothing to end
        m_inTransaction = false;
        return {};
    }
    DbError e;
    if (m_broken || !m_h->connected) {
        // The connection went down inside the transaction: the server has undone it.
        m_inTransaction = false;
        if (connect()) m_broken = true;
        if (!commit) return {};
        return {DbErr::Failed, QStringLiteral("The connection was lost; the transaction was not committed"), kSource};
    }
    if (!Ok(SQLEndTran(SQL_HANDLE_DBC, m_h->dbc.h, commit ? SQL_COMMIT : SQL_ROLLBACK)))
        e = Diagnose(SQL_HANDLE_DBC, m_h->dbc.h, commit ? QStringLiteral("commit") : QStringLiteral("rollback"));
    if (e && commit) {
        // A failed commit leaves nothing behind but an aborted transaction.
        SQLEndTran(SQL_HANDLE_DBC, m_h->dbc.h, SQL_ROLLBACK);
    }
    SQLSetConnectAttr(m_h->dbc.h, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    m_inTransaction = false;
    if (m_settingsState == Settings::InTransaction) m_settingsState = commit && !e ? Settings::Sent : Settings::Pending;
    if (e) {
        if (IsConnectionState(e)) m_broken = true;
        if (e.number == DbErr::CallFailed) e.number = DbErr::Failed;  // the transaction cannot be retried by statement
        if (m_broken && connect()) m_broken = true;
        // Rolling back a transaction on a lost connection: the server has already undone it.
        if (!commit && IsConnectionState(e)) return {};
    }
    return e;
}

DbError OdbcEngine::commit() { return endTransaction(true); }
DbError OdbcEngine::rollback() { return endTransaction(false); }

DbError OdbcEngine::changePassword(const QString&, const QString&) {
    return {DbErr::Failed, QStringLiteral("A server database has no database password"), kSource};
}

QString OdbcEngine::currentSchemaSql() const {
    return m_dialect == Dialect::PostgreSQL ? QStringLiteral("current_schema()") : QStringLiteral("SCHEMA_NAME()");
}

QStringList OdbcEngine::stringColumn(const QString& sql) {
    ResultSetPtr rs;
    QStringList values;
    if (query(sql, rs)) return values;
    for (; !rs->isEOF(); rs->MoveNext()) values << rs->Fields(0).toString().trimmed();
    return values;
}

QStringList OdbcEngine::tableNames() {
    return stringColumn(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = %1 "
                                       "AND table_type = 'BASE TABLE' ORDER BY table_name").arg(currentSchemaSql()));
}

QStringList OdbcEngine::columnNames(const QString& table) {
    return stringColumn(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = %1 "
                                       "AND lower(table_name) = lower(%2) ORDER BY ordinal_position")
                            .arg(currentSchemaSql(), Literal(table)));
}

bool OdbcEngine::viewExists(const QString& name) {
    return !stringColumn(QStringLiteral("SELECT table_name FROM information_schema.views WHERE table_schema = %1 "
                                        "AND lower(table_name) = lower(%2)")
                             .arg(currentSchemaSql(), Literal(name))).isEmpty();
}

QString OdbcEngine::viewDefinition(const QString& name) {
    const QStringList texts = stringColumn(QStringLiteral("SELECT view_definition FROM information_schema.views WHERE table_schema = %1 "
                                                          "AND lower(table_name) = lower(%2)")
                                               .arg(currentSchemaSql(), Literal(name)));
    if (texts.isEmpty()) return {};
    // SQL Server keeps the whole CREATE statement; PostgreSQL only the (reformatted) query.
    static const QRegularExpression head(QStringLiteral(
        R"(^\s*CREATE\s+VIEW\s+(?:"[^"]*"|\[[^\]]*\]|[^\s(]+)\s*(?:\([^)]*\)\s*)?AS\s+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString text = texts.first();
    const auto m = head.match(text);
    return m.hasMatch() ? text.mid(m.capturedLength()) : text;
}

std::unique_ptr<Engine> MakeOdbcEngine() { return std::make_unique<OdbcEngine>(); }

} // namespace hf
