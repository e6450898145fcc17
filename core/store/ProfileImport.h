// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One profile's data from a plain database file, as the profile export writes it, into the
// store. The file is only read. What it holds is checked as the entry commands check what
// users type, and a file that breaks a rule is refused whole. Rights and exclusion rows are
// this store's business and never come from a file.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace hf {
class clsDatabase;

namespace profileimport {

enum class Problem {
    None,
    Unreadable,     // no file, not a database, damaged, enciphered or of another layout
    MissingTable,   // table: the rules or entries table the file lacks
    NoProfile,      // the file holds no rules of the user
    BadEntry,       // fault, sourceId, start: the first entry that breaks a rule
    TextTooLong,    // table, column, limit: a text longer than its column takes
    WriteFailed     // the store refused the write; nothing of it was stored
};

enum class EntryFault {
    None,
    NoStart,           // start or end missing, or the shared "no date"
    EndNotAfterStart,
    OutOfRange,        // outside the years the accounting serves
    SpansDays,         // entries are stored one day at a time
    Overlaps,          // shares time with the entry before it
    PauseTooLong,      // a pause longer than the entry
    UnknownKind,
    AbsenceTooLong,    // vacation, sick or overtime off longer than a working day
    ProjectTooLong,
    RemarkTooLong
};

struct Result {
    Problem problem = Problem::None;
    EntryFault fault = EntryFault::None;
    QString table;
    QString column;
    int limit = 0;
    qint64 sourceId = 0;   // the entry's ID in the file
    QDateTime start;
    bool ok() const { return problem == Problem::None; }
};

// The profiles the file holds rules for (empty when it cannot be read).
QStringList ProfilesIn(const QString& file);

// user's entries, rules, balances and summaries from the file replace newUser's in the
// store, in one transaction; nothing is written unless every row passes.
Result Import(clsDatabase& db, const QString& file, const QString& user, const QString& newUser);

// The result in a sentence of English, for the command line and the trace.
QString Describe(const Result& result, const QString& file, const QString& user);

} // namespace profileimport
} // namespace hf
