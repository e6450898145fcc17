// SPDX-License-Identifier: GPL-3.0-or-later
#include "AuditTrail.h"

#include "ClosedMonths.h"
#include "Schema.h"
#include "clsDatabase.h"
#include "services/Identity.h"
#include "services/Trace.h"
#include "services/modConst.h"

#include <QCoreApplication>

namespace hf::audit {
namespace {

// Wraps text as a single-quoted SQL string literal, with clsDatabase::quote applied to the
// content, so an account or program name can be written straight into a trigger's body.
QString lit(const QString& text) { return QLatin1Char('\'') + clsDatabase::quote(text) + QLatin1Char('\''); }

// One audited table: its name and an SQL expression for the trail's Zeile column, written against
// the placeholder R so that one expression serves the insert, update and delete triggers alike.
struct Audited {
    const char* table;
    QString rowKey;   // in terms of R (the row), replaced by NEW or OLD
};

// The columns that go into the JSON images and into the update trigger's change test.
// Monatsabschluss is listed by hand to match the table months::EnsureTable creates; the others
// come from the schema, and an unknown table yields an empty list.
QStringList columnsOf(const QString& table) {
    if (table == QLatin1String("Monatsabschluss"))
        return {QStringLiteral("Anwender"), QStringLiteral("Jahr"), QStringLiteral("Monat"), QStringLiteral("Zeit"),
                QStringLiteral("Rolle"), QStringLiteral("Werte")};
    QStringList out;
    if (const schema::Table* t = schema::FindTable(table))
        for (const schema::Column& c : t->columns)
            out << c.name;
    return out;
}

// The row as a JSON object with the server's lower-case keys; this SQLite has no JSON
// functions, so the text is built here, strings escaped.
QString jsonOf(const QStringList& columns, const QString& row) {
    QStringList parts;
    for (const QString& c : columns) {
        // The qualified column reference, such as NEW.Monat, which the CASE below uses several
        // times.
        const QString v = row + QLatin1Char('.') + c;
        // NULL becomes null; integers and reals become bare text; anything else is cast to text,
        // has backslash, double quote, newline, carriage return and tab escaped, and is wrapped in
        // double quotes. Example: NEW.Monat holding 3 gives "monat":3.
        parts << QStringLiteral("'\"%1\":' || CASE WHEN %2 IS NULL THEN 'null' WHEN typeof(%2) IN ('integer', 'real') "
                                "THEN CAST(%2 AS TEXT) ELSE '\"' || replace(replace(replace(replace(replace(CAST(%2 AS TEXT), "
                                "'\\', '\\\\'), '\"', '\\\"'), char(10), '\\n'), char(13), '\\r'), char(9), '\\t') || '\"' END")
                     .arg(c.toLower(), v);
    }
    // The result is SQL, not JSON: the trigger evaluates it for each affected row when the change
    // happens.
    return QStringLiteral("'{' || ") + parts.join(QStringLiteral(" || ',' || ")) + QStringLiteral(" || '}'");
}

// The program as people know it: the trail tells the watcher's writes from the rest.
QString programOfTrail() {
    // The name stored in Programm and sent as PostgreSQL's application_name; Tool falls through to
    // the application's own name, or hfctl when that is empty.
    switch (CurrentProgram()) {
    case Program::Watcher: return QStringLiteral("HFWatcher");
    case Program::TimeSheet: return QStringLiteral("Horaflux");
    case Program::Profiles: return QStringLiteral("Profiles");
    case Program::Tool: break;
    }
    return QCoreApplication::applicationName().isEmpty() ? QStringLiteral("hfctl") : QCoreApplication::applicationName();
}

} // namespace

// The first two statements are always the trail table and its index, followed by three temporary
// triggers (insert, update, delete) for each of the five listed tables, fifteen in all.
// AttachSession relies on this order when it splits off the first two.
QStringList FileTrailStatements(const QString& account, const QString& program) {
    // Zeit defaults to local time on insert. The triggers fill Rolle and Profil both with the
    // account, and Tabelle with the lower-cased table name that Read filters on.
    QStringList out = {QStringLiteral(
        "CREATE TABLE IF NOT EXISTS Aenderungsprotokoll (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
        "Zeit datetime NOT NULL DEFAULT (datetime('now','localtime')), Rolle VARCHAR(64) NOT NULL, Profil VARCHAR(50), "
        "Anwender VARCHAR(50), Tabelle VARCHAR(32) NOT NULL, Aktion CHAR(1) NOT NULL, Zeile TEXT, Alt TEXT, Neu TEXT, "
        "Programm VARCHAR(64))")};
    out << QStringLiteral("CREATE INDEX IF NOT EXISTS Aenderungsprotokoll_Anwender ON Aenderungsprotokoll (Anwender, Zeit)");
    // Zeile keys: the entry's ID for Status, the user for per-user tables, and year-month for
    // Monatsabschluss. For Monat 3, substr('0' || 3, -2) gives 03, so the key reads Y-03.
    const Audited audited[] = {{"Status", QStringLiteral("CAST(R.ID AS TEXT)")},
                               {"Regeln", QStringLiteral("R.Anwender")},
                               {"Vorgaben", QStringLiteral("R.Anwender")},
                               {"AnwenderRechte", QStringLiteral("R.Anwender")},
                               {"Monatsabschluss", QStringLiteral("R.Jahr || '-' || substr('0' || R.Monat, -2)")}};
    for (const Audited& a : audited) {
        const QString table = QString::fromLatin1(a.table);
        const QStringList cols = columnsOf(table);
        // The update trigger fires only when at least one listed column differs. IS NOT compares
        // NULL as a value, so NULL to 5 counts as a change, while an update that rewrites
        // identical values writes no trail row.
        QStringList changed;
        for (const QString& c : cols)
            changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
        struct Op {
            const char* name;
            const char* letter;
            const char* row;
        };
        // The row each trigger reads: NEW for insert and update, OLD for delete, since a deleted
        // row has no NEW.
        for (const Op& op : {Op{"INSERT", "I", "NEW"}, Op{"UPDATE", "U", "NEW"}, Op{"DELETE", "D", "OLD"}}) {
            const QString row = QString::fromLatin1(op.row);
            // Substitutes the placeholder. For a delete on Status, CAST(R.ID AS TEXT) becomes
            // CAST(OLD.ID AS TEXT).
            const QString key = QString(a.rowKey).replace(QStringLiteral("R."), row + QLatin1Char('.'));
            // Alt is NULL for an insert and Neu is NULL for a delete; an update carries both
            // images.
            const QString before = QLatin1String(op.letter) == QLatin1String("I") ? QStringLiteral("NULL") : jsonOf(cols, QStringLiteral("OLD"));
            const QString after = QLatin1String(op.letter) == QLatin1String("D") ? QStringLiteral("NULL") : jsonOf(cols, QStringLiteral("NEW"));
            // TEMP triggers live in this connection's temporary schema, so each connection adds
            // its own with its account and program fixed as literals; main. names the file's
            // table, and IF NOT EXISTS leaves a repeated call harmless. %6 is used twice, for
            // Rolle and Profil. The multi-argument arg takes at most nine values, so the second
            // call fills %10 to %13. Example name: hf_audit_status_u.
            out << QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS hf_audit_%1_%2 AFTER %3 ON main.%4%5 BEGIN "
                                  "INSERT INTO Aenderungsprotokoll (Rolle, Profil, Anwender, Tabelle, Aktion, Zeile, Alt, Neu, Programm) "
                                  "VALUES (%6, %6, %7.Anwender, '%8', '%9', %10, %11, %12, %13); END")
                       .arg(table.toLower(), QString::fromLatin1(op.letter).toLower(), QLatin1String(op.name), table,
                            QLatin1String(op.letter) == QLatin1String("U") ? QStringLiteral(" WHEN ") + changed.join(QStringLiteral(" OR ")) : QString(),
                            lit(account), row, table.toLower(), QLatin1String(op.letter))
                       .arg(key, before, after, lit(program));
        }
    }
    return out;
}

void AttachSession(clsDatabase& db) {
    // Without a connection nothing is attached and nothing is logged.
    if (!db.isConnected())
        return;
    // On PostgreSQL only the session's application_name is set, cut to 60 characters. Other server
    // dialects get nothing here.
    if (db.dialect() == Dialect::PostgreSQL) {
        db.SetSessionSetting(QStringLiteral("application_name"), programOfTrail().left(60));
        return;
    }
    if (db.dialect() != Dialect::File)
        return;
    // Every opening passes here: the tables are made once, and this connection's triggers
    // in one transaction of the connection's own temporary schema (no lock on the file).
    QStringList statements = FileTrailStatements(GetWinBenutzer(), programOfTrail());
    // The table and index statements run only when a table is missing; the trigger statements run
    // at every opening.
    const QStringList tables = statements.mid(0, 2);
    statements = statements.mid(2);
    // A count below 2 means at least one table is missing. The closed-months table is ensured
    // first, because creating a trigger on a missing table fails; then the trail table and index
    // are made.
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' "
                                                 "AND name IN ('Aenderungsprotokoll', 'Monatsabschluss')"));
    // If the count query fails, ok stays false, so no tables or triggers are made and the
    // information line is logged.
    bool ok = rs && !rs->isEOF();
    if (ok && rs->Fields(0).toInt() < 2) {
        ok = months::EnsureTable(db);
        for (const QString& sql : tables)
            ok = ok && db.ExecSQL(sql);
    }
    // All triggers are created in one BEGIN…COMMIT batch. On failure, ROLLBACK discards the ones
    // already made, so a partial set does not stay on the connection.
    if (ok && !db.ExecSQL(QStringLiteral("BEGIN; ") + statements.join(QStringLiteral("; ")) + QStringLiteral("; COMMIT"))) {
        db.ExecSQL(QStringLiteral("ROLLBACK"));
        ok = false;
    }
    // The connection stays usable without triggers; only its changes go unrecorded, and this is
    // logged at level 1.
    if (!ok)
        LogFunc(1, QStringLiteral("AttachSession"), QStringLiteral("Information: the history of changes is not kept on this connection"));
}

// One query, filtered by user and optional bounds and ordered by id, so rows come back in the
// order the triggers inserted them.
std::optional<QList<AuditRow>> Read(clsDatabase& db, const QString& user, const QDateTime& from, const QDateTime& to,
                                    qint64 entryId) {
    QString sql = QStringLiteral("SELECT id, zeit, rolle, profil, anwender, tabelle, aktion, zeile, alt, neu, programm "
                                 "FROM aenderungsprotokoll WHERE anwender='%1'")
                      .arg(clsDatabase::quote(user));
    // from is inclusive and to exclusive; an invalid bound leaves that side open.
    if (from.isValid())
        sql += QStringLiteral(" AND zeit >= ") + db.formatDate(from);
    if (to.isValid())
        sql += QStringLiteral(" AND zeit < ") + db.formatDate(to);
    // An entry ID narrows the result to that Status row, matching the trigger's key CAST(ID AS
    // TEXT) and the lower-cased table name.
    if (entryId > 0)
        sql += QStringLiteral(" AND tabelle='status' AND zeile='%1'").arg(entryId);
    sql += QStringLiteral(" ORDER BY id");
    ResultSetPtr rs = db.QuerySQL(sql);
    // A failed query, for example on a database without the trail, gives nullopt. A user with no
    // changes gives an empty list instead.
    if (!rs)
        return std::nullopt;
    QList<AuditRow> out;
    for (; !rs->isEOF(); rs->MoveNext()) {
        AuditRow r;
        r.id = rs->Fields(0).toLongLong();
        r.when = rs->Fields(1).toDateTime();
        r.role = clsDatabase::deQuote(rs->Fields(2));
        r.actor = clsDatabase::deQuote(rs->Fields(3));
        r.user = clsDatabase::deQuote(rs->Fields(4));
        // Lower-cased here as well, so the value compares the same whatever case the back end
        // returns.
        r.table = clsDatabase::deQuote(rs->Fields(5)).toLower();
        r.action = clsDatabase::deQuote(rs->Fields(6));
        r.row = clsDatabase::deQuote(rs->Fields(7));
        // Alt and Neu are kept as the stored JSON text; a NULL image, such as an insert's Alt,
        // reads as an empty string.
        r.before = rs->Fields(8).toString();
        r.after = rs->Fields(9).toString();
        r.program = clsDatabase::deQuote(rs->Fields(10));
        out << r;
    }
    return out;
}

} // namespace hf::audit
