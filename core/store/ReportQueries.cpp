// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportQueries.h"

#include "StoreValues_p.h"
#include "services/Trace.h"

namespace hf {
namespace {

// Each name becomes a single-quoted literal, and the literals are joined with commas.
QString inList(const QStringList& names) {
    QStringList quoted;
    for (const QString& n : names)
        quoted << QLatin1Char('\'') + clsDatabase::quote(n) + QLatin1Char('\'');
    return quoted.join(QLatin1Char(','));
}

} // namespace

ResultSetPtr GetFilteredEntries(clsDatabase& db, const QStringList& users, const QDate& from, const QDate& to,
                                const QStringList& projects) {
    FuncTrace t("GetFilteredEntries");
    if (!db.isConnected())
        return nullptr;
    QStringList where;
    where << QStringLiteral("Anwender IN (") + inList(users) + QLatin1Char(')');
    // The range applies only when both dates are valid; the upper bound is the midnight after to,
    // so entries ending exactly then still count.
    if (from.isValid() && to.isValid())
        where << QStringLiteral("Angemeldet >= ") + db.formatDate(storevalues::dayStart(from))
              << QStringLiteral("Abgemeldet <= ") + db.formatDate(storevalues::dayStart(to.addDays(1)));
    // An empty project list means all projects here, while the users always restrict.
    if (!projects.isEmpty())
        where << QStringLiteral("Projekt IN (") + inList(projects) + QLatin1Char(')');
    return db.QuerySQL(QStringLiteral("SELECT * FROM Status WHERE ") + where.join(QStringLiteral(" AND "))
                       + QStringLiteral(" ORDER BY Angemeldet"));
}

} // namespace hf
