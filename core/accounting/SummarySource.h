// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "clsSummary.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

// Where the monthly accounting gets its figures from the store. One month on its own
// costs a handful of grouped queries; a walk over many months (the overtime balance)
// fetches the sums of the whole range at once and serves every month from memory.
namespace hf {

class clsDatabase;
class ResultSet;

// A row of Zusammenfassung: the rules frozen for a month and its stored overtime.
struct StoredSummary {
    SummaryRules rules;   // NULL columns keep the defaults of SummaryRules
    double overHours = 0;
    bool hasOverHours = false;
};

// The user's current rules (Regeln) with their defaults (40, 5, 30, 0, 0).
struct CurrentRules {
    double hoursInWeek = 40;
    int daysInWeek = 5;
    int holiday = 30;
    double driveTimeSetting = 0;
    int bundesland = 0;
};

// One row of a query on Zusammenfassung.
StoredSummary ReadStoredRow(const ResultSet& row);
SummaryInputs FetchSummaryInputs(clsDatabase& db, const QString& user, int month, int year);
std::optional<StoredSummary> ReadStoredSummary(clsDatabase& db, const QString& user, int month, int year);
CurrentRules ReadCurrentRules(clsDatabase& db, const QString& user);
// Writes the month's row, updating it when there is one.
bool WriteStoredSummary(clsDatabase& db, const QString& user, int month, int year, const SummaryRules& rules,
                        double overHours);

struct OpeningBalances;

// The figures of a range of months of one user, read in a few grouped queries.
class SummaryPrefetch {
public:
    // `opening`: the user's opening balances when the caller has just read them.
    static std::unique_ptr<SummaryPrefetch> Fetch(clsDatabase& db, const QString& user, int fromMonthIndex,
                                                  int toMonthIndex, const OpeningBalances* opening = nullptr);
    bool covers(const QString& user, int monthIndex) const {
        return user == m_user && monthIndex >= m_from && monthIndex <= m_to;
    }
    SummaryInputs inputs(int monthIndex) const;
    std::optional<StoredSummary> stored(int monthIndex) const;
    void markStored(int monthIndex, const StoredSummary& row) { m_rows[monthIndex] = row; }
    // A month without a row gets one at the next flush, together with the others; false
    // when the month has a row (the caller updates it at once).
    bool queueInsert(int monthIndex, const SummaryRules& rules, double overHours);
    bool flush(clsDatabase& db);
    const CurrentRules& currentRules() const { return m_rules; }
    bool hasEntries() const { return m_base.hasEntries; }
    QDate firstEntry() const { return m_base.firstEntry; }
    double restUeberstunden() const { return m_base.restUeberstunden; }
    // The figures a closed month was closed with (JSON); nullopt for an open month.
    std::optional<QString> closedFigures(int monthIndex) const {
        const auto it = m_closed.find(monthIndex);
        return it == m_closed.end() ? std::nullopt : std::optional<QString>(it->second);
    }

private:
    QString m_user;
    int m_from = 0;
    int m_to = -1;
    SummaryInputs m_base;                  // first entry, opening balances, today's sums
    std::map<int, PeriodSums> m_sums;      // by month index; months without entries absent
    std::map<int, StoredSummary> m_rows;
    std::vector<int> m_pending;            // months whose rows are still to be inserted
    std::map<int, QString> m_closed;       // closed months' figures, read once for the walk
    CurrentRules m_rules;
};

} // namespace hf

namespace hf {
// Lends prefetched figures to the store for the length of one walk over months; does
// nothing when none were fetched (another walk is already lending its own).
class PrefetchScope {
public:
    PrefetchScope(clsDatabase& db, std::unique_ptr<SummaryPrefetch> fetched);
    ~PrefetchScope();
    PrefetchScope(const PrefetchScope&) = delete;
    PrefetchScope& operator=(const PrefetchScope&) = delete;
    // Writes the rows queued during the walk; false when a statement failed.
    bool flush();

private:
    clsDatabase& m_db;
    bool m_owner;
};

// Lends one read of a user's history, from the January of the first entry up to a month,
// to every summary and balance computed while it lives, so that a month's figures and the
// balance beside them do not read the history twice. Reads nothing when those months are
// all cached or another walk already lends its figures. Months computed for the first
// time are stored together at its end.
class HistoryScope {
public:
    HistoryScope(clsDatabase& db, const QString& user, int toMonthIndex);
    ~HistoryScope();
    HistoryScope(const HistoryScope&) = delete;
    HistoryScope& operator=(const HistoryScope&) = delete;
    bool reads() const { return m_scope.has_value(); }

private:
    clsDatabase& m_db;
    QString m_user;
    int m_first = 0;
    std::optional<PrefetchScope> m_scope;
};

// Fraction of each day that the public holidays of a state free (0 on ordinary days).
HolidayFactorFn HolidayFactors(clsDatabase& db, int laenderId, int year);
} // namespace hf

namespace hf {
// The user's opening balances (Vorgaben) and first entry, as the balance starts from them.
struct OpeningBalances {
    bool hasEntries = false;
    QDate firstEntry;
    double restUrlaub = 0;
    double restUeberstunden = 0;
    double krank = 0;
    CurrentRules rules;   // read with them, in the same statement
};
OpeningBalances ReadOpeningBalances(clsDatabase& db, const QString& user);
} // namespace hf
