// SPDX-License-Identifier: GPL-3.0-or-later
// Longer than most: every entry write (overlap check, midnight split, closed-month guard)
// runs under one lock and transaction, and its steps read best side by side.
// Time entries: adding, changing, splitting, deleting and reading a user's intervals.
#include "DatabaseEntries.h"
#include "clsDatabase_p.h"
#include "ClosedMonths.h"
#include "StoreValues_p.h"
#include "TimeSlices.h"
#include "EntryRules.h"

#include "StoreEvents.h"

#include "services/Localize.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"

#include <QLocale>
#include <algorithm>
#include <numeric>

namespace hf {

using namespace storevalues;
namespace sl = slices;

namespace {

// Formats in the default QLocale's short format; used for the status-bar text and the trace.
QString localText(const QDateTime& d) {
    return QLocale().toString(d, QLocale::ShortFormat);
}

// The trace's text of an interval; formatting dates in the locale is not free, so only
// a tracing build does it.
QString traceText(const QString& user, const QDateTime& start, const QDateTime& end) {
    // In a build where kTraceFull is false, the whole text is skipped and the trace gets an empty
    // string, so no locale formatting happens on that path.
    if constexpr (!kTraceFull)
        return {};
    return QStringLiteral("pUser->") + user + QStringLiteral(", pLoggedOn->") + localText(start)
           + QStringLiteral(", pLoggedOff->") + localText(end);
}

// Each call builds a fresh clsLocalize for the "clsDatabase" string table and returns string n
// from it; AskOverwrite uses numbers 8, 9 and 12.
QString message(int n) {
    clsLocalize strings;
    strings.Init(ProgramName(), QStringLiteral("clsDatabase"));
    return strings.getRegisteredString(n);
}

// One existing entry as the clearing step needs it.
struct Row {
    // The entry's ID, used to target the UPDATE or the batched DELETE once the plan has decided
    // its fate.
    int id = 0;
    sl::Interval interval;
    QString project;
    QString remark;
    QString kind;
    // Pause in whole seconds, as pauseSeconds() reads it from the Pause column; SplitPause and
    // CapPause work on this value.
    int pause = 0;
};

// The facade's text helpers, called as its own members would.
constexpr auto quote = &clsDatabase::quote;
// Pointers to the facade's static helpers, so code in this file can call quote(x) and deQuote(x)
// unqualified.
constexpr auto deQuote = &clsDatabase::deQuote;

// Column values of an entry's texts: no project is "NN", an empty remark or kind NULL.
QString projectLiteral(const QString& project) {
    // The text is quoted first, then wrapped in single quotes; an empty result is stored as the
    // literal 'NN'. For example, "" becomes 'NN' and "Alpha" becomes 'Alpha'.
    const QString p = clsDatabase::quote(project);
    return p.isEmpty() ? QStringLiteral("'NN'") : QLatin1Char('\'') + p + QLatin1Char('\'');
}
QString textOrNull(const QString& text) {
    // Same wrapping as projectLiteral, but an empty text becomes an unquoted null, so the column
    // holds SQL NULL rather than an empty string.
    const QString t = clsDatabase::quote(text);
    return t.isEmpty() ? QStringLiteral("null") : QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Collects (month, year) pairs in first-seen order without duplicates. For example, two pieces
// starting at 22:00 on the last day of January and at 00:00 on the first of February add (1, y)
// and then (2, y).
void addMonth(QList<std::pair<int, int>>& months, const QDateTime& d) {
    const std::pair<int, int> m{d.date().month(), d.date().year()};
    if (!months.contains(m))
        months.append(m);
}

} // namespace

QString DatabaseEntries::pauseLiteral(int seconds) const {
    // The pause is stored as a time of day on a fixed base date, formatted by the dialect's
    // formatDate. Negative seconds are clamped to 0, and 1800 seconds becomes 00:30 on that date.
    return m_db.formatDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0).addSecs(qMax(0, seconds))));
}

bool DatabaseEntries::InsertEntry(const QString& user, const QDateTime& start, const QDateTime& end,
                                  const QString& project, const QString& remark, const QString& kind,
                                  int pauseSeconds) {
    // Writes one row with all seven columns from the arguments and returns ExecSQL's success.
    // Callers check the result and abandon their transaction's work on false.
    return m_db.ExecSQL(QStringLiteral("insert into status (anwender,angemeldet,abgemeldet,projekt,bemerkung,spezial,pause"
                                       ") values ('")
                        + quote(user) + QStringLiteral("', ") + m_db.formatDate(start) + QStringLiteral(", ")
                        + m_db.formatDate(end)
                        + QStringLiteral(", ") + projectLiteral(project) + QStringLiteral(", ") + textOrNull(remark)
                        + QStringLiteral(", ") + textOrNull(kind) + QStringLiteral(", ")
                        + pauseLiteral(pauseSeconds) + QLatin1Char(')'));
}

// The start column in a condition that must not choose the start index: the end index
// bounds that half of an overlap query, and the file engine's planner would otherwise take
// the start index for a range open to the past.
QString DatabaseEntries::startNotIndexed() const {
    // The unary plus turns the column into an expression for the file engine; the other dialects
    // get the plain column name.
    return m_db.dialect() == Dialect::File ? QStringLiteral("+Angemeldet") : QStringLiteral("Angemeldet");
}

// Meant to run as the first statement inside a Transaction, so the lock lasts until that
// transaction ends. Every write path here calls it right after checking tx.active(), and a dialect
// not listed returns false.
bool DatabaseEntries::LockEntries() {
    switch (m_db.dialect()) {
    case Dialect::PostgreSQL:
        // Conflicts with itself, not with readers: two writers of entries take turns.
        return m_db.ExecSQL(QStringLiteral("LOCK TABLE Status IN SHARE ROW EXCLUSIVE MODE"));
    case Dialect::SqlServer:
        // WHERE 1=0 reads no row but still takes the exclusive table lock, which HOLDLOCK keeps
        // until the transaction ends. A non-null result is taken as success.
        return m_db.QuerySQL(QStringLiteral("SELECT count(*) AS n FROM Status WITH (TABLOCKX, HOLDLOCK) WHERE 1=0"))
               != nullptr;
    case Dialect::File:
        // A write as the first statement takes the file's write lock before anything is
        // read, so a second writer waits instead of failing on a lock upgrade.
        return m_db.ExecSQL(QStringLiteral("DELETE FROM Status WHERE 1=0"));
    }
    return false;
}

// Removes, cuts or trims the user's entries under [start, end], excludedId aside. Runs
// inside the caller's transaction. With `retry`, an entry that already is exactly this one
// is left alone and reported, so storing it again changes nothing.
DatabaseEntries::Clearing DatabaseEntries::ClearUnder(const QString& user, const QDateTime& start, const QDateTime& end,
                                                      int excludedId, const sl::EntryFields* retry) {
    // Both halves use inclusive bounds on s and e. An entry that merely touches the new interval
    // (ending exactly at start, or starting exactly at end) is still fetched, and PlanOverlaps
    // decides what happens to it.
    FuncTrace trace("ClearUnder");
    // Entries starting inside the interval, and entries starting before it that reach
    // into it: each half is one bounded range of an index, whatever length entries have.
    const QString head = QStringLiteral("SELECT ID, Angemeldet, Abgemeldet, Projekt, Bemerkung, Spezial, Pause "
                                        "FROM Status WHERE Anwender='")
                         + quote(user) + QStringLiteral("' AND ID <> ") + QString::number(excludedId);
    const QString s = m_db.formatDate(start), e = m_db.formatDate(end);
    ResultSetPtr rs = m_db.QuerySQL(head + QStringLiteral(" AND Angemeldet >= ") + s
                                    + QStringLiteral(" AND Angemeldet <= ") + e
                                    + QStringLiteral(" UNION ALL ") + head + QStringLiteral(" AND Abgemeldet >= ") + s
                                    + QStringLiteral(" AND ") + startNotIndexed() + QStringLiteral(" < ") + s);
    // Nothing has been changed yet when the query fails, so Failed leaves the caller's transaction
    // with no partial work from this call.
    if (!rs)
        return Clearing::Failed;
    QList<Row> rows;
    QList<sl::Existing> existing;
    for (; !rs->isEOF(); rs->MoveNext()) {
        Row r;
        r.id = rs->Fields(QStringLiteral("ID")).toInt();
        r.interval = {toDateTime(rs->Fields(QStringLiteral("Angemeldet"))),
                      toDateTime(rs->Fields(QStringLiteral("Abgemeldet")))};
        r.project = deQuote(rs->Fields(QStringLiteral("Projekt")));
        r.remark = deQuote(rs->Fields(QStringLiteral("Bemerkung")));
        r.kind = deQuote(rs->Fields(QStringLiteral("Spezial")));
        r.pause = pauseSeconds(rs->Fields(QStringLiteral("Pause")));
        rows.append(r);
        existing.append({r.id, r.interval});
    }
    // The result set is released before any UPDATE, INSERT or DELETE runs on the same connection.
    rs.reset();
    // The check runs only when a retry description is passed. An existing row with exactly [start,
    // end] and equal stored fields (project, remark, kind, pause) stops the clearing before
    // anything is changed.
    if (retry)
        for (const Row& r : rows)
            if (r.interval == sl::Interval{start, end}
                && sl::StoredFields(r.project, r.remark, r.kind, r.pause) == *retry)
                return Clearing::AlreadyStored;
    // In the order the plan expects (the first strict container is the one split).
    QList<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&rows](qsizetype a, qsizetype b) {
        return std::pair(rows[a].interval.start, rows[a].id) < std::pair(rows[b].interval.start, rows[b].id);
    });
    QList<Row> sorted;
    existing.clear();
    for (const qsizetype i : order) {
        sorted.append(rows[i]);
        existing.append({rows[i].id, rows[i].interval});
    }
    rows = sorted;

    // One Overlap per fetched entry, each with a fate and the parts of the entry to keep (kept,
    // plus keptAfter for a split).
    const QList<sl::Overlap> plan = sl::PlanOverlaps(existing, {start, end});
    QStringList gone;
    for (qsizetype i = 0; i < plan.size(); ++i) {
        const sl::Overlap& o = plan[i];
        const Row& r = rows[i];
        switch (o.fate) {
        case sl::Fate::Keep:
            break;
        // Deletions are only gathered here and run as one statement after the loop.
        case sl::Fate::Delete:
            gone << QString::number(o.id);
            break;
        case sl::Fate::Split: {
            // A split entry is replaced by two new rows around the new interval. SplitPause
            // divides the old pause by the lengths of the two kept parts, and the old row's ID
            // joins the batched delete.
            gone << QString::number(o.id);
            const auto [before, after] = sl::SplitPause(r.pause, o.kept.start.secsTo(o.kept.end),
                                                        o.keptAfter.start.secsTo(o.keptAfter.end));
            // A failure in either insert returns Failed at once. Earlier inserts and updates of
            // this call are then part of the caller's uncommitted transaction.
            if (!InsertEntry(user, o.kept.start, o.kept.end, r.project, r.remark, r.kind, before)
                || !InsertEntry(user, o.keptAfter.start, o.keptAfter.end, r.project, r.remark, r.kind, after))
                return Clearing::Failed;
            break;
        }
        case sl::Fate::TrimEnd:
        case sl::Fate::TrimStart: {
            // A trim moves only one boundary: the end for TrimEnd, the start for TrimStart. The
            // pause column is added to the same UPDATE only when capping changed it.
            const bool atEnd = o.fate == sl::Fate::TrimEnd;
            QString sql = QStringLiteral("UPDATE Status SET ")
                          + (atEnd ? QStringLiteral("Abgemeldet=") + m_db.formatDate(o.kept.end)
                                   : QStringLiteral("Angemeldet=") + m_db.formatDate(o.kept.start));
            // A trimmed entry must not keep a pause longer than what is left of it.
            const int capped = sl::CapPause(r.pause, o.kept.start.secsTo(o.kept.end));
            if (capped != r.pause)
                sql += QStringLiteral(", Pause=") + pauseLiteral(capped);
            if (!m_db.ExecSQL(sql + QStringLiteral(" WHERE ID=") + QString::number(o.id)))
                return Clearing::Failed;
            break;
        }
        }
    }
    // The batched DELETE runs only when something is marked to go. New rows inserted for splits
    // get their own IDs, so they are never among the deleted.
    if (!gone.isEmpty()
        && !m_db.ExecSQL(QStringLiteral("DELETE FROM Status WHERE ID IN (") + gone.join(QLatin1Char(','))
                         + QLatin1Char(')')))
        return Clearing::Failed;
    return Clearing::Cleared;
}

clsDatabase::EntryCheck DatabaseEntries::CheckEntry(const QString& user, const QDateTime& start, const QDateTime& end,
                                                    const QString& kind) {
    // A default EntryCheck is returned unchanged for an in-range entry that is not a day absence;
    // the range test comes first and ends the check.
    EntryCheck check;
    if (!entryrules::InRange(start, end)) {
        check.rule = EntryRule::OutOfRange;
        return check;
    }
    if (!entryrules::IsDayAbsence(kind))
        return check;
    // Start values for the user's rules; GetRegeln may replace them, and only hours and days feed
    // WorkdayHours here.
    double hours = 40, drive = 0;
    int days = 5, vacation = 30, state = 0;
    m_db.GetRegeln(user, hours, days, vacation, drive, state);
    check.workdayHours = entryrules::WorkdayHours(hours, days);
    // workdayHours is filled in for every day absence, whether or not the length rule refuses it,
    // so a caller can show it either way.
    if (entryrules::AbsenceTooLong(kind, start, end, check.workdayHours))
        check.rule = EntryRule::AbsenceTooLong;
    return check;
}

bool DatabaseEntries::AskOverwrite() {
    // The question is strings 8 and 9 joined by a newline, with string 12 as title. Any answer
    // other than Yes counts as a no.
    const int answer = ShowMessage(message(8) + QLatin1Char('\n') + message(9), int(Msg::YesNo) + int(Msg::Question), message(12));
    return answer == Msg::Yes;
}

// Why the entry cannot be written as given (nullopt: it can, its pause in pauseSeconds).
std::optional<clsDatabase::EntryResult> DatabaseEntries::refusalOf(const QString& user, const QDateTime& start,
                                                                  const QDateTime& end, const QString& project,
                                                                  const QString& remark, const QString& pause,
                                                                  const QString& kind, int& pauseSeconds,
                                                                  FuncTrace& trace) {
    // An unparsable pause fails before the entry rules are consulted, and pauseSeconds is written
    // only when the function returns nullopt.
    const std::optional<int> parsed = sl::ParsePause(pause);
    if (!parsed) {
        trace.error(QStringLiteral("Information: no time: ") + pause);
        return EntryResult::Failed;
    }
    // The entry is refused when either a date rule is broken or either the project or the remark
    // text is too long.
    if (CheckEntry(user, start, end, kind).rule != EntryRule::Ok
        || entryrules::TextTooLong(project, remark) != entryrules::TextField::None) {
        trace.error(QStringLiteral("Information: entry refused by the entry rules"));
        return EntryResult::Refused;
    }
    pauseSeconds = *parsed;
    return std::nullopt;
}

clsDatabase::EntryResult DatabaseEntries::AddNewEntry(const QString& user, const QDateTime& start, const QDateTime& end,
                                                      const QString& project, const QString& remark, QString& pause,
                                                      const QString& kind, bool bolRecalc, OnOverlap onOverlap) {
    // An invalid or empty interval, or one whose end is before its start, is ignored before the
    // connection is checked and without any trace.
    if (!start.isValid() || !end.isValid() || end <= start)
        return EntryResult::Ignored;
    FuncTrace trace("AddNewEntry", traceText(user, start, end));
    if (!m_db.isConnected()) {
        trace.error(QStringLiteral("Information: not connected"));
        return EntryResult::Failed;
    }
    // The shared "no date" would read back as an entry without a start.
    if (clsDatabase::IsNoDate(start)) {
        trace.error(QStringLiteral("Information: the no-date instant cannot start an entry"));
        return EntryResult::Failed;
    }
    int pauseSeconds = 0;
    if (const std::optional<EntryResult> no = refusalOf(user, start, end, project, remark, pause, kind, pauseSeconds, trace))
        return *no;
    const std::optional<int> pauseSecs = pauseSeconds;
    if (StatusShown())
        ShowStatus(QStringLiteral("Neuer Eintrag: ") + localText(start) + QStringLiteral(" - ") + localText(end));

    // PlanEntry splits the interval into pieces, each with its own pause, and reports whether the
    // pause had to be capped. No pieces means nothing to store.
    const sl::EntryPlan plan = sl::PlanEntry(start, end, *pauseSecs);
    if (plan.pieces.isEmpty())
        return EntryResult::Ignored;
    QList<sl::Interval> pieces;
    // fields[i] describes piece i exactly as it would be stored. EntriesReplaced and ClearUnder
    // compare against it to recognise a retry.
    QList<sl::EntryFields> fields;   // what each piece is stored as: an entry just like it is this one
    for (const sl::PlannedPiece& piece : plan.pieces) {
        pieces.append(piece.interval);
        fields.append(sl::StoredFields(project, remark, kind, piece.pauseSeconds));
    }

    QList<std::pair<int, int>> months;
    // The lambda runs inside WriteUnderLock's locked transaction. months is cleared first so it
    // lists only the months written by this run.
    const EntryResult result = WriteUnderLock(user, pieces, 0, onOverlap, &fields, [&] {
        months.clear();
        // The last day is taken from the last piece's end minus one millisecond, so a piece ending
        // exactly at midnight does not make the following day's month count. For example, an end
        // at 00:00 on the first of a month checks only the day before.
        if (months::RefusesWrite(m_db, {{user, pieces.first().start.date(), pieces.last().end.addMSecs(-1).date()}}))
            return false;
        for (qsizetype i = 0; i < plan.pieces.size(); ++i) {
            const sl::PlannedPiece& piece = plan.pieces[i];
            // ClearUnder gets excludedId 0 and this piece's fields, so an identical stored entry
            // is reported as AlreadyStored instead of being cleared.
            switch (ClearUnder(user, piece.interval.start, piece.interval.end, 0, &fields[i])) {
            case Clearing::Failed:
                return false;
            case Clearing::AlreadyStored:
                continue;   // the same entry again (a retry): nothing to write
            case Clearing::Cleared:
                break;
            }
            if (!InsertEntry(user, piece.interval.start, piece.interval.end, project, remark, kind, piece.pauseSeconds))
                return false;
            // A month is added by the piece's start only, and only when a row was actually
            // inserted; a piece skipped as already stored adds no month.
            addMonth(months, piece.interval.start);
        }
        return true;
    });
    if (result != EntryResult::Stored) {
        if (result == EntryResult::Failed)
            trace.error(QStringLiteral("Information: entry not stored, nothing changed"));
        return result;
    }
    // The caller's pause text is rewritten only when the plan capped the pause, so the caller sees
    // the value that was actually stored.
    if (plan.pauseCapped)
        pause = sl::PauseText(plan.finalPauseSeconds);
    // Summaries are requested after the transaction has committed, one request per month written,
    // and only when bolRecalc is set.
    if (bolRecalc)
        for (const auto& [m, y] : months)
            RecalcSummaries(user, m, y);
    return EntryResult::Stored;
}

clsDatabase::EntryResult DatabaseEntries::ModifyEntry(int id, const QString& user, const QDateTime& start,
                                                      const QDateTime& end, const QString& project,
                                                      const QString& remark, QString& pause, const QString& kind,
                                                      bool bolCollision) {
    // Same early exits as AddNewEntry, except that a disconnected database or the no-date start
    // both return Failed without a trace message.
    if (!start.isValid() || !end.isValid() || end <= start)
        return EntryResult::Ignored;
    FuncTrace trace("ModifyEntry", kTraceFull ? QStringLiteral("intID->") + QString::number(id) + QStringLiteral(", ")
                                                       + traceText(user, start, end)
                                                 : QString());
    if (!m_db.isConnected() || clsDatabase::IsNoDate(start))
        return EntryResult::Failed;
    int pauseSeconds = 0;
    if (const std::optional<EntryResult> no = refusalOf(user, start, end, project, remark, pause, kind, pauseSeconds, trace))
        return *no;
    const std::optional<int> pauseSecs = pauseSeconds;
    // The old owner and start are read before any lock is taken. The later UPDATE checks
    // RowsAffected to notice a row that vanished in between.
    ResultSetPtr old =
        m_db.QuerySQL(QStringLiteral("SELECT Anwender, Angemeldet FROM Status WHERE ID=") + QString::number(id));
    if (!old || old->isEOF()) {
        trace.error(QStringLiteral("Information: no entry ") + QString::number(id));
        return EntryResult::Failed;
    }
    const QString oldUser = deQuote(old->Fields(QStringLiteral("Anwender")));
    const QDateTime oldStart = toDateTime(old->Fields(QStringLiteral("Angemeldet")));
    old.reset();

    if (StatusShown())
        ShowStatus(QStringLiteral("Modifiziere Eintrag: ") + localText(start) + QStringLiteral(" - ") + localText(end));

    // The stored pause is capped to the new interval's length in seconds.
    const int capped = sl::CapPause(*pauseSecs, start.secsTo(end));
    // The old month counts as left when the owner changes, or the month or year of the start
    // changes.
    const bool leftOldMonth = oldUser != user || oldStart.date().month() != start.date().month()
                              || oldStart.date().year() != start.date().year();
    bool oldMonthEmpty = false;
    // Another entry on the very same interval is another entry all the same: moving onto
    // it is an overlap like any other.
    const EntryResult result = WriteUnderLock(user, {{start, end}}, id, bolCollision ? OnOverlap::Ask : OnOverlap::Replace,
                                              nullptr, [&] {
        // The entry leaves its old month and lands in the new one: neither may be closed.
        if (months::RefusesWrite(m_db, {{user, start.date(), end.addMSecs(-1).date()},
                                         {oldUser, oldStart.date(), oldStart.date()}}))
            return false;
        // With a null retry, ClearUnder never returns AlreadyStored, so only Failed needs a test
        // here.
        if (ClearUnder(user, start, end, id, nullptr) == Clearing::Failed
            || !m_db.ExecSQL(QStringLiteral("UPDATE STATUS SET Anwender='") + quote(user) + QStringLiteral("', Angemeldet=")
                             + m_db.formatDate(start) + QStringLiteral(", Abgemeldet=") + m_db.formatDate(end)
                             + QStringLiteral(", Projekt=") + projectLiteral(project) + QStringLiteral(", Bemerkung=")
                             + textOrNull(remark) + QStringLiteral(", Spezial=") + textOrNull(kind)
                             + QStringLiteral(", Pause=") + pauseLiteral(capped)
                             + QStringLiteral(" WHERE ID=") + QString::number(id)))
            return false;
        // Deleted by another writer since it was read: nothing was changed.
        if (m_db.RowsAffected() != 1)
            return false;
        // An entry moved out of its month may leave that month empty: its stored
        // summary goes with its last entry.
        oldMonthEmpty = false;
        if (leftOldMonth && oldStart.isValid()) {
            const int m = oldStart.date().month(), y = oldStart.date().year();
            // CanBeSaved returning false is read here as the old month having no entries left for
            // the old owner, so its ZUSAMMENFASSUNG row is deleted in the same transaction.
            if (!m_db.CanBeSaved(oldUser, m, y)) {
                oldMonthEmpty = true;
                if (!m_db.ExecSQL(QStringLiteral("DELETE FROM ZUSAMMENFASSUNG WHERE Anwender = '") + quote(oldUser)
                                  + QStringLiteral("' AND Monat = ") + QString::number(m) + QStringLiteral(" AND Jahr = ")
                                  + QString::number(y)))
                    return false;
            }
        }
        return true;
    });
    if (result != EntryResult::Stored) {
        if (result == EntryResult::Failed)
            trace.error(QStringLiteral("Information: entry not changed"));
        return result;
    }
    // The pause text is updated only when capping changed it, as in AddNewEntry.
    if (capped != *pauseSecs)
        pause = sl::PauseText(capped);
    // Summary work runs after commit. The new month is always recalculated; the old month is
    // forgotten together with later months when it was emptied, and recalculated otherwise.
    RecalcSummaries(user, start.date().month(), start.date().year());
    if (leftOldMonth && oldStart.isValid()) {
        if (oldMonthEmpty)
            ForgetSummary(oldUser, oldStart.date().month(), oldStart.date().year(), true);
        else
            RecalcSummaries(oldUser, oldStart.date().month(), oldStart.date().year());
    }
    return EntryResult::Stored;
}

// Splits the first entry, ordered by (start, ID), that starts before start and ends after end,
// leaving a gap exactly at [start, end]. For example, 08:00–17:00 split at 12:00–13:00 becomes
// 08:00–12:00 and 13:00–17:00, with the pause shared by SplitPause over 14400 and 14400 seconds.
bool DatabaseEntries::SplitEntry(const QString& user, const QDateTime& start, const QDateTime& end, int excludedId) {
    FuncTrace trace("SplitEntry");
    if (!m_db.isConnected() || !start.isValid() || !end.isValid() || end <= start)
        return false;
    {
        Transaction tx(m_db);
        if (!tx.active() || !LockEntries())
            return false;
        ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT * FROM Status WHERE Anwender='") + quote(user)
                                        + QStringLiteral("' AND ") + startNotIndexed() + QStringLiteral(" < ")
                                        + m_db.formatDate(start) + QStringLiteral(" AND Abgemeldet > ")
                                        + m_db.formatDate(end) + QStringLiteral(" AND ID <> ")
                                        + QString::number(excludedId) + QStringLiteral(" ORDER BY Angemeldet, ID"));
        if (!rs)
            return false;
        // No containing entry means nothing to split; this counts as success, and no summary is
        // recalculated.
        if (rs->isEOF())
            return true;
        const int id = rs->Fields(QStringLiteral("ID")).toInt();
        const QDateTime a = toDateTime(rs->Fields(QStringLiteral("Angemeldet")));
        const QDateTime b = toDateTime(rs->Fields(QStringLiteral("Abgemeldet")));
        const QString project = deQuote(rs->Fields(QStringLiteral("Projekt")));
        const QString remark = deQuote(rs->Fields(QStringLiteral("Bemerkung")));
        const QString kind = deQuote(rs->Fields(QStringLiteral("Spezial")));
        const int pause = pauseSeconds(rs->Fields(QStringLiteral("Pause")));
        rs.reset();
        const auto [before, after] = sl::SplitPause(pause, a.secsTo(start), end.secsTo(b));
        // Delete, both inserts and the commit run in order; the first failure returns false before
        // the commit.
        if (!m_db.ExecSQL(QStringLiteral("DELETE FROM STATUS WHERE ID=") + QString::number(id))
            || !InsertEntry(user, a, start, project, remark, kind, before)
            || !InsertEntry(user, end, b, project, remark, kind, after) || !tx.commit())
            return false;
    }
    // Only the month of start is recalculated, after the transaction scope has closed.
    RecalcSummaries(user, start.date().month(), start.date().year());
    return true;
}

// A missing ID is reported as success. The entry's owner and day are read before the lock, and the
// owner's month, not the caller's, is the one checked and recalculated.
bool DatabaseEntries::DeleteItem(int id, const QString& user, bool bolRecalc) {
    FuncTrace trace("DeleteItem", QStringLiteral("intID->") + QString::number(id) + QStringLiteral(", bolRecalc->")
                                      + (bolRecalc ? QStringLiteral("True") : QStringLiteral("False")));
    if (!m_db.isConnected())
        return false;
    ResultSetPtr rs =
        m_db.QuerySQL(QStringLiteral("SELECT Anwender, Angemeldet FROM STATUS WHERE ID=") + QString::number(id));
    if (!rs)
        return false;
    if (rs->isEOF())
        return true;
    // The month's summaries are those of the entry's owner, whoever asks.
    const QString owner = deQuote(rs->Fields(QStringLiteral("Anwender")));
    const QDate day = toDateTime(rs->Fields(QStringLiteral("Angemeldet"))).date();
    rs.reset();
    if (owner != user)
        trace.error(QStringLiteral("Information: entry of ") + owner + QStringLiteral(" deleted for ") + user);
    const int m = day.month(), y = day.year();
    bool emptied = false;
    {
        Transaction tx(m_db);
        // Lock, closed-month check and delete must all succeed, in this order, before any summary
        // is touched.
        if (!tx.active() || !LockEntries() || months::RefusesWrite(m_db, {{owner, day, day}})
            || !m_db.ExecSQL(QStringLiteral("DELETE FROM STATUS WHERE ID=") + QString::number(id)))
            return false;
        if (day.isValid()) {
            // After the delete, CanBeSaved false is taken as the month being empty, and its stored
            // summary row is removed in the same transaction.
            emptied = !m_db.CanBeSaved(owner, m, y);
            if (emptied
                && !m_db.ExecSQL(QStringLiteral("DELETE FROM ZUSAMMENFASSUNG WHERE Anwender = '") + quote(owner)
                                 + QStringLiteral("' AND Monat = ") + QString::number(m) + QStringLiteral(" AND Jahr = ")
                                 + QString::number(y)))
                return false;
        }
        if (!tx.commit())
            return false;
    }
    // An entry with an unreadable start has no month, so no summary work follows the delete.
    if (!day.isValid())
        return true;
    if (emptied)
        ForgetSummary(owner, m, y, bolRecalc);
    else if (bolRecalc)
        RecalcSummaries(owner, m, y);
    return true;
}

bool DatabaseEntries::CollisionDetection(const QString& user, const QDateTime& start, const QDateTime& end, int excludedId,
                                         const sl::EntryFields* retry) {
    // Runs without a lock or transaction. An invalid or empty interval reports no collision.
    FuncTrace trace("CollisionDectection", traceText(user, start, end));
    if (!m_db.isConnected() || !start.isValid() || !end.isValid() || end <= start)
        return false;
    QList<sl::EntryFields> same;
    if (retry)
        same.append(*retry);
    const std::optional<QList<sl::Existing>> replaced =
        EntriesReplaced(user, {{start, end}}, excludedId, retry ? &same : nullptr);
    // A failed query is reported as a collision (true), so a caller asks or refuses rather than
    // writing blindly.
    if (!replaced) {
        trace.error(QStringLiteral("Information: recStatus is nothing"));
        return true;
    }
    return !replaced->isEmpty();
}

std::optional<QList<sl::Existing>> DatabaseEntries::EntriesReplaced(const QString& user, const QList<sl::Interval>& pieces,
                                                                    int excludedId, const QList<sl::EntryFields>* retry) {
    // No pieces means nothing can be replaced, and an empty list is returned instead of nullopt.
    if (pieces.isEmpty())
        return QList<sl::Existing>();
    // One query over the whole span (the pieces lie in order), as two bounded index ranges
    // instead of the user's whole history: entries starting inside the span, and entries
    // reaching into it from before.
    const QString s = m_db.formatDate(pieces.first().start), e = m_db.formatDate(pieces.last().end);
    const QString columns = QStringLiteral("ID, Angemeldet, Abgemeldet, Projekt, Bemerkung, Spezial, Pause");
    const QString head = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM Status WHERE Anwender='") + quote(user)
                         + QStringLiteral("' AND ID <> ") + QString::number(excludedId);
    // The bounds are half-open, unlike ClearUnder's: an entry ending exactly at s, or starting
    // exactly at e, is not fetched. The union is wrapped as the subquery "nearby" so the combined
    // rows can be ordered by start and ID.
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM (") + head
                                    + QStringLiteral(" AND Angemeldet >= ") + s + QStringLiteral(" AND Angemeldet < ") + e
                                    + QStringLiteral(" UNION ALL ") + head + QStringLiteral(" AND Abgemeldet > ") + s
                                    + QStringLiteral(" AND ") + startNotIndexed() + QStringLiteral(" < ") + s
                                    + QStringLiteral(") nearby ORDER BY Angemeldet, ID"));
    // nullopt means the look itself failed; an empty list means it succeeded and found nothing.
    if (!rs)
        return std::nullopt;
    QList<sl::Existing> replaced;
    for (; !rs->isEOF(); rs->MoveNext()) {
        const sl::Existing x{rs->Fields(QStringLiteral("ID")).toInt(),
                             {toDateTime(rs->Fields(QStringLiteral("Angemeldet"))),
                              toDateTime(rs->Fields(QStringLiteral("Abgemeldet")))}};
        const sl::EntryFields fields = sl::StoredFields(deQuote(rs->Fields(QStringLiteral("Projekt"))),
                                                        deQuote(rs->Fields(QStringLiteral("Bemerkung"))),
                                                        deQuote(rs->Fields(QStringLiteral("Spezial"))),
                                                        pauseSeconds(rs->Fields(QStringLiteral("Pause"))));
        bool same = false;
        // Row x counts as the entry being stored when it equals piece i in both interval and
        // fields for some i. Pieces and retry fields are paired by index.
        for (qsizetype i = 0; retry && i < pieces.size() && i < retry->size() && !same; ++i)
            same = x.interval == pieces[i] && fields == retry->at(i);
        if (same)
            continue;   // the very entry being stored: a retry replaces nothing
        // Each row is added at most once, even when sl::Replaces holds for several pieces.
        for (const sl::Interval& piece : pieces)
            if (sl::Replaces(x.interval, piece)) {
                replaced.append(x);
                break;
            }
    }
    return replaced;
}

// Repeats lock, look, decide. Each pass takes the lock in a fresh transaction and filters out
// entries the user already agreed to. It returns Declined on Refuse or a no, Failed on a failed
// look or write, and Stored when write() and the commit succeed.
clsDatabase::EntryResult DatabaseEntries::WriteUnderLock(const QString& user, const QList<sl::Interval>& pieces,
                                                         int excludedId, OnOverlap onOverlap,
                                                         const QList<sl::EntryFields>* retry,
                                                         const std::function<bool()>& write) {
    // Inside a caller's transaction the lock cannot be let go before the question: ask
    // holding it, and leave the caller's transaction intact when the user says no.
    const bool nested = m_db.inTransaction();
    // Agreed entries are matched by ID and interval, so an entry another writer moved after the
    // answer is asked about again.
    QList<sl::Existing> agreed;   // what the user has said may go
    for (;;) {
        QList<sl::Existing> unseen;
        {
            Transaction tx(m_db);
            if (!tx.active() || !LockEntries())
                return EntryResult::Failed;
            // With Replace, no look is made at all, and the write clears whatever lies under the
            // pieces.
            if (onOverlap != OnOverlap::Replace) {
                // A failed look is a failure (the database may be gone), never a question.
                const std::optional<QList<sl::Existing>> replaced = EntriesReplaced(user, pieces, excludedId, retry);
                if (!replaced)
                    return EntryResult::Failed;
                for (const sl::Existing& x : *replaced)
                    if (!std::any_of(agreed.begin(), agreed.end(), [&](const sl::Existing& a) {
                            return a.id == x.id && a.interval == x.interval;
                        }))
                        unseen.append(x);
            }
            if (!unseen.isEmpty() && onOverlap == OnOverlap::Refuse) {
                // With Refuse, any entry not agreed to declines the write outright, without
                // asking.
                tx.commit();   // nothing was written; a caller's transaction goes on unharmed
                return EntryResult::Declined;
            }
            // A nested call asks while holding the lock; after a yes, it writes in the same pass.
            if (!unseen.isEmpty() && nested) {
                if (!AskOverwrite()) {
                    tx.commit();   // nothing was written; only gives the caller's transaction back
                    return EntryResult::Declined;
                }
                unseen.clear();
            }
            if (unseen.isEmpty())
                return write() && tx.commit() ? EntryResult::Stored : EntryResult::Failed;
        }
        // Asked with the lock released, so no other program waits on the user's answer;
        // what changed meanwhile is looked at again under the lock.
        if (!AskOverwrite())
            return EntryResult::Declined;
        // The newly agreed entries join the list, and the loop looks again under a new lock. This
        // repeats until a pass finds nothing unasked.
        agreed += unseen;
    }
}

// Returns only entries lying wholly inside the window: started at or after from and ended before
// to. It returns null when not connected.
ResultSetPtr DatabaseEntries::GetWorkList(const QString& user, const QDateTime& from, const QDateTime& to) {
    FuncTrace trace("GetWorkList");
    if (!m_db.isConnected())
        return nullptr;
    // An entry ends after it starts: the start's upper bound changes no row and bounds
    // the index range.
    return m_db.QuerySQL(QStringLiteral("SELECT * FROM STATUS WHERE Anwender='") + quote(user) + QStringLiteral("' AND")
                         + QStringLiteral(" Angemeldet >= ") + m_db.formatDate(from) + QStringLiteral(" AND Abgemeldet < ")
                         + m_db.formatDate(to) + QStringLiteral(" AND Angemeldet < ") + m_db.formatDate(to)
                         + QStringLiteral(" ORDER BY Angemeldet"));
}

// The earliest start among all the user's entries. NoDate stands in for no connection, no rows, or
// a null minimum.
QDateTime DatabaseEntries::GetFirstEntry(const QString& user) {
    FuncTrace trace("GetFirstEntry");
    if (!m_db.isConnected())
        return clsDatabase::NoDate();
    // On a user with no entries, min returns a single row with NULL, which toDateTime is expected
    // to turn into an invalid date.
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT min(Angemeldet) as ErsterEintrag FROM Status WHERE Anwender='")
                                    + quote(user) + QLatin1Char('\''));
    if (!rs || rs->isEOF())
        return clsDatabase::NoDate();
    const QDateTime first = toDateTime(rs->Fields(QStringLiteral("ErsterEintrag")));
    return first.isValid() ? first : clsDatabase::NoDate();
}

// Project of the entry with the latest start before `before`. If several entries share that start,
// ORDER BY ID makes the lowest ID's project the one read.
QString DatabaseEntries::GetLastProjectID(const QString& user, const QDateTime& before) {
    FuncTrace trace("GetLastProjectID");
    // The same text projectLiteral stores for an entry without a project.
    const QString none = QStringLiteral("NN");
    if (!m_db.isConnected())
        return none;
    const QString u = quote(user);
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT Projekt FROM Status WHERE Anwender='") + u
                                    + QStringLiteral("' AND Angemeldet = (SELECT max(Angemeldet) FROM Status WHERE Anwender='")
                                    + u + QStringLiteral("' AND Angemeldet < ") + m_db.formatDate(before)
                                    + QStringLiteral(") ORDER BY ID"));
    if (!rs || rs->isEOF())
        return none;
    return deQuote(rs->Fields(QStringLiteral("Projekt")));
}

namespace {
// Keeps each non-empty value once, in the order the query returns them. A null result gives an
// empty list.
QStringList distinctTrimmed(ResultSetPtr rs, const QString& column) {
    QStringList list;
    if (!rs)
        return list;
    for (; !rs->isEOF(); rs->MoveNext()) {
        const QString p = clsDatabase::deQuote(rs->Fields(column));
        if (!p.isEmpty() && !list.contains(p))
            list << p;
    }
    return list;
}
} // namespace

// Reads the project column of all users' entries; entries stored without a project carry 'NN'
// there, as projectLiteral writes it.
QStringList DatabaseEntries::GetProjects() {
    FuncTrace trace("GetProjects");
    if (!m_db.isConnected())
        return {};
    return distinctTrimmed(m_db.QuerySQL(QStringLiteral("SELECT DISTINCT Projekt from STATUS")), QStringLiteral("Projekt"));
}

// Reads the separate SimpleProjects table instead of the entries' project column.
QStringList DatabaseEntries::GetProjectList() {
    FuncTrace trace("GetProjectList");
    if (!m_db.isConnected())
        return {};
    return distinctTrimmed(m_db.QuerySQL(QStringLiteral("SELECT Project from SimpleProjects")), QStringLiteral("Project"));
}

// Computes nothing itself: it posts an Entries-kind MonthChange for the user's month through
// TellMonthChange.
void DatabaseEntries::RecalcSummaries(const QString& user, int month, int year) {
    MonthChange c;
    c.kind = MonthChange::Kind::Entries;
    c.user = user;
    c.month = month;
    c.year = year;
    TellMonthChange(m_db, c);
}

// Forwards to TellMonthsForgotten; laterToo is passed on unchanged.
void DatabaseEntries::ForgetSummary(const QString& user, int month, int year, bool laterToo) {
    TellMonthsForgotten(m_db, user, month, year, laterToo);
}

// ---- the facade's entry members ---------------------------------------------------------

QDateTime clsDatabase::NoDate() {
    // A fixed sentinel instant that GetFirstEntry returns for "no entry", and that AddNewEntry and
    // ModifyEntry refuse as a start.
    return QDateTime(QDate(1111, 11, 11), QTime(0, 0));
}

clsDatabase::EntryCheck clsDatabase::CheckEntry(const QString& user, const QDateTime& start, const QDateTime& end,
                                                const QString& kind) {
    return d->entries.CheckEntry(user, start, end, kind);
}

clsDatabase::EntryResult clsDatabase::AddNewEntry(const QString& user, const QDateTime& start, const QDateTime& end,
                                                  const QString& project, const QString& remark, QString& pause,
                                                  const QString& kind, bool bolRecalc, bool bolCollision) {
    // The bool overload maps to the OnOverlap one: true asks, false replaces without asking.
    return AddNewEntry(user, start, end, project, remark, pause, kind, bolRecalc,
                       bolCollision ? OnOverlap::Ask : OnOverlap::Replace);
}

clsDatabase::EntryResult clsDatabase::AddNewEntry(const QString& user, const QDateTime& start, const QDateTime& end,
                                                  const QString& project, const QString& remark, QString& pause,
                                                  const QString& kind, bool bolRecalc, OnOverlap onOverlap) {
    return d->entries.AddNewEntry(user, start, end, project, remark, pause, kind, bolRecalc, onOverlap);
}

clsDatabase::EntryResult clsDatabase::ModifyEntry(int id, const QString& user, const QDateTime& start,
                                                  const QDateTime& end, const QString& project,
                                                  const QString& remark, QString& pause, const QString& kind,
                                                  bool bolCollision) {
    // ModifyEntry keeps the bool and maps it to Ask or Replace itself.
    return d->entries.ModifyEntry(id, user, start, end, project, remark, pause, kind, bolCollision);
}

bool clsDatabase::SplitEntry(const QString& user, const QDateTime& start, const QDateTime& end, int excludedId) {
    return d->entries.SplitEntry(user, start, end, excludedId);
}

bool clsDatabase::DeleteItem(int id, const QString& user, bool bolRecalc) {
    return d->entries.DeleteItem(id, user, bolRecalc);
}

bool clsDatabase::CollisionDetection(const QString& user, const QDateTime& start, const QDateTime& end, int excludedId,
                                     const sl::EntryFields* retry) {
    // retry may be null; it is then passed on as null, and no stored entry is treated as the one
    // being stored.
    return d->entries.CollisionDetection(user, start, end, excludedId, retry);
}

ResultSetPtr clsDatabase::GetWorkList(const QString& user, const QDateTime& from, const QDateTime& to) {
    return d->entries.GetWorkList(user, from, to);
}

QDateTime clsDatabase::GetFirstEntry(const QString& user) { return d->entries.GetFirstEntry(user); }

QString clsDatabase::GetLastProjectID(const QString& user, const QDateTime& before) {
    return d->entries.GetLastProjectID(user, before);
}

QStringList clsDatabase::GetProjects() { return d->entries.GetProjects(); }

QStringList clsDatabase::GetProjectList() { return d->entries.GetProjectList(); }

} // namespace hf
