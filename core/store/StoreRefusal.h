// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A write the server refused on purpose (missing rights, a closed month) is no failure of
// the database: the person is told why in plain words instead of "could not be stored".
#include <QString>

namespace hf {

class clsDatabase;

namespace refusal {

enum class Kind {
    None,         // no refusal: an ordinary failure (or none)
    NoRight,      // the account may not do this (rights level, another person's rows)
    MonthClosed   // the write touches a closed month
};

struct Refusal {
    Kind kind = Kind::None;
    int level = 0;    // NoRight: the rights level it needs, 0 when the server did not say
    QString month;    // MonthClosed: YYYY-MM, empty when the server did not say
};

// What a failure was, from the server's SQLSTATE and message.
Refusal Classify(const QString& sqlState, const QString& message);
// The last failure of the connection.
Refusal Of(const clsDatabase& db);

// The message for the person, in the current language; empty for Kind::None.
QString Message(const Refusal& r);
// The message for the last failure of the connection; empty when it was no refusal.
QString MessageOf(const clsDatabase& db);

} // namespace refusal
} // namespace hf
