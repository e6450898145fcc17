// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClockJump.h"

#include "services/Clock.h"

#include <ctime>

namespace hf::watcher {
namespace {

qint64 readMs(clockid_t id) {
    timespec ts{};
    if (clock_gettime(id, &ts) != 0)
        return 0;
    // Whole milliseconds, truncated; 0 when the clock cannot be read.
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace

ClockJump DetectClockJump(const ClockSample& before, const ClockSample& after, qint64 toleranceMs) {
    // CLOCK_MONOTONIC stops during suspend and CLOCK_BOOTTIME does not. Example: ran 60000, wall
    // 3660000, boot 3660000 gives slept 3600000, which is Slept; if boot also advanced only 60000,
    // slept is 0, which is TimeChanged.
    const qint64 ran = after.monotonicMs - before.monotonicMs;
    const qint64 wall = after.wallMs - before.wallMs;
    ClockJump jump;
    // The wall time the run reached, on the assumption that the wall clock kept pace with the
    // monotonic one.
    jump.lastRunningWallMs = before.wallMs + ran;
    if (qAbs(wall - ran) <= toleranceMs)
        return jump;
    const qint64 slept = (after.bootMs - before.bootMs) - ran;
    jump.kind = slept > toleranceMs ? ClockJumpKind::Slept : ClockJumpKind::TimeChanged;
    return jump;
}

ClockSample SampleClocks() {
    return ClockSample{Clock::now().toMSecsSinceEpoch(), readMs(CLOCK_MONOTONIC), readMs(CLOCK_BOOTTIME)};
}

// The first check measures from construction.
ClockWatch::ClockWatch(ClockSample (*sample)()) : m_sample(sample), m_last(sample()) {}

ClockJump ClockWatch::check() {
    const ClockSample now = m_sample();
    const ClockJump jump = DetectClockJump(m_last, now, kToleranceMs);
    m_last = now;
    return jump;
}

// Drops any gap since the last sample, so the next check measures from now.
void ClockWatch::reset() { m_last = m_sample(); }

} // namespace hf::watcher
