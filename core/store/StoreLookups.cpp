// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreLookups.h"
#include "StoreValues_p.h"
#include "clsDatabase.h"

namespace hf {

std::optional<StoredEntry> ReadEntry(clsDatabase& db, int id) {
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT * FROM Status WHERE ID = %1").arg(id));
    if (!rs || rs->isEOF())
        return std::nullopt;
    StoredEntry e;
    e.id = id;
    e.user = clsDatabase::deQuote(rs->Fields(QStringLiteral("Anwender")));
    e.start = storevalues::toDateTime(rs->Fields(QStringLiteral("Angemeldet")));
    e.end = storevalues::toDateTime(rs->Fields(QStringLiteral("Abgemeldet")));
    e.project = clsDatabase::deQuote(rs->Fields(QStringLiteral("Projekt")));
    e.remark = clsDatabase::deQuote(rs->Fields(QStringLiteral("Bemerkung")));
    e.kind = clsDatabase::deQuote(rs->Fields(QStringLiteral("Spezial")));
    e.pauseSeconds = storevalues::pauseSeconds(rs->Fields(QStringLiteral("Pause")));
    return e;
}

std::optional<bool> HasUserRows(clsDatabase& db, const QString& user) {
    const QString u = clsDatabase::quote(user);
    for (const char* table : {"Regeln", "Status", "Vorgaben", "AnwenderRechte"}) {
        ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT count(*) AS n FROM ") + QLatin1String(table)
                                      + QStringLiteral(" WHERE Anwender='") + u + QLatin1Char('\''));
        if (!rs)
            return std::nullopt;
        if (!rs->isEOF() && rs->Fields(QStringLiteral("n")).toLongLong() > 0)
            return true;
    }
    return false;
}

bool MoveAccountRows(clsDatabase& db, const QString& oldName, const QString& newName) {
    bool ok = true;
    for (const char* table : {"AnwenderRechte", "GesperrteAnwender", "AktAnwender", "Aenderungsliste"})
        ok = ok && db.ExecSQL(QStringLiteral("UPDATE ") + QLatin1String(table) + QStringLiteral(" SET Anwender='")
                              + clsDatabase::quote(newName) + QStringLiteral("' WHERE Anwender='")
                              + clsDatabase::quote(oldName) + QLatin1Char('\''));
    return ok;
}

QStringList ProgramVersions(clsDatabase& db) {
    QStringList versions;
    if (ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT version FROM Global ORDER BY version"))) {
        for (; !rs->isEOF(); rs->MoveNext())
            versions << clsDatabase::deQuote(rs->Fields(QStringLiteral("version")));
    }
    return versions;
}

QList<StateRow> ReadStates(clsDatabase& db) {
    QList<StateRow> states;
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT ID, Land, Bundesland FROM Laender ORDER BY ID"));
    for (; rs && !rs->isEOF(); rs->MoveNext())
        states.append({rs->Fields(QStringLiteral("ID")).toInt(), clsDatabase::deQuote(rs->Fields(QStringLiteral("Land"))),
                       clsDatabase::deQuote(rs->Fields(QStringLiteral("Bundesland")))});
    return states;
}

} // namespace hf
