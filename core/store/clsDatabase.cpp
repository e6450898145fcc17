// SPDX-License-Identifier: GPL-3.0-or-later
#include "clsDatabase_p.h"
#include "services/Trace.h"
#include "services/modConst.h"

#include <QCoreApplication>

namespace hf {
namespace {

// Extra tries after a call-level failure. The loops stop once attempt reaches this value, so one
// statement is sent at most four times.
constexpr int kRetries = 3;

} // namespace

// ---- construction ---------------------------------------------------------------------

clsDatabase::clsDatabase() : d(std::make_unique<Private>(*this)) {
    FuncTrace t("Class_Initialize");
    d->strings.Init(ProgramName(), QStringLiteral("clsDatabase"));
    d->strings.ImportStrings();
    d->opening.deriveCandidates();
}

// The cached summaries of this database are dropped before the connection closes, so no later
// opening sees them.
clsDatabase::~clsDatabase() {
    FuncTrace t("Class_Terminate");
    DropSummaryCache();
    CloseDatabase();
}

QString clsDatabase::msg(int n) const { return d->strings.getRegisteredString(n); }

// ---- connection -------------------------------------------------------------------------

QString clsDatabase::GetDatabasePath() const { return d->location; }
bool clsDatabase::isConnected() const { return d->connected(); }
int clsDatabase::GetDatabaseVersion() const { return d->kind; }
// Before any opening this still reports File. Only the text helpers tell "no database yet" apart,
// through activeDialect.
Dialect clsDatabase::dialect() const { return d->dialect.value_or(Dialect::File); }

void clsDatabase::RememberLocation(bool remember) { d->rememberLocation = remember; }

// Also sets kind, so activeDialect no longer treats the store as having no database: File gives 1,
// any other dialect 2.
void clsDatabase::ForceDialect(Dialect dialect) {
    d->dialect = dialect;
    d->kind = dialect == Dialect::File ? 1 : 2;
}

void clsDatabase::CloseDatabase() {
    FuncTrace t("CloseDatabase");
    if (!d->engine)
        return;
    // A transaction left open is rolled back, and its depth and doom are reset. Transaction
    // objects still alive then find depth zero, so their rollback does nothing.
    if (d->txDepth > 0) {
        LogFunc(2, QStringLiteral("CloseDatabase"), QStringLiteral("open transaction rolled back"));
        d->engine->rollback();
        d->txDepth = 0;
        d->txFailed = false;
    }
    if (d->engine->isOpen()) {
        d->engine->close();
        if constexpr (kTraceFull)
            LogSQL(QStringLiteral("DB ") + sqltext::MaskSecrets(d->location) + QStringLiteral(" closed"));
    }
}

// ---- statements ---------------------------------------------------------------------------

bool clsDatabase::ExecSQL(const QString& sql, int indent) {
    if (!isConnected())
        return false;
    // A write makes every result read ahead stale, so all of them are dropped before it runs.
    d->readAhead.clear();
    FuncTrace t("ExecSQL", QStringLiteral("sql->") + sql.left(50));
    DbError err;
    qint64 rows = 0;
    // Only a failure of the call itself is retried, with events processed between tries; an error
    // from the statement ends the loop at once. The observer sees every try.
    for (int attempt = 0;; ++attempt) {
        if (d->observer)
            d->observer(sql);
        err = d->engine->execute(sql, &rows);
        // Inside a transaction a retry would run outside what already failed.
        if (err.number != DbErr::CallFailed || attempt >= kRetries || d->txDepth > 0)
            break;
        QCoreApplication::processEvents();
    }
    // Success records the affected rows for RowsAffected; a failure leaves the previous count in
    // place.
    if (!err) {
        d->rowsAffected = rows;
        LogSQL(QString(indent, QLatin1Char(' ')) + QStringLiteral("Aff.: ") + QString::number(rows) + QStringLiteral(" Exc.: ") + sql);
        return true;
    }
    // A failure dooms an open transaction and replaces the last error text and source, which
    // LastErrorText and LastErrorState report.
    if (d->txDepth > 0)
        d->txFailed = true;
    d->lastError = err.description;
    d->lastErrorSource = err.source;
    LogFunc(1, QStringLiteral("ExecSQL"), ErrorText(err) + QStringLiteral("\nSQL: ") + sql);
    t.error(ErrorText(err));
    return false;
}

void clsDatabase::SetStatementObserver(std::function<void(const QString&)> observer) { d->observer = std::move(observer); }

qint64 clsDatabase::RowsAffected() const { return d->rowsAffected; }
QString clsDatabase::LastErrorText() const { return d->lastError; }
// Clears the source too, so LastErrorState stays empty until the next failure.
void clsDatabase::ForgetLastError() {
    d->lastError.clear();
    d->lastErrorSource.clear();
}
// Nothing is sent to the database; the failure is only recorded. Its source carries an SQLSTATE,
// so LastErrorState reports it the way it reports a server's refusal, and an open transaction is
// doomed.
void clsDatabase::RefuseWrite(const QString& why) {
    if (d->txDepth > 0)
        d->txFailed = true;
    d->lastError = why;
    d->lastErrorSource = QStringLiteral("SQLSTATE 42501");
    LogFunc(1, QStringLiteral("RefuseWrite"), why);
}
// Both answers hold only for the engine object and location recorded by SetClosedMonthsSeen. After
// a reopening, or at another location, both are false until it is called again.
bool clsDatabase::ClosedMonthsSeen() const {
    return d->engine && d->closedMonthsOn == d->engine.get() && d->closedMonthsAt == d->location && d->closedMonthsPresent;
}
bool clsDatabase::ClosedMonthsAbsent() const {
    return d->engine && d->closedMonthsOn == d->engine.get() && d->closedMonthsAt == d->location && !d->closedMonthsPresent;
}
void clsDatabase::SetClosedMonthsSeen(bool present) {
    d->closedMonthsOn = d->engine.get();
    d->closedMonthsAt = d->location;
    d->closedMonthsPresent = present;
}
// Takes the five characters after "SQLSTATE " (nine characters) in the error source; a source
// without that marker gives an empty string.
QString clsDatabase::LastErrorState() const {
    const qsizetype at = d->lastErrorSource.indexOf(QLatin1String("SQLSTATE "));
    return at < 0 ? QString() : d->lastErrorSource.mid(at + 9, 5);
}

QString clsDatabase::CheckDatabase() {
    if (!isConnected())
        return QStringLiteral("not connected");
    return d->engine->checkIntegrity().description;
}

void clsDatabase::ReadAlongNextRead(std::function<QStringList(const clsDatabase&)> reads) {
    d->readAlong = std::move(reads);
}

// All or nothing. Results older than a second are dropped first; then every text must be kept and
// appear only once in sqls before any is taken. Each result taken is removed, so it serves one
// read only, and is rewound to its first row.
bool clsDatabase::takeAhead(const QStringList& sqls, std::vector<ResultSetPtr>& out) {
    Private& d = *this->d;
    std::erase_if(d.readAhead, [](const auto& kept) { return kept.second.age.elapsed() >= 1000; });
    if (d.readAhead.empty())
        return false;
    for (const QString& sql : sqls)
        if (!d.readAhead.contains(sql) || sqls.count(sql) > 1)
            return false;
    for (const QString& sql : sqls) {
        auto node = d.readAhead.extract(sql);
        out.push_back(std::move(node.mapped().rs));
        out.back()->MoveFirst();
        LogSQL(QStringLiteral("Aff.: ") + QString::number(out.back()->RecordCount()) + QStringLiteral(" Ahead: ") + sql);
    }
    return true;
}

// The reads registered by ReadAlongNextRead go with these in one message; false (and they
// are dropped) when there are none or the message failed, and the caller sends its own.
bool clsDatabase::sendAlong(const QStringList& sqls, std::vector<ResultSetPtr>& out) {
    // The caller's reads and the registered reads go out in one batch. The caller's results come
    // first in out; the others are kept ahead, sharing one timer started when the batch returned.
    Private& d = *this->d;
    if (!d.readAlong)
        return false;
    // The registration is used up here whatever follows, so the reads along are asked for only
    // once. On a file, inside a transaction, or with an empty list, they are simply lost.
    const QStringList along = std::exchange(d.readAlong, {})(*this);
    if (along.isEmpty() || dialect() == Dialect::File || d.txDepth > 0)
        return false;
    const QStringList all = sqls + along;
    if (d.observer)
        for (const QString& sql : all)
            d.observer(sql);
    std::vector<ResultSetPtr> results;
    // queryBatch returns an error value that is true on failure. A result count that differs from
    // the number of statements sent also fails, and the caller then sends its own reads.
    if (d.engine->queryBatch(all, results) || results.size() != std::size_t(all.size()))
        return false;
    QElapsedTimer read;
    read.start();
    for (qsizetype i = 0; i < all.size(); ++i) {
        ResultSetPtr& rs = results[std::size_t(i)];
        rs->MoveFirst();
        if (i < sqls.size()) {
            LogSQL(QStringLiteral("Aff.: ") + QString::number(rs->RecordCount()) + QStringLiteral(" Qry.: ") + all[i]);
            out.push_back(std::move(rs));
        } else {
            d.readAhead.insert_or_assign(all[i], Private::Ahead{std::move(rs), read});
        }
    }
    return true;
}

// A null result is not kept. A kept one ages from now and replaces any earlier result of the same
// text.
void clsDatabase::keepAhead(const QString& sql, ResultSetPtr rs) {
    if (!rs)
        return;
    Private::Ahead kept{std::move(rs), {}};
    kept.age.start();
    d->readAhead.insert_or_assign(sql, std::move(kept));
}

ResultSetPtr clsDatabase::QuerySQL(const QString& sql, int indent) {
    if (!isConnected())
        return nullptr;
    FuncTrace t("QuerySQL", QStringLiteral("sql->") + sql.left(50));
    // A kept result, or one sent along with the reads registered earlier, comes back without a
    // round trip of its own.
    if (std::vector<ResultSetPtr> ahead; takeAhead({sql}, ahead) || sendAlong({sql}, ahead))
        return std::move(ahead.front());
    DbError err;
    ResultSetPtr rs;
    for (int attempt = 0;; ++attempt) {
        if (d->observer)
            d->observer(sql);
        err = d->engine->query(sql, rs);
        if (err.number != DbErr::CallFailed || attempt >= kRetries || d->txDepth > 0)
            break;
        LogFunc(2, QStringLiteral("QuerySQL"),
                QStringLiteral("QuerySQL -> Try ") + QString::number(attempt) + QStringLiteral(" SQL : ") + sql);
        QCoreApplication::processEvents();
    }
    // A read counts as done only with no error and a result set; the result is rewound before it
    // is returned.
    if (!err && rs) {
        rs->MoveFirst();
        LogSQL(QString(indent, QLatin1Char(' ')) + QStringLiteral("Aff.: ") + QString::number(rs->RecordCount())
               + QStringLiteral(" Qry.: ") + sql);
        return rs;
    }
    // As in ExecSQL, a failed read dooms an open transaction.
    if (d->txDepth > 0)
        d->txFailed = true;
    d->lastError = err.description;
    d->lastErrorSource = err.source;
    LogFunc(1, QStringLiteral("QuerySQL"), ErrorText(err) + QStringLiteral("\nSQL: ") + sql);
    return nullptr;
}

std::vector<ResultSetPtr> clsDatabase::QueryBatch(const QStringList& sqls) {
    std::vector<ResultSetPtr> results;
    if (!isConnected())
        return results;
    FuncTrace t("QueryBatch", QStringLiteral("sql->") + sqls.value(0).left(50));
    if (takeAhead(sqls, results) || sendAlong(sqls, results))
        return results;
    // Cleared so the direct batch fills an empty vector.
    results.clear();
    DbError err;
    for (int attempt = 0;; ++attempt) {
        if (d->observer)
            for (const QString& sql : sqls)
                d->observer(sql);
        err = d->engine->queryBatch(sqls, results);
        if (err.number != DbErr::CallFailed || attempt >= kRetries || d->txDepth > 0)
            break;
        LogFunc(2, QStringLiteral("QueryBatch"), QStringLiteral("QueryBatch -> Try ") + QString::number(attempt));
        QCoreApplication::processEvents();
    }
    // Any mismatch between results and statements counts as failure. The partial results are
    // thrown away, so the caller gets an empty vector.
    if (!err && results.size() == std::size_t(sqls.size())) {
        for (qsizetype i = 0; i < sqls.size(); ++i) {
            results[std::size_t(i)]->MoveFirst();
            LogSQL(QStringLiteral("Aff.: ") + QString::number(results[std::size_t(i)]->RecordCount())
                   + QStringLiteral(" Qry.: ") + sqls[i]);
        }
        return results;
    }
    results.clear();
    if (d->txDepth > 0)
        d->txFailed = true;
    d->lastError = err.description;
    d->lastErrorSource = err.source;   // or an older failure's SQLSTATE would stand for this one
    LogFunc(1, QStringLiteral("QueryBatch"), ErrorText(err) + QStringLiteral("\nSQL: ") + sqls.join(QStringLiteral(";\n")));
    return results;
}

void clsDatabase::SetSessionSetting(const QString& name, const QString& value) {
    if (d->engine)
        d->engine->setSessionSetting(name, value);
}

// ---- SQL text helpers ---------------------------------------------------------------------

QString clsDatabase::quote(const QString& text) { return sqltext::Quote(text); }
QString clsDatabase::deQuote(const QVariant& value) { return sqltext::DeQuote(value); }
QString clsDatabase::replaceSeperator(double value) { return sqltext::ReplaceSeperator(value); }

// kind 0 means no database yet, so the text helpers get no dialect; once a database exists, an
// unset dialect counts as File.
static std::optional<Dialect> activeDialect(int kind, const std::optional<Dialect>& dialect) {
    if (kind == 0)
        return std::nullopt;
    return dialect.value_or(Dialect::File);
}

QString clsDatabase::formatDate(const QDateTime& date) const {
    return sqltext::FormatDate(activeDialect(d->kind, d->dialect), date);
}
QString clsDatabase::cast(const QString& expression, int typeCode) const {
    return sqltext::Cast(activeDialect(d->kind, d->dialect), expression, typeCode);
}
QString clsDatabase::sqlWorktime() const { return sqltext::Worktime(activeDialect(d->kind, d->dialect)); }
QString clsDatabase::sqlWorktime24() const { return sqltext::Worktime24(activeDialect(d->kind, d->dialect)); }
QString clsDatabase::sqlPause24() const { return sqltext::Pause24(activeDialect(d->kind, d->dialect)); }

// ---- transactions ---------------------------------------------------------------------------

bool clsDatabase::BeginTransaction(bool writesOnly) {
    if (!isConnected())
        return false;
    // Starting a transaction drops the results read ahead, so no read inside it is served from
    // before it.
    d->readAhead.clear();
    // Only the outermost call opens an engine transaction and clears the doom; a nested Writes
    // call just joins it.
    if (d->txDepth == 0) {
        if (const DbError err = writesOnly ? d->engine->beginForWrites() : d->engine->begin()) {
            LogFunc(1, QStringLiteral("BeginTransaction"), ErrorText(err));
            return false;
        }
        d->txFailed = false;
    } else if (!writesOnly) {
        // A full transaction inside one for writes: all of it from here on.
        if (const DbError err = d->engine->startDeferred()) {
            LogFunc(1, QStringLiteral("BeginTransaction"), ErrorText(err));
            d->txFailed = true;
            return false;
        }
    }
    // Depth rises only on success, so a failed call leaves nothing for Commit or Rollback to undo.
    ++d->txDepth;
    return true;
}

// Each call closes one level. Example: with two nested levels, the inner commit returns true
// unless something already failed, and only the outer commit sends a commit or rollback to the
// engine.
bool clsDatabase::CommitTransaction() {
    if (d->txDepth <= 0 || !d->engine)
        return false;
    if (--d->txDepth > 0)
        return !d->txFailed;   // joined: the outermost decides
    if (d->txFailed) {
        d->engine->rollback();
        d->txFailed = false;
        LogFunc(1, QStringLiteral("CommitTransaction"), QStringLiteral("a statement failed: everything rolled back"));
        return false;
    }
    // A commit the engine refuses is rolled back, and its error is recorded like that of a failed
    // statement.
    if (const DbError err = d->engine->commit()) {
        d->engine->rollback();
        d->lastError = err.description;
        d->lastErrorSource = err.source;
        LogFunc(1, QStringLiteral("CommitTransaction"), ErrorText(err));
        return false;
    }
    return true;
}

// Marks the whole transaction failed first, so an inner rollback makes the outermost commit roll
// back and return false.
void clsDatabase::RollbackTransaction() {
    if (d->txDepth <= 0 || !d->engine)
        return;
    d->txFailed = true;
    if (--d->txDepth > 0)
        return;
    d->engine->rollback();
    d->txFailed = false;
}

bool clsDatabase::inTransaction() const { return d->txDepth > 0; }

// ---- summaries of an opening ------------------------------------------------------

// Summaries belong to the database they were computed from: a store opening another one
// must neither show nor write back the months of the first.
void clsDatabase::DropSummaryCache() {
    // Without a summary state there is nothing to forget.
    if (m_summaryState)
        m_summaryState->forget();
}


} // namespace hf
