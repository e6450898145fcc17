// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "colSummary.h"
#include "store/DerivedState.h"

#include <memory>

namespace hf {

class clsDatabase;
class SummaryPrefetch;

// The calculated months of one database, held by its store: the cache of summaries, the
// figures lent to a walk over months, and whether a month is being made only as the
// vacation carry-over of a later one.
class SummaryCache final : public DerivedState {
public:
    // The database's cache, made on first use.
    static SummaryCache& Of(clsDatabase& db);
    // Null while nothing was ever cached for the database.
    static SummaryCache* Find(const clsDatabase& db);
    // The figures of the months a balance is walking; null outside a walk.
    static SummaryPrefetch* PrefetchOf(const clsDatabase& db);
    // While a month fetches earlier Decembers for their vacation rest, those Decembers are
    // calculated but not stored: a month is frozen when it is calculated for itself, never
    // as a side effect, or its rules would differ from the unstored months around it.
    static bool InCarryOver(const clsDatabase& db);

    // The summaries and the lent figures; a carry-over under way keeps its count, its scope
    // ends it.
    void forget() override;

    colSummary& months() { return m_months; }
    const colSummary& months() const { return m_months; }
    void clearMonths() { m_months = colSummary(); }
    SummaryPrefetch* prefetch() const { return m_prefetch.get(); }
    void setPrefetch(std::shared_ptr<SummaryPrefetch> p) { m_prefetch = std::move(p); }
    void enterCarryOver() { ++m_carryOverDepth; }
    void leaveCarryOver() { --m_carryOverDepth; }

private:
    colSummary m_months;
    std::shared_ptr<SummaryPrefetch> m_prefetch;
    int m_carryOverDepth = 0;
};

} // namespace hf
