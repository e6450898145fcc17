// SPDX-License-Identifier: GPL-3.0-or-later
#include "SummarySource.h"
#include "FieldValues_p.h"
#include "SummaryCache.h"
#include "holidays/modHolidays.h"
#include "services/Clock.h"
#include "services/Trace.h"
#include "store/ClosedMonths.h"
#include "store/clsDatabase.h"

#include <cmath>

namespace hf {

using detail::IsNull;
using detail::ReadDouble;
using detail::ReadInt;
using detail::ToDateTime;

namespace {

// Builds the user condition shared by the single-month read and the prefetch's query for stored
// rows. The name goes through clsDatabase::quote before it is wrapped in single quotes, so the two
// queries match users the same way.
QString userFilter(const QString& user) {
    return QStringLiteral("Anwender='") + clsDatabase::quote(user) + QLatin1Char('\'');
}

// Entries are recorded to the second; the day-number arithmetic of the database leaves
// noise far below that, which would make a month that exactly meets its target look changed.
double toSeconds(double hours) { return std::round(hours * 3600.0) / 3600.0; }

// Converts one month's raw sums into PeriodSums, rounding every hour figure to whole seconds; the
// entry count is copied unchanged. Example: 7.9999999 hours gives round(28799.99964) = 28800
// seconds, which is 8.0 hours.
PeriodSums toPeriod(const clsDatabase::MonthSums& m) {
    PeriodSums p;
    p.work = toSeconds(m.work);
    p.drive = toSeconds(m.drive);
    p.takenOver = toSeconds(m.overtimeOff);
    p.vacation = toSeconds(m.vacation);
    p.sick = toSeconds(m.sick);
    p.company = toSeconds(m.companyOff);
    p.pause = toSeconds(m.pause);
    p.entries = m.entries;
    return p;
}

// Sums of the months from..to (month indexes), one grouped query for the whole range.
std::map<int, PeriodSums> monthSums(clsDatabase& db, const QString& user, int from, int to) {
    // Keyed by MonthIndex, so iterating the map walks the months in calendar order, which total
    // relies on.
    std::map<int, PeriodSums> result;
    // Months with no entries are left out, so lookups and totals treat them as absent rather than
    // as zero rows.
    for (const clsDatabase::MonthSums& m :
         db.GetMonthlySumsRange(user, MonthOfIndex(from), YearOfIndex(from), MonthOfIndex(to), YearOfIndex(to)))
        if (m.entries > 0)
            result[MonthIndex(m.month, m.year)] = toPeriod(m);
    return result;
}

// Adds up every month whose index lies in [from, to], both ends included. lower_bound starts at
// the first fetched month at or after from. An empty range gives a default PeriodSums. Example:
// from == to == index yields just that month, or zeros when it had no entries.
PeriodSums total(const std::map<int, PeriodSums>& sums, int from, int to) {
    PeriodSums t;
    for (auto it = sums.lower_bound(from); it != sums.end() && it->first <= to; ++it)
        t += it->second;
    return t;
}

// Entries of today's month up to the end of today.
PeriodSums untilTodaySums(clsDatabase& db, const QString& user) {
    // Counts the current month up to the end of Clock::today(), whatever month or year is being
    // summarised.
    return toPeriod(db.GetMonthSumsUntil(user, Clock::today()));
}

} // namespace

// Reads columns by their German names. Per the header's note, NULL columns keep the SummaryRules
// defaults.
StoredSummary ReadStoredRow(const ResultSet& rs) {
    StoredSummary row;
    ReadDouble(rs.Fields(QStringLiteral("Wochenstunden")), row.rules.hoursInWeek);
    ReadInt(rs.Fields(QStringLiteral("Wochentage")), row.rules.daysInWeek);
    // A stored week of zero or fewer days falls back to kDefaultDaysInWeek rather than being used
    // as is.
    if (row.rules.daysInWeek <= 0)
        row.rules.daysInWeek = kDefaultDaysInWeek;
    ReadInt(rs.Fields(QStringLiteral("Jahresurlaub")), row.rules.holiday);
    ReadDouble(rs.Fields(QStringLiteral("Fahrtzeitanrechung")), row.rules.driveTimeSetting);
    const QVariant over = rs.Fields(QStringLiteral("Ueberstunden"));
    // hasOverHours records whether the column was NULL, so a stored 0 can be told apart from a
    // month that has no overtime figure.
    row.hasOverHours = !IsNull(over);
    ReadDouble(over, row.overHours);
    ReadInt(rs.Fields(QStringLiteral("Bundesland")), row.rules.bundesland);
    ReadDouble(rs.Fields(QStringLiteral("MaxUeberstunden")), row.rules.maximumOvertime);
    // The key is stored as text; only the conversion's result is kept.
    row.rules.overtimeKey = OvertimeKeyFromText(clsDatabase::deQuote(rs.Fields(QStringLiteral("KeyUeberstunden"))));
    return row;
}


// GetRegeln fills the fields through out-parameters. Whatever it leaves untouched keeps the struct
// defaults of 40, 5, 30, 0 and 0.
CurrentRules ReadCurrentRules(clsDatabase& db, const QString& user) {
    CurrentRules r;
    db.GetRegeln(user, r.hoursInWeek, r.daysInWeek, r.holiday, r.driveTimeSetting, r.bundesland);
    return r;
}

OpeningBalances ReadOpeningBalances(clsDatabase& db, const QString& user) {
    FuncTrace trace("SummarySource.ReadOpeningBalances");
    OpeningBalances b;
    const clsDatabase::UserStart start = db.GetUserStart(user);
    // A first entry counts only when it is valid and not the store's no-date value. Otherwise
    // hasEntries stays false and firstEntry stays a null QDate.
    if (start.firstEntry.isValid() && !clsDatabase::IsNoDate(start.firstEntry)) {
        b.hasEntries = true;
        b.firstEntry = start.firstEntry.date();
    }
    b.restUrlaub = start.restUrlaub;
    b.restUeberstunden = start.restUeberstunden;
    b.krank = start.krank;
    // Aggregate order follows CurrentRules: hoursInWeek, daysInWeek, holiday, driveTimeSetting,
    // bundesland.
    b.rules = {start.hours, start.days, start.vacation, start.drive, start.state};
    return b;
}

SummaryInputs FetchSummaryInputs(clsDatabase& db, const QString& user, int month, int year) {
    FuncTrace trace("SummarySource.FetchSummaryInputs");
    SummaryInputs in;
    const int index = MonthIndex(month, year);
    // One grouped query from January of the year up to the month serves both figures. Example:
    // month 3 reads January to March. in.month is March alone, and yearToMonth is January to
    // March.
    const std::map<int, PeriodSums> sums = monthSums(db, user, MonthIndex(1, year), index);
    in.month = total(sums, index, index);
    in.yearToMonth = total(sums, MonthIndex(1, year), index);
    in.untilToday = untilTodaySums(db, user);
    const OpeningBalances b = ReadOpeningBalances(db, user);
    in.hasEntries = b.hasEntries;
    in.firstEntry = b.firstEntry;
    in.restUrlaub = b.restUrlaub;
    in.restUeberstunden = b.restUeberstunden;
    in.krank = b.krank;
    return in;
}

std::optional<StoredSummary> ReadStoredSummary(clsDatabase& db, const QString& user, int month, int year) {
    FuncTrace trace("SummarySource.ReadStoredSummary");
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT * FROM Zusammenfassung WHERE ") + userFilter(user) +
                                  QStringLiteral(" AND Monat = ") + QString::number(month) +
                                  QStringLiteral(" AND Jahr = ") + QString::number(year));
    // A null result set is logged as an error and treated like a missing row, so callers cannot
    // tell the two cases apart.
    if (!rs) {
        trace.error(QStringLiteral("Information: recStatus = nothing"));
        return std::nullopt;
    }
    if (rs->isEOF())
        return std::nullopt;
    // Only the first row is read; further rows for the same user and month are ignored.
    return ReadStoredRow(*rs);
}

namespace {
// The column order here must match the value order produced by insertValues.
const QString kInsertHead = QStringLiteral(
    "INSERT INTO Zusammenfassung (Anwender,Monat,Jahr,Wochenstunden,Wochentage,Jahresurlaub,"
    "Fahrtzeitanrechung,Ueberstunden, MaxUeberstunden, KeyUeberstunden, Bundesland) VALUES ");

// Produces one parenthesised value tuple. It is shared by WriteStoredSummary and flush, so single
// and multi-row inserts write the same layout. Doubles go through replaceSeperator, and the
// overtime key is written as one quoted character.
QString insertValues(const QString& user, int month, int year, const SummaryRules& r, double overHours) {
    const auto num = [](double v) { return clsDatabase::replaceSeperator(v); };
    return QStringLiteral("('") + clsDatabase::quote(user) + QStringLiteral("', ") + QString::number(month) +
           QStringLiteral(", ") + QString::number(year) + QStringLiteral(", ") + num(r.hoursInWeek) +
           QStringLiteral(", ") + QString::number(r.daysInWeek) + QStringLiteral(", ") + QString::number(r.holiday) +
           QStringLiteral(", ") + num(r.driveTimeSetting) + QStringLiteral(", ") + num(overHours) +
           QStringLiteral(", ") + num(r.maximumOvertime) + QStringLiteral(", '") + QString(r.overtimeKey) +
           QStringLiteral("', ") + QString::number(r.bundesland) + QStringLiteral(") ");
}
} // namespace

bool WriteStoredSummary(clsDatabase& db, const QString& user, int month, int year, const SummaryRules& r,
                        double overHours) {
    FuncTrace trace("SummarySource.WriteStoredSummary");
    const QString u = clsDatabase::quote(user);
    const QString m = QString::number(month), y = QString::number(year);
    const QString key(r.overtimeKey);
    const auto num = [](double v) { return clsDatabase::replaceSeperator(v); };
    const QString update =
        QStringLiteral("UPDATE Zusammenfassung SET monat=") + m + QStringLiteral(", jahr=") + y +
        QStringLiteral(", Wochenstunden=") + num(r.hoursInWeek) + QStringLiteral(", Wochentage=") +
        QString::number(r.daysInWeek) + QStringLiteral(", Jahresurlaub=") + QString::number(r.holiday) +
        QStringLiteral(", fahrtzeitanrechung =") + num(r.driveTimeSetting) + QStringLiteral(", Ueberstunden=") +
        num(overHours) + QStringLiteral(", Bundesland=") + QString::number(r.bundesland) +
        QStringLiteral(" ,MaxUeberstunden=") + num(r.maximumOvertime) + QStringLiteral(", KeyUeberstunden='") + key +
        QStringLiteral("' WHERE Anwender='") + u + QStringLiteral("' And Monat=") + m + QStringLiteral(" AND Jahr=") + y;
    // A failed statement would doom a transaction the caller may hold (an entry being
    // stored), so a month is never inserted twice: update, and insert when nothing was there.
    if (!db.ExecSQL(update))
        return false;
    // The update also sets Monat and Jahr to the values it matched on. A positive row count means
    // the month's row already existed.
    if (db.RowsAffected() > 0)
        return true;
    const QString insert = kInsertHead + insertValues(user, month, year, r, overHours);
    return db.ExecSQL(insert);
}

// Builds a prefetch holding the sums, today's figures, stored rows and closed months for
// fromMonthIndex to toMonthIndex. inputs, stored and closedFigures then answer from memory.
std::unique_ptr<SummaryPrefetch> SummaryPrefetch::Fetch(clsDatabase& db, const QString& user, int fromMonthIndex,
                                                        int toMonthIndex, const OpeningBalances* opening) {
    FuncTrace trace("SummaryPrefetch.Fetch");
    auto p = std::make_unique<SummaryPrefetch>();
    p->m_user = user;
    p->m_from = fromMonthIndex;
    p->m_to = toMonthIndex;
    // The months' sums, today's and the stored months in one round trip to a server; the
    // opening balances and the closed months, read below, ride along in the same message.
    const bool closedKept = months::Kept(db);
    // Extra reads are registered only when needed: the user's start read when no opening balances
    // were passed in, and the closed-months read when the store keeps closed months. The lambda
    // captures these choices by value.
    if (!opening || closedKept)
        db.ReadAlongNextRead([user, closedKept, start = !opening](const clsDatabase& d) {
            QStringList reads;
            if (start)
                reads << d.UserStartRead(user);
            if (closedKept)
                reads << months::ClosedMonthsRead(user);
            return reads;
        });
    // Out-parameters filled by GetSumsRangeAndUntil. stored stays null if the stored-rows query
    // yields nothing.
    QList<clsDatabase::MonthSums> range;
    clsDatabase::MonthSums untilToday;
    ResultSetPtr stored;
    // Only the years of the range: one month's fetch need not carry the user's whole history.
    db.GetSumsRangeAndUntil(user, MonthOfIndex(fromMonthIndex), YearOfIndex(fromMonthIndex), MonthOfIndex(toMonthIndex),
                            YearOfIndex(toMonthIndex), Clock::today(), range, untilToday,
                            QStringLiteral("SELECT * FROM Zusammenfassung WHERE %1 AND Jahr BETWEEN %2 AND %3")
                                .arg(userFilter(user))
                                .arg(YearOfIndex(fromMonthIndex))
                                .arg(YearOfIndex(toMonthIndex)),
                            stored);
    // The same filter as monthSums: months without entries are left out of m_sums.
    for (const clsDatabase::MonthSums& m : range)
        if (m.entries > 0)
            p->m_sums[MonthIndex(m.month, m.year)] = toPeriod(m);
    p->m_base.untilToday = toPeriod(untilToday);
    // Opening balances passed in by the caller are copied rather than read again. They also supply
    // the current rules.
    const OpeningBalances b = opening ? *opening : ReadOpeningBalances(db, user);
    p->m_base.hasEntries = b.hasEntries;
    p->m_base.firstEntry = b.firstEntry;
    p->m_base.restUrlaub = b.restUrlaub;
    p->m_base.restUeberstunden = b.restUeberstunden;
    p->m_base.krank = b.krank;
    p->m_rules = b.rules;
    // One read for every closed month of the walk, instead of one per month computed.
    if (closedKept)
        if (const auto closed = months::ClosedMonthsOf(db, user))
            for (const months::ClosedMonth& c : *closed)
                p->m_closed[MonthIndex(c.month, c.year)] = c.figures;
    // rs binds to stored by reference. The condition only tests that the result set exists.
    if (ResultSetPtr& rs = stored) {
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
            int m = 0, y = 0;
            ReadInt(rs->Fields(QStringLiteral("Monat")), m);
            ReadInt(rs->Fields(QStringLiteral("Jahr")), y);
            const int index = MonthIndex(m, y);
            // The query selects whole years, so rows of those years outside the range, or with an
            // invalid month, are dropped here. Example: a range from March to May of one year
            // keeps only those three of the year's rows.
            if (m >= 1 && m <= 12 && index >= fromMonthIndex && index <= toMonthIndex)
                p->m_rows[index] = ReadStoredRow(*rs);
        }
    }
    return p;
}

// Starts from the shared base figures and adds the month and year-to-month sums. yearToMonth
// counts only months inside the fetched range; HistoryScope starts its range at a January.
SummaryInputs SummaryPrefetch::inputs(int monthIndex) const {
    SummaryInputs in = m_base;
    in.month = total(m_sums, monthIndex, monthIndex);
    in.yearToMonth = total(m_sums, MonthIndex(1, YearOfIndex(monthIndex)), monthIndex);
    return in;
}

// nullopt when the month had no stored row in the fetch and has not been queued or marked since.
std::optional<StoredSummary> SummaryPrefetch::stored(int monthIndex) const {
    const auto it = m_rows.find(monthIndex);
    if (it == m_rows.end())
        return std::nullopt;
    return it->second;
}

// A month already holding a row is refused, so a month is never queued twice. The row is recorded
// with hasOverHours set at once, so stored() returns it before the flush writes it.
bool SummaryPrefetch::queueInsert(int monthIndex, const SummaryRules& rules, double overHours) {
    if (m_rows.count(monthIndex))
        return false;
    m_rows[monthIndex] = StoredSummary{rules, overHours, true};
    m_pending.push_back(monthIndex);
    return true;
}

// Writes the queued months in their queued order, up to kChunk rows per INSERT.
bool SummaryPrefetch::flush(clsDatabase& db) {
    FuncTrace trace("SummaryPrefetch.flush");
    // Rows of many months in few statements; a chunk stays well inside every engine's limit.
    constexpr std::size_t kChunk = 100;
    bool ok = true;
    // Example: 250 pending months give three statements, of 100, 100 and 50 rows.
    for (std::size_t i = 0; i < m_pending.size(); i += kChunk) {
        QStringList rows;
        for (std::size_t j = i; j < std::min(m_pending.size(), i + kChunk); ++j) {
            const int index = m_pending[j];
            const StoredSummary& row = m_rows[index];
            rows << insertValues(m_user, MonthOfIndex(index), YearOfIndex(index), row.rules, row.overHours);
        }
        // ExecSQL runs before the && test, so a failed chunk does not skip the later ones; ok only
        // records the failure.
        ok = db.ExecSQL(kInsertHead + rows.join(QLatin1Char(','))) && ok;
    }
    // Cleared even when a statement failed. The queued rows stay in m_rows, so this prefetch will
    // not queue them again.
    m_pending.clear();
    return ok;
}

// Only a non-null prefetch makes this scope the owner and installs it in the store's SummaryCache.
// A null one leaves the cache as it is.
PrefetchScope::PrefetchScope(clsDatabase& db, std::unique_ptr<SummaryPrefetch> fetched)
    : m_db(db), m_owner(fetched != nullptr) {
    if (m_owner)
        SummaryCache::Of(m_db).setPrefetch(std::move(fetched));
}

bool PrefetchScope::flush() {
    // A scope that does not own the prefetch reports success without writing anything.
    SummaryPrefetch* p = m_owner ? SummaryCache::PrefetchOf(m_db) : nullptr;
    return !p || p->flush(m_db);
}

// Writes the remaining queue before the prefetch is removed from the cache. The result of this
// flush is not checked here.
PrefetchScope::~PrefetchScope() {
    if (m_owner) {
        flush();
        SummaryCache::Of(m_db).setPrefetch(nullptr);
    }
}

// Does nothing without a connection or while another walk's prefetch is installed.
HistoryScope::HistoryScope(clsDatabase& db, const QString& user, int toMonthIndex) : m_db(db), m_user(user) {
    if (!db.isConnected() || SummaryCache::PrefetchOf(db))
        return;
    const OpeningBalances opening = ReadOpeningBalances(db, user);
    if (!opening.hasEntries)
        return;
    // The range starts at January of the first entry's year, so yearToMonth in the prefetch covers
    // whole years.
    m_first = MonthIndex(1, opening.firstEntry.year());
    bool allCached = true;
    // Checks from the first entry's month onward and stops at the first uncached month.
    for (int i = MonthIndex(opening.firstEntry.month(), opening.firstEntry.year()); i <= toMonthIndex && allCached; ++i)
        allCached = db.isSummaryCached(user, MonthOfIndex(i), YearOfIndex(i));
    // Nothing is fetched when every month is cached or the target month lies before the history
    // starts.
    if (allCached || toMonthIndex < m_first)
        return;
    // The opening balances just read are passed on, so Fetch does not read them a second time.
    m_scope.emplace(db, SummaryPrefetch::Fetch(db, user, m_first, toMonthIndex, &opening));
}

HistoryScope::~HistoryScope() {
    if (!m_scope)
        return;
    bool ok = false;
    {
        // The queued inserts and the commit share one transaction. ok is false if either fails.
        Transaction tx(m_db);
        ok = m_scope->flush();
        ok = tx.commit() && ok;
    }
    // The prefetch is removed from the cache before any summaries are cleared.
    m_scope.reset();
    // Clears the cached summaries from the month index just before m_first.
    if (!ok)   // months believed stored may not be: load them afresh
        m_db.ClearSummaryFrom(m_user, MonthOfIndex(m_first - 1), YearOfIndex(m_first - 1));
}

// Returns an empty function when no state is set, or when the state has no calendar or no holidays
// for the year.
HolidayFactorFn HolidayFactors(clsDatabase& db, int laenderId, int year) {
    if (laenderId <= 0)
        return {};
    std::shared_ptr<const clsHolidays> calendar = GetHolidayCalendar(db, laenderId, year);
    if (!calendar || calendar->Holidays().isEmpty())
        return {};
    // The lambda holds the calendar through a shared_ptr, so the calendar lives as long as the
    // function does. Days without a holiday give 0.0.
    return [calendar](const QDate& day) {
        const std::optional<clsHolyday> h = calendar->GetHoliday(day);
        return h ? h->HolidayFactor() : 0.0;
    };
}

} // namespace hf
