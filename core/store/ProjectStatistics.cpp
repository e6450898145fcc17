// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProjectStatistics.h"

#include "clsDatabase.h"

#include <QDateTime>

namespace hf::statistics {
namespace {

// Wraps whatever clsDatabase::quote returns in single quotes, so names and project text go into
// the statement as string literals.
QString text(const QString& t) { return QLatin1Char('\'') + clsDatabase::quote(t) + QLatin1Char('\''); }

// The start is bounded on both sides so the index on (Anwender, Angemeldet) serves the range.
QString dateCondition(const clsDatabase& db, const EntryFilter& f) {
    // Both days are needed; with only one of them the filter adds no date restriction at all.
    if (!f.firstDay || !f.lastDay)
        return {};
    const QString from = db.formatDate(QDateTime(*f.firstDay, QTime(0, 0)));
    // Whole days: everything that ends by the next midnight.
    const QString next = db.formatDate(QDateTime(f.lastDay->addDays(1), QTime(0, 0)));
    // For a single day d, all three bounds come from d: the start is at or after d 00:00, the
    // start is before d+1 00:00, and the end is at or before d+1 00:00, so an entry running past
    // that midnight is left out.
    return QStringLiteral("Status.Angemeldet >= ") + from + QStringLiteral(" AND Status.Angemeldet < ") + next
        + QStringLiteral(" AND Status.Abgemeldet <= ") + next;
}

// Returns empty when the list is absent, so the caller drops the condition; the column name goes
// into the text as given.
QString inList(const char* column, const std::optional<QStringList>& names) {
    if (!names)
        return {};
    QStringList quoted;
    for (const QString& n : *names)
        quoted << text(n);
    // An empty list matches nothing, which is what restricting to no name means.
    if (quoted.isEmpty())
        return QStringLiteral("1 = 0");
    return QString::fromLatin1(column) + QStringLiteral(" IN (") + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

QStringList filterConditions(const clsDatabase& db, const EntryFilter& f) {
    QStringList where;
    // The date range, then projects, then users; empty conditions are skipped, so a filter with
    // every part absent yields an empty list.
    for (const QString& c : {dateCondition(db, f), inList("Status.Projekt", f.projects), inList("Status.Anwender", f.users)})
        if (!c.isEmpty())
            where << c;
    return where;
}

// Work and Pause both fall to the default and count only entries with no Spezial mark, while each
// other kind selects its own one-letter mark.
QString kindCondition(SumKind kind) {
    switch (kind) {
    case SumKind::Sick: return QStringLiteral("Status.Spezial = 'K'");
    case SumKind::Vacation: return QStringLiteral("Status.Spezial = 'U'");
    case SumKind::Drive: return QStringLiteral("Status.Spezial = 'F'");
    case SumKind::OvertimeTaken: return QStringLiteral("Status.Spezial = 'Ü'");
    default: return QStringLiteral("Status.Spezial IS NULL");
    }
}

QStringList periodColumns(SumPeriod period) {
    QStringList cols;
    if (period == SumPeriod::PerDay || period == SumPeriod::PerMonth || period == SumPeriod::PerYear)
        cols << QStringLiteral("Year(Status.Angemeldet)");
    if (period == SumPeriod::PerDay || period == SumPeriod::PerMonth)
        cols << QStringLiteral("Month(Status.Angemeldet)");
    if (period == SumPeriod::PerDay)
        cols << QStringLiteral("Day(Status.Angemeldet)");
    return cols;
}

} // namespace

QString SumsStatement(const clsDatabase& db, const SumQuery& q) {
    const QString group = q.group == SumGroup::ByProject ? QStringLiteral("Status.Projekt") : QStringLiteral("Status.Anwender");
    const QStringList dateCols = periodColumns(q.period);
    // Paired by position with periodColumns, which emits year, then month, then day; PerMonth gets
    // Jahr and Monat, and Whole gets none.
    static const char* const aliases[] = {" AS Jahr", " AS Monat", " AS Tag"};
    QStringList select{group};
    for (int i = 0; i < dateCols.size(); ++i)
        select << dateCols[i] + QLatin1String(aliases[i]);
    // Only Pause sums the pause expression; every other kind, the marked ones included, sums the
    // worktime expression.
    select << (q.kind == SumKind::Pause ? db.sqlPause24() : db.sqlWorktime24());
    // The kind condition comes first, so the WHERE clause is never empty, even with an empty
    // filter.
    const QStringList where = QStringList{kindCondition(q.kind)} + filterConditions(db, q.filter);
    // The same key list groups and orders, so rows come sorted by user or project and then by
    // year, month and day.
    const QString order = (QStringList{group} + dateCols).join(QStringLiteral(", "));
    return QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM Status WHERE ")
        + where.join(QStringLiteral(" AND ")) + QStringLiteral(" GROUP BY ") + order + QStringLiteral(" ORDER BY ") + order;
}

ResultSetPtr QuerySums(clsDatabase& db, const SumQuery& q) { return db.QuerySQL(SumsStatement(db, q)); }

QString EntriesStatement(const clsDatabase& db, const EntryFilter& f) {
    const QStringList where = filterConditions(db, f);
    // No restriction means no statement, so no read of the whole Status table is built.
    if (where.isEmpty())
        return {};
    return QStringLiteral("SELECT Status.* FROM Status WHERE ") + where.join(QStringLiteral(" AND "))
        + QStringLiteral(" ORDER BY Status.Angemeldet ASC");
}

ResultSetPtr QueryEntries(clsDatabase& db, const EntryFilter& f) {
    const QString sql = EntriesStatement(db, f);
    // An empty statement is answered with null without touching the database.
    return sql.isEmpty() ? nullptr : db.QuerySQL(sql);
}

ResultSetPtr SimpleProjectRows(clsDatabase& db) {
    return db.QuerySQL(QStringLiteral("SELECT * FROM SimpleProjects ORDER BY ID"));
}

std::optional<bool> SimpleProjectExists(clsDatabase& db, int id) {
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT ID FROM SimpleProjects WHERE ID=") + QString::number(id));
    if (!rs)
        return std::nullopt;
    // A readable but empty result means the ID is absent.
    return !rs->isEOF();
}

bool InsertSimpleProject(clsDatabase& db, const QString& project, const QString& description) {
    // No ID is given; the AutoNumber column numbers the new row.
    return db.ExecSQL(QStringLiteral("INSERT INTO SimpleProjects (Project, Description) VALUES (") + text(project)
                      + QStringLiteral(", ") + text(description) + QStringLiteral(")"));
}

bool UpdateSimpleProject(clsDatabase& db, int id, const QString& project, const QString& description) {
    return db.ExecSQL(QStringLiteral("UPDATE SimpleProjects SET Description=") + text(description) + QStringLiteral(", Project=")
                      + text(project) + QStringLiteral(" WHERE ID=") + QString::number(id));
}

bool DeleteSimpleProject(clsDatabase& db, int id) {
    return db.ExecSQL(QStringLiteral("DELETE FROM SimpleProjects WHERE ID=") + QString::number(id));
}

} // namespace hf::statistics
