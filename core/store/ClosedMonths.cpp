// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClosedMonths.h"

#include "clsDatabase.h"
#include "Rights.h"
#include "RunningAccount.h"
#include "StoreResult.h"
#include "services/Identity.h"
#include "services/Localize.h"
#include "services/modConst.h"


namespace hf::months {
namespace {

// The WHERE clause for one user's month. The user is quoted, and year and month are plain
// integers, for example " WHERE Anwender='x' AND Jahr=Y AND Monat=3".
QString whereMonth(const QString& user, int month, int year) {
    return QStringLiteral(" WHERE Anwender='%1' AND Jahr=%2 AND Monat=%3")
        .arg(clsDatabase::quote(user))
        .arg(year)
        .arg(month);
}

// Turns the database's last failure into an Outcome, using the given text when store::Failure
// reports no cause.
server::Outcome failed(clsDatabase& db, const QString& fallback) {
    const Result why = store::Failure(db, fallback);
    return {false, why.cause().isEmpty() ? fallback : why.cause()};
}

// Whether this database keeps closed months at all (a shared-role server database has
// no table): asked of the catalog, so a transaction is never doomed by a missing table.
bool hasTable(clsDatabase& db) {
    // The connection remembers the answer, so once the table is seen or known absent, no catalog
    // query is sent again. This function stores only the positive answer.
    if (db.ClosedMonthsSeen())
        return true;
    if (db.ClosedMonthsAbsent())
        return false;
    QString sql;
    // Each dialect asks its own catalog. to_regclass yields NULL for a missing table, so the count
    // is 0 rather than an error that would abort a transaction. Any other dialect counts as having
    // no table.
    if (db.dialect() == Dialect::File)
        sql = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='Monatsabschluss'");
    else if (db.dialect() == Dialect::PostgreSQL)
        sql = QStringLiteral("SELECT count(*) FROM pg_catalog.pg_class WHERE oid = to_regclass('monatsabschluss')");
    else
        return false;
    ResultSetPtr rs = db.QuerySQL(sql);
    // A failed or empty query is taken as no table and nothing is cached, so the next call asks
    // again.
    if (!rs || rs->isEOF() || rs->Fields(0).toInt() == 0)
        return false;
    db.SetClosedMonthsSeen();
    return true;
}

// One integer per month, so ranges across years compare directly. March of year Y is Y*12+3, the
// same as Jahr * 12 + Monat in the SQL below.
int monthIndex(const QDate& d) { return d.year() * 12 + d.month(); }

} // namespace

bool Kept(clsDatabase& db) { return db.isConnected() && hasTable(db); }

std::optional<QString> ClosedMonthIn(clsDatabase& db, const QString& user, const QDateTime& from, const QDateTime& to) {
    // Without a valid start there is nothing to check, and nullopt is returned.
    if (!from.isValid())
        return std::nullopt;
    // The end is exclusive: an interval ending at midnight touches no day after it.
    const QDate last = to.isValid() && to > from ? to.addMSecs(-1).date() : from.date();
    return ClosedMonthTouched(db, {{user, from.date(), last}});
}

// Builds one OR of month ranges, one per touch with a valid first day; an invalid or earlier last
// falls back to first. ORDER BY makes the earliest closed month the one reported, and who receives
// that row's user.
std::optional<QString> ClosedMonthTouched(clsDatabase& db, const QList<Touch>& touches, bool* failed, QString* who) {
    if (failed)
        *failed = false;
    QStringList any;
    for (const Touch& t : touches)
        if (t.first.isValid())
            any << QStringLiteral("(Anwender='%1' AND Jahr * 12 + Monat BETWEEN %2 AND %3)")
                       .arg(clsDatabase::quote(t.user))
                       .arg(monthIndex(t.first))
                       .arg(monthIndex(t.last.isValid() && t.last > t.first ? t.last : t.first));
    // With no usable touch, or no table, nothing counts as closed and failed stays false.
    if (any.isEmpty() || !hasTable(db))
        return std::nullopt;
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT Jahr, Monat, Anwender FROM Monatsabschluss WHERE ")
                                  + any.join(QStringLiteral(" OR ")) + QStringLiteral(" ORDER BY Jahr, Monat"));
    // Only a failed query sets failed; an empty result means no touched month is closed.
    if (!rs) {
        if (failed)
            *failed = true;
        return std::nullopt;
    }
    if (rs->isEOF())
        return std::nullopt;
    if (who)
        *who = clsDatabase::deQuote(rs->Fields(2));
    // Year-month with the month padded to two digits: year Y and month 3 give Y-03.
    return QStringLiteral("%1-%2").arg(rs->Fields(0).toInt()).arg(rs->Fields(1).toInt(), 2, 10, QLatin1Char('0'));
}

bool RefusesWrite(clsDatabase& db, const QList<Touch>& touches) {
    bool failed = false;
    QString user;
    const std::optional<QString> closed = ClosedMonthTouched(db, touches, &failed, &user);
    if (failed)
        return true;   // the query's failure is the write's
    // The level is asked only when a closed month is touched: most writes touch none.
    if (!closed || RunningAccountOf(db).level == rights::kAdmin)
        return false;
    // Records the refusal as the database's failure, naming the month and its user, so the caller
    // reports it the way it reports a server's refusal.
    db.RefuseWrite(QStringLiteral("Horaflux: the month %1 of %2 is closed").arg(*closed, user));
    return true;
}

// An open month has no row and gives nullopt, as does a database without the table.
std::optional<QString> FiguresOf(clsDatabase& db, const QString& user, int month, int year) {
    if (!db.isConnected() || !hasTable(db))
        return std::nullopt;
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT Werte FROM Monatsabschluss") + whereMonth(user, month, year));
    if (!rs || rs->isEOF())
        return std::nullopt;
    return clsDatabase::deQuote(rs->Fields(0));
}

// Empty means closed months are available: always on the file, whose table is made on demand, when
// disconnected, or when the server has the table. Otherwise it returns the text SectionString
// reads under ClosedMonthsServer.
QString Unavailable(clsDatabase& db) {
    if (db.dialect() == Dialect::File || !db.isConnected() || hasTable(db))
        return {};
    return SectionString(ProgramName(), QStringLiteral("ClosedMonthsServer"), 1);
}

// Servers report success without creating anything. On the file the statement runs until the table
// is seen. The CHECK limits Monat to 1 to 12, and the primary key allows one closing per user and
// month.
bool EnsureTable(clsDatabase& db) {
    if (db.dialect() != Dialect::File)
        return true;
    if (db.ClosedMonthsSeen())
        return true;
    const bool made = db.ExecSQL(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS Monatsabschluss (Anwender VARCHAR(50) NOT NULL, Jahr INTEGER NOT NULL, "
        "Monat INTEGER NOT NULL CHECK (Monat BETWEEN 1 AND 12), Zeit datetime NOT NULL DEFAULT (datetime('now','localtime')), "
        "Rolle VARCHAR(64), Werte TEXT, PRIMARY KEY (Anwender, Jahr, Monat))"));
    if (made)
        db.SetClosedMonthsSeen();
    return made;
}

QString ClosedMonthsRead(const QString& user) {
    return QStringLiteral("SELECT Anwender, Jahr, Monat, Zeit, Rolle, Werte FROM Monatsabschluss "
                          "WHERE Anwender='%1' ORDER BY Jahr, Monat")
        .arg(clsDatabase::quote(user));
}

std::optional<QList<ClosedMonth>> ClosedMonthsOf(clsDatabase& db, const QString& user) {
    // Ensuring the table first lets a file without it return an empty list rather than a failed
    // query.
    if (!EnsureTable(db))
        return std::nullopt;
    ResultSetPtr rs = db.QuerySQL(ClosedMonthsRead(user));
    if (!rs)
        return std::nullopt;
    QList<ClosedMonth> out;
    for (; !rs->isEOF(); rs->MoveNext())
        out << ClosedMonth{clsDatabase::deQuote(rs->Fields(0)), rs->Fields(1).toInt(), rs->Fields(2).toInt(),
                           rs->Fields(3).toDateTime(), clsDatabase::deQuote(rs->Fields(4)), clsDatabase::deQuote(rs->Fields(5))};
    return out;
}

bool IsClosed(clsDatabase& db, const QString& user, int month, int year) {
    // A failed EnsureTable or query also gives false, so "open" and "unreadable" look the same to
    // callers.
    if (!EnsureTable(db))
        return false;
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT count(*) AS n FROM Monatsabschluss") + whereMonth(user, month, year));
    return rs && !rs->isEOF() && rs->Fields(0).toInt() > 0;
}

server::Outcome Close(clsDatabase& db, const QString& user, int month, int year, const QString& figures) {
    if (const QString why = Unavailable(db); !why.isEmpty())
        return {false, why};
    if (!EnsureTable(db))
        return failed(db, QStringLiteral("the closed months cannot be kept in this database"));
    // Checked before inserting, so a second closing is reported as such rather than as a key
    // violation.
    if (IsClosed(db, user, month, year))
        return {false, QStringLiteral("the month is already closed")};
    // The server fills in the login role itself; the file keeps the account.
    const QString role = db.dialect() == Dialect::File ? QStringLiteral(", Rolle") : QString();
    // On the file, Rolle gets the account as a quoted literal; on a server, the column is left out
    // of the insert entirely.
    const QString roleValue = db.dialect() == Dialect::File ? QStringLiteral(", '%1'").arg(clsDatabase::quote(GetWinBenutzer())) : QString();
    // Success requires the statement to succeed and exactly one row to be inserted.
    if (!db.ExecSQL(QStringLiteral("INSERT INTO Monatsabschluss (Anwender, Jahr, Monat, Werte%1) VALUES ('%2', %3, %4, '%5'%6)")
                        .arg(role, clsDatabase::quote(user))
                        .arg(year)
                        .arg(month)
                        .arg(clsDatabase::quote(figures), roleValue))
        || db.RowsAffected() != 1)
        return failed(db, QStringLiteral("the month was not closed"));
    return {true, {}};
}

server::Outcome Reopen(clsDatabase& db, const QString& user, int month, int year) {
    if (const QString why = Unavailable(db); !why.isEmpty())
        return {false, why};
    if (!EnsureTable(db))
        return failed(db, QStringLiteral("the closed months cannot be kept in this database"));
    if (!db.ExecSQL(QStringLiteral("DELETE FROM Monatsabschluss") + whereMonth(user, month, year)))
        return failed(db, QStringLiteral("the month was not reopened"));
    // Zero deleted rows covers both an open month and one this account may not delete, as the
    // message says.
    if (db.RowsAffected() != 1)
        return {false, QStringLiteral("the month is not closed (or may not be reopened by this account)")};
    return {true, {}};
}

} // namespace hf::months
