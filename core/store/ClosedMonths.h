// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Closed months: an administrator closes a person's month, freezing its figures as they
// stand. In per-person mode the server refuses every later change below level 3.
#include "ServerSetup.h"

#include <QDate>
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
// The statement ClosedMonthsOf sends, to read it along with another message.
QString ClosedMonthsRead(const QString& user);
// Whether the month is closed; false also when nothing can be read.
bool IsClosed(clsDatabase& db, const QString& user, int month, int year);
// Closing a closed month again is refused, as is reopening an open one.
server::Outcome Close(clsDatabase& db, const QString& user, int month, int year, const QString& figures);
server::Outcome Reopen(clsDatabase& db, const QString& user, int month, int year);

// The first closed month (YYYY-MM) the interval from..to touches; nullopt when it touches
// none or nothing can be read (a database without closed months). Safe inside a
// transaction: a database without the table is asked nothing that fails.
std::optional<QString> ClosedMonthIn(clsDatabase& db, const QString& user, const QDateTime& from, const QDateTime& to);

// What a write changes of one user's time: the months from `first` to `last`.
struct Touch {
    QString user;
    QDate first;
    QDate last;
};
// The first closed month (YYYY-MM) the writes touch, asked in one query; nullopt when they
// touch none or it could not be read (then `failed`); `who` gets the month's user.
std::optional<QString> ClosedMonthTouched(clsDatabase& db, const QList<Touch>& touches, bool* failed = nullptr,
                                          QString* who = nullptr);
// Whether a write touching these months is refused: a closed month below level 3, or the
// months could not be read. A refusal is the database's last failure, told as the server
// tells it; call it under the write's lock.
bool RefusesWrite(clsDatabase& db, const QList<Touch>& touches);

// Whether this database keeps closed months (a server without the set-up keeps none).
bool Kept(clsDatabase& db);
// The figures (JSON) a closed month was closed with; nullopt for an open month.
std::optional<QString> FiguresOf(clsDatabase& db, const QString& user, int month, int year);

// Why this database keeps no closed months, in plain words (a server without the set-up);
// empty when it keeps them.
QString Unavailable(clsDatabase& db);

// The table on the file back end (the server's set-up makes its own).
bool EnsureTable(clsDatabase& db);

} // namespace months
} // namespace hf
