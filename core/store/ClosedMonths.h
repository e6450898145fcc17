// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Closed months: an administrator closes a person's month, freezing its figures as they
// stand. In per-person mode the server refuses every later change below level 3.
#include "ServerSetup.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace hf {

class clsDatabase;

namespace months {

struct ClosedMonth {
    QString user;
    int year = 0;
    int month = 0;
    QDateTime closedAt;
    QString closedBy;   // login role (server) or account (file)
    QString figures;    // the month's figures at closing, as JSON
};

// The closed months of the user, oldest first; nullopt when the query failed.
std::optional<QList<ClosedMonth>> ClosedMonthsOf(clsDatabase& db, const QString& user);
// Whether the month is closed; false also when nothing can be read.
bool IsClosed(clsDatabase& db, const QString& user, int month, int year);
// Closing a closed month again is refused, as is reopening an open one.
server::Outcome Close(clsDatabase& db, const QString& user, int month, int year, const QString& figures);
server::Outcome Reopen(clsDatabase& db, const QString& user, int month, int year);

// The first closed month (YYYY-MM) the interval from..to touches; nullopt when it touches
// none or nothing can be read (a database without closed months). Safe inside a
// transaction: a database without the table is asked nothing that fails.
std::optional<QString> ClosedMonthIn(clsDatabase& db, const QString& user, const QDateTime& from, const QDateTime& to);

// The figures written when the month was closed (JSON); nullopt for an open month.
std::optional<QString> FrozenFigures(clsDatabase& db, const QString& user, int month, int year);

// The table on the file back end (the server's set-up makes its own).
bool EnsureTable(clsDatabase& db);

} // namespace months
} // namespace hf
