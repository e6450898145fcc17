// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProfileImport.h"

#include "ClosedMonths.h"
#include "EntryRules.h"
#include "Schema.h"
#include "StoreValues_p.h"
#include "TimeSlices.h"
#include "clsDatabase.h"
#include "engines/SqlCipherEngine.h"

#include "services/Trace.h"

#include <algorithm>

namespace hf::profileimport {
namespace {

using namespace storevalues;

// What an import carries: entries and rules are required, balances and summaries optional.
// Rights and exclusion are left out on purpose.
const QStringList& importedTables() {
    // Import takes the first table as the entries and the second as the rules, so Status and
    // Regeln must stay at the front of this list.
    static const QStringList t = {QStringLiteral("Status"), QStringLiteral("Regeln"), QStringLiteral("Vorgaben"),
                                  QStringLiteral("Zusammenfassung")};
    return t;
}
// A missing optional table is still imported as an empty one, so newUser's rows in it are deleted
// and none are written back.
bool required(const QString& table) {
    return table == QLatin1String("Status") || table == QLatin1String("Regeln");
}

// Builds the SQL literal of one value according to its schema type. A null value gives NULL, and
// so does text that comes back empty from quote. A YesNo value is true for "1", "true" or "-1"
// after trimming and lowercasing, and false otherwise. An unreadable date also becomes NULL.
QString literal(clsDatabase& db, const QVariant& v, schema::Type type) {
    if (isNull(v))
        return QStringLiteral("NULL");
    switch (type) {
    case schema::Type::Text:
    case schema::Type::Memo: {
        const QString t = clsDatabase::quote(v.toString());
        return t.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + t + QLatin1Char('\'');
    }
    case schema::Type::Long:
    case schema::Type::AutoNumber:
        return QString::number(v.toLongLong());
    case schema::Type::Double:
        return clsDatabase::replaceSeperator(v.toDouble());
    case schema::Type::DateTime: {
        const QDateTime d = toDateTime(v);
        return d.isValid() ? db.formatDate(d) : QStringLiteral("NULL");
    }
    case schema::Type::YesNo: {
        const QString t = v.toString().trimmed().toLower();
        return db.cast(t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("-1")
                           ? QStringLiteral("True") : QStringLiteral("False"), 1);
    }
    }
    return QStringLiteral("NULL");
}

// One row of the file, as read.
struct SourceRow {
    // When the file's table has an ID column, readSource appends that ID after these values, so
    // values can be one longer than columns.
    QList<QVariant> values;   // in the order of the table's columns (AutoNumber left out)
};

// The columns are always the schema's non-AutoNumber names. This holds even when the file lacks
// the table, in which case rows stay empty.
struct SourceTable {
    const schema::Table* table = nullptr;
    QStringList columns;
    QList<SourceRow> rows;
};

// The pause is held in seconds, as pauseSeconds converts it, so that it can be compared with
// secsTo.
struct Entry {
    qint64 id = 0;
    QDateTime start;
    QDateTime end;
    int pause = 0;
    QString kind;
    QString project;
    QString remark;
};

// The limit is set only for the text faults, so Describe can name the bound.
Result entryFault(const Entry& e, EntryFault fault, int limit = 0) {
    Result r;
    r.problem = Problem::BadEntry;
    r.fault = fault;
    r.sourceId = e.id;
    r.start = e.start;
    r.limit = limit;
    r.table = QStringLiteral("Status");
    return r;
}

// Every rule an entry command applies to what is typed, on one entry as it would be stored.
EntryFault checkEntry(const Entry& e, double workdayHours) {
    // The checks run in this order, and the first one that fails is the one reported. For example,
    // an entry that ends before it starts and also has an unknown kind reports EndNotAfterStart.
    if (!e.start.isValid() || !e.end.isValid() || clsDatabase::IsNoDate(e.start))
        return EntryFault::NoStart;
    if (e.end <= e.start)
        return EntryFault::EndNotAfterStart;
    if (!entryrules::InRange(e.start, e.end))
        return EntryFault::OutOfRange;
    // Stored entries lie within one day; one ending at the next midnight is the same day.
    if (e.end.date() != e.start.date() && e.end != QDateTime(e.start.date().addDays(1), QTime(0, 0)))
        return EntryFault::SpansDays;
    // From 08:00 to 08:30 the entry lasts 1800 seconds, so a pause of 1800 seconds passes and one
    // of 1801 fails.
    if (e.pause > e.start.secsTo(e.end))
        return EntryFault::PauseTooLong;
    if (!entryrules::IsKnownKind(e.kind))
        return EntryFault::UnknownKind;
    if (entryrules::AbsenceTooLong(e.kind, e.start, e.end, workdayHours))
        return EntryFault::AbsenceTooLong;
    switch (entryrules::TextTooLong(e.project, e.remark)) {
    case entryrules::TextField::Project: return EntryFault::ProjectTooLong;
    case entryrules::TextField::Remark: return EntryFault::RemarkTooLong;
    case entryrules::TextField::None: break;
    }
    return EntryFault::None;
}

Result failure(Problem p, const QString& table = {}) {
    Result r;
    r.problem = p;
    r.table = table;
    return r;
}

// Reads the user's rows of each imported table; Unreadable or MissingTable when the file is
// not a profile export.
Result readSource(const QString& file, const QString& user, QList<SourceTable>& out) {
    // The file is opened by an engine local to this call and separate from the store's own
    // connection.
    SqlCipherEngine source;
    // A non-zero return from openReadOnly or query is taken as failure.
    if (source.openReadOnly(file))
        return failure(Problem::Unreadable);
    // Table names are lowercased, so a table is recognised whatever the case of its name in the
    // file.
    QStringList present;
    for (const QString& t : source.tableNames())
        present << t.toLower();
    for (const QString& name : importedTables()) {
        SourceTable st;
        st.table = schema::FindTable(name);
        for (const schema::Column& c : st.table->columns)
            if (c.type != schema::Type::AutoNumber)
                st.columns << c.name;
        // A missing optional table is still appended, which keeps every table at the index that
        // Import expects.
        if (!present.contains(name.toLower())) {
            if (required(name))
                return failure(Problem::MissingTable, name);
            out.append(st);
            continue;
        }
        ResultSetPtr rs;
        // Only the given user's rows are read, and rows of other profiles in the file are ignored.
        QString sql = QStringLiteral("SELECT * FROM ") + name + QStringLiteral(" WHERE Anwender='") + clsDatabase::quote(user)
                      + QLatin1Char('\'');
        if (name == QLatin1String("Status"))
            sql += QStringLiteral(" ORDER BY Angemeldet, ID");
        if (source.query(sql, rs) || !rs)
            return failure(Problem::Unreadable, name);
        // A column the file lacks gets index -1, so it is read as a null value and written as
        // NULL.
        QList<int> index;
        for (const QString& c : st.columns)
            index << rs->columnIndex(c);
        const int idColumn = rs->columnIndex(QStringLiteral("ID"));
        for (; !rs->isEOF(); rs->MoveNext()) {
            SourceRow row;
            for (int i : index)
                row.values << (i < 0 ? QVariant() : rs->Fields(i));
            if (idColumn >= 0)
                row.values << rs->Fields(idColumn);   // kept for naming a bad entry, not written
            st.rows.append(row);
        }
        out.append(st);
    }
    return {};
}

// Every non-null text in every row is checked after deQuote. Text is checked against its column
// size and memo against kRemarkMaxLength, and the first overlong value is returned. Anwender is
// skipped because Import replaces it with newUser.
Result checkTexts(const SourceTable& st) {
    for (const SourceRow& row : st.rows)
        for (qsizetype i = 0; i < st.columns.size(); ++i) {
            const schema::Column* c = nullptr;
            for (const schema::Column& col : st.table->columns)
                if (col.name == st.columns[i])
                    c = &col;
            if (!c || isNull(row.values[i]) || c->name == QLatin1String("Anwender"))
                continue;
            const int limit = c->type == schema::Type::Text ? c->size
                              : c->type == schema::Type::Memo ? entryrules::kRemarkMaxLength : 0;
            // A column whose limit is 0, such as a number, a date or a Text column of size 0, is
            // never measured.
            if (limit > 0 && clsDatabase::deQuote(row.values[i]).size() > limit) {
                Result r = failure(Problem::TextTooLong, st.table->name);
                r.column = c->name;
                r.limit = limit;
                return r;
            }
        }
    return {};
}

QVariant valueOf(const SourceTable& st, const SourceRow& row, const char* column) {
    // value() returns an empty QVariant for an index out of range.
    const qsizetype i = st.columns.indexOf(QLatin1String(column));
    return i < 0 ? QVariant() : row.values.value(i);
}

Result checkEntries(const SourceTable& status, const SourceTable& rules) {
    // Only the first rules row counts. Without usable values, the defaults of WorkdayHours give an
    // 8-hour day.
    double hours = 0, days = 0;
    if (!rules.rows.isEmpty()) {
        hours = toDouble(valueOf(rules, rules.rows.first(), "Wochenstunden"));
        days = toDouble(valueOf(rules, rules.rows.first(), "Wochentage"));
    }
    const double workday = entryrules::WorkdayHours(hours, days);
    QList<Entry> entries;
    for (const SourceRow& row : status.rows) {
        Entry e;
        // The trailing ID exists only when readSource appended it; otherwise the entry is named
        // with 0.
        e.id = row.values.size() > status.columns.size() ? row.values.last().toLongLong() : 0;
        e.start = toDateTime(valueOf(status, row, "Angemeldet"));
        e.end = toDateTime(valueOf(status, row, "Abgemeldet"));
        e.pause = pauseSeconds(valueOf(status, row, "Pause"));
        e.kind = clsDatabase::deQuote(valueOf(status, row, "Spezial"));
        e.project = clsDatabase::deQuote(valueOf(status, row, "Projekt"));
        e.remark = clsDatabase::deQuote(valueOf(status, row, "Bemerkung"));
        const EntryFault f = checkEntry(e, workday);
        if (f != EntryFault::None) {
            const int limit = f == EntryFault::ProjectTooLong ? entryrules::kProjectMaxLength
                              : f == EntryFault::RemarkTooLong ? entryrules::kRemarkMaxLength : 0;
            return entryFault(e, f, limit);
        }
        entries.append(e);
    }
    // Once the entries are sorted by start, comparing neighbours is enough. After 08:00–12:00, an
    // entry 11:30–13:00 is reported as Overlaps, while one starting at exactly 12:00 passes
    // because the comparison is strict.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.start < b.start; });
    for (qsizetype i = 1; i < entries.size(); ++i)
        if (entries[i].start < entries[i - 1].end)
            return entryFault(entries[i], EntryFault::Overlaps);
    return {};
}

} // namespace

// Names are deQuoted before they are compared, and empty names and duplicates are dropped.
QStringList ProfilesIn(const QString& file) {
    SqlCipherEngine source;
    QStringList users;
    if (source.openReadOnly(file))
        return users;
    ResultSetPtr rs;
    if (source.query(QStringLiteral("SELECT DISTINCT Anwender FROM Regeln ORDER BY Anwender"), rs) || !rs)
        return users;
    for (; !rs->isEOF(); rs->MoveNext()) {
        const QString u = clsDatabase::deQuote(rs->Fields(0));
        if (!u.isEmpty() && !users.contains(u))
            users << u;
    }
    return users;
}

// Everything in the file is read and checked before any statement runs against the store, so a
// refused file leaves the store untouched.
Result Import(clsDatabase& db, const QString& file, const QString& user, const QString& newUser) {
    FuncTrace trace("ImportProfile", QStringLiteral("strUser->") + user);
    // With no connection or an empty name, the result is WriteFailed without the file being
    // opened.
    if (!db.isConnected() || user.isEmpty() || newUser.isEmpty())
        return failure(Problem::WriteFailed);
    QList<SourceTable> tables;
    if (Result r = readSource(file, user, tables); !r.ok())
        return r;
    const SourceTable& status = tables[0];
    const SourceTable& rules = tables[1];
    // A user without a rules row in the file counts as absent, even if that user has entries.
    if (rules.rows.isEmpty())
        return failure(Problem::NoProfile, rules.table->name);
    // Entries are checked before texts, so an overlong project or remark in Status is reported as
    // a BadEntry with its entry ID rather than as TextTooLong.
    if (Result r = checkEntries(status, rules); !r.ok())
        return r;
    for (const SourceTable& st : tables)
        if (Result r = checkTexts(st); !r.ok())
            return r;

    // newUser is quoted once here and used in both the deletes and the Anwender of every inserted
    // row.
    const QString n = clsDatabase::quote(newUser);
    bool ok = false;
    {
        Transaction tx(db);
        // Every row of newUser is replaced: a closed month of newUser stays as it was closed.
        ok = tx.active() && !months::RefusesWrite(db, {{newUser, QDate(1, 1, 1), QDate(9999, 12, 31)}});
        // Every imported table is cleared, including those absent from the file. Because ok
        // short-circuits, no further statement runs after the first failure.
        for (const SourceTable& st : tables)
            ok = ok && db.ExecSQL(QStringLiteral("DELETE FROM ") + st.table->name + QStringLiteral(" WHERE Anwender='") + n
                                  + QLatin1Char('\''));
        // Rows go in 100 per INSERT: 250 rows take three statements of 100, 100 and 50.
        constexpr qsizetype kChunk = 100;
        for (const SourceTable& st : tables) {
            QStringList rows;
            for (const SourceRow& row : st.rows) {
                QStringList values;
                for (qsizetype i = 0; i < st.columns.size(); ++i) {
                    const QString& column = st.columns[i];
                    // A column not found in the schema is written as text.
                    schema::Type type = schema::Type::Text;
                    for (const schema::Column& c : st.table->columns)
                        if (c.name == column)
                            type = c.type;
                    // The file's Anwender is never written; every row takes newUser, which is how
                    // user is renamed to newUser.
                    values << (column == QLatin1String("Anwender") ? QLatin1Char('\'') + n + QLatin1Char('\'')
                                                                   : literal(db, row.values[i], type));
                }
                rows << values.join(QLatin1Char(','));
            }
            // Only the first columns.size() values are written, so the appended ID never reaches
            // the store.
            for (qsizetype j = 0; ok && j < rows.size(); j += kChunk)
                ok = db.ExecSQL(QStringLiteral("INSERT INTO ") + st.table->name + QStringLiteral(" (")
                                + st.columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
                                + rows.mid(j, kChunk).join(QStringLiteral("),(")) + QLatin1Char(')'));
        }
        // SetChange runs inside the same transaction, and the commit happens only if every earlier
        // step succeeded.
        ok = ok && db.SetChange(newUser) && tx.commit();
    }
    // Cached summaries are dropped after the transaction's scope has ended, whether the write
    // succeeded or not.
    db.ClearSummary();
    if (!ok) {
        trace.error(QStringLiteral("Information: import failed, the data are unchanged"));
        return failure(Problem::WriteFailed);
    }
    return {};
}

QString Describe(const Result& r, const QString& file, const QString& user) {
    switch (r.problem) {
    case Problem::None:
        return {};
    case Problem::Unreadable:
        return QStringLiteral("%1 cannot be read as a plain database file").arg(file);
    case Problem::MissingTable:
        return QStringLiteral("%1 has no table %2, so it holds no complete profile").arg(file, r.table);
    case Problem::NoProfile:
        return QStringLiteral("%1 holds no rules of '%2'").arg(file, user);
    case Problem::TextTooLong:
        return QStringLiteral("%1 holds a %2.%3 of '%4' longer than %5 characters")
            .arg(file, r.table, r.column, user)
            .arg(r.limit);
    case Problem::WriteFailed:
        return QStringLiteral("the data of '%1' could not be stored").arg(user);
    case Problem::BadEntry:
        break;
    }
    // Only BadEntry gets this far; every other problem has already returned its own sentence.
    QString why;
    switch (r.fault) {
    case EntryFault::None: break;
    case EntryFault::NoStart: why = QStringLiteral("it has no valid start or end"); break;
    case EntryFault::EndNotAfterStart: why = QStringLiteral("it ends before it starts"); break;
    case EntryFault::OutOfRange:
        why = QStringLiteral("it lies outside the years %1 to %2").arg(entryrules::kFirstYear).arg(entryrules::kLastYear);
        break;
    case EntryFault::SpansDays: why = QStringLiteral("it runs over more than one day"); break;
    case EntryFault::Overlaps: why = QStringLiteral("it overlaps the entry before it"); break;
    case EntryFault::PauseTooLong: why = QStringLiteral("its pause is longer than the entry"); break;
    case EntryFault::UnknownKind: why = QStringLiteral("its kind is none of K, U, F, \u00DC, B"); break;
    case EntryFault::AbsenceTooLong: why = QStringLiteral("the absence is longer than a working day"); break;
    case EntryFault::ProjectTooLong: why = QStringLiteral("its project is longer than %1 characters").arg(r.limit); break;
    case EntryFault::RemarkTooLong: why = QStringLiteral("its remark is longer than %1 characters").arg(r.limit); break;
    }
    // The ID shown is 0 when the file's Status table had no ID column.
    return QStringLiteral("entry %1 (%2) of '%3' in %4 cannot be stored: %5")
        .arg(r.sourceId)
        .arg(r.start.isValid() ? r.start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("no start"), user, file,
             why);
}

} // namespace hf::profileimport
