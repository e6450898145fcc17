#pragma once
#include "recording/Backend.h"

#include <QList>

namespace hf::watcher::test {

// A store that keeps the written intervals in memory and can be made unreachable.
class FakeSink : public EntrySink {
public:
    QList<Entry> written;
    bool reachable = true;
    int attempts = 0;
    Result write(const Entry& entry) override {
        ++attempts;
        if (!reachable)
            return Result::Unreachable;
        written.append(entry);
        return Result::Written;
    }
};

} // namespace hf::watcher::test
