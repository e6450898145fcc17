#include "AuditTrail.h"

#include "clsDatabase.h"

namespace hf::audit {

std::optional<QList<AuditRow>> Read(clsDatabase& db, const QString& user, const QDateTime& from, const QDateTime& to,
                                    qint64 entryId) {
    QString sql = QStringLiteral("SELECT id, zeit, rolle, profil, anwender, tabelle, aktion, zeile, alt, neu "
                                 "FROM aenderungsprotokoll WHERE anwender='%1'")
                      .arg(clsDatabase::quote(user));
    if (from.isValid())
        sql += QStringLiteral(" AND zeit >= ") + db.formatDate(from);
    if (to.isValid())
        sql += QStringLiteral(" AND zeit < ") + db.formatDate(to);
    if (entryId > 0)
        sql += QStringLiteral(" AND tabelle='status' AND zeile='%1'").arg(entryId);
    sql += QStringLiteral(" ORDER BY id");
    ResultSetPtr rs = db.QuerySQL(sql);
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
        r.table = clsDatabase::deQuote(rs->Fields(5)).toLower();
        r.action = clsDatabase::deQuote(rs->Fields(6));
        r.row = clsDatabase::deQuote(rs->Fields(7));
        r.before = rs->Fields(8).toString();
        r.after = rs->Fields(9).toString();
        out << r;
    }
    return out;
}

} // namespace hf::audit
