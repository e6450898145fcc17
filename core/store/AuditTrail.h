// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The audit trail: every insert, change and delete of an entry, a rule, an opening
// balance, a rights level or a month's closing, as the database's own triggers wrote it.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace hf {

class clsDatabase;

namespace audit {

struct AuditRow {
    qint64 id = 0;
    QDateTime when;
    QString role;     // the login role that made the change
    QString actor;    // the profile mapped to that role (empty: the set-up role)
    QString user;     // whose row it is
    QString table;    // lower case: status, regeln, vorgaben, anwenderrechte, monatsabschluss
    QString action;   // I, U or D
    QString program;  // the program that wrote it (HFWatcher, Horaflux, Profiles, hfctl)
    QString row;      // the entry's ID, the month (YYYY-MM), or the user for per-user rows
    QString before;   // the row as JSON; empty for an insert
    QString after;    // empty for a delete
};

// Called at every opening. The file back end keeps the same trail through triggers of
// this connection (creating its table when missing); a server connection names the
// program, so the trail tells the watcher's writes from the others'.
void AttachSession(clsDatabase& db);

// The statements that make the file's trail for one connection (tests read them).
QStringList FileTrailStatements(const QString& account, const QString& program);

// The user's rows in order of their writing, between from and to (invalid: open end).
// A row of the entries narrows it to one entry (its history). nullopt when the trail
// cannot be read (none on this database, or the query failed).
std::optional<QList<AuditRow>> Read(clsDatabase& db, const QString& user, const QDateTime& from = {},
                                    const QDateTime& to = {}, qint64 entryId = 0);

} // namespace audit
} // namespace hf
