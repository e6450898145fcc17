// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "recording/Backend.h"

#include <QList>
#include <functional>

namespace hf::watcher::test {

// A store that keeps the written intervals in memory and can be made unreachable, or made
// to fail on chosen intervals as a store would on a failing insert: the whole batch is
// rolled back then.
class FakeSink : public EntrySink {
public:
    QList<Entry> written;
    QList<qsizetype> batchSizes;   // of each committed write
    bool reachable = true;
    std::function<bool(const Entry&)> fails;
    std::function<bool(const Entry&)> overlaps;   // over entries typed in the time sheet
    std::function<bool(const Entry&)> closed;     // in a closed month
    int attempts = 0;
    Result writeAll(const QList<Entry>& entries) override {
        ++attempts;
        if (!reachable)
            return Result::Unreachable;
        for (const Entry& e : entries) {
            if (fails && fails(e))
                return Result::Unreachable;
            if (overlaps && overlaps(e))
                return Result::Overlaps;
            if (closed && closed(e))
                return Result::MonthClosed;
        }
        written.append(entries);
        batchSizes.append(entries.size());
        return Result::Written;
    }
};

} // namespace hf::watcher::test
