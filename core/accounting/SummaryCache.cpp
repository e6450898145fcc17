// SPDX-License-Identifier: GPL-3.0-or-later
#include "SummaryCache.h"
#include "SummarySource.h"
#include "store/clsDatabase.h"

namespace hf {

// Only this class puts anything into the store's slot for summaries.
SummaryCache& SummaryCache::Of(clsDatabase& db) {
    // The first call makes the cache and passes ownership to the database's slot. The returned
    // reference stays valid only while the database holds that slot.
    if (SummaryCache* held = Find(db))
        return *held;
    auto made = std::make_unique<SummaryCache>();
    SummaryCache& cache = *made;
    db.setSummaryState(std::move(made));
    return cache;
}

SummaryCache* SummaryCache::Find(const clsDatabase& db) { return static_cast<SummaryCache*>(db.summaryState()); }

SummaryPrefetch* SummaryCache::PrefetchOf(const clsDatabase& db) {
    const SummaryCache* cache = Find(db);
    return cache ? cache->prefetch() : nullptr;
}

bool SummaryCache::InCarryOver(const clsDatabase& db) {
    const SummaryCache* cache = Find(db);
    // Nested carry-overs each add one, so the flag stays set until the outermost one leaves.
    return cache && cache->m_carryOverDepth > 0;
}

// The carry-over depth is kept as it is.
void SummaryCache::forget() {
    clearMonths();
    m_prefetch.reset();
}

} // namespace hf
