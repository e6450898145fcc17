// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDateTime>
#include <QtGlobal>

namespace hf::watcher {

// The three clocks at one moment, in milliseconds: wall time (may be set or stepped),
// CLOCK_MONOTONIC (stands still while the machine sleeps) and CLOCK_BOOTTIME (runs on).
struct ClockSample {
    qint64 wallMs = 0;
    qint64 monotonicMs = 0;
    qint64 bootMs = 0;
};

enum class ClockJumpKind {
    None,
    Slept,       // the machine slept between the samples
    TimeChanged  // the wall clock was set or stepped
};

struct ClockJump {
    ClockJumpKind kind = ClockJumpKind::None;
    // The wall time that passed while the watcher ran (the monotonic time, in the old
    // wall clock's terms): the work before the jump ends here.
    qint64 lastRunningWallMs = 0;
};

// Wall time that moved by more than toleranceMs beside the monotonic clock is a jump; it
// was a sleep when the boot-time clock moved on as well.
ClockJump DetectClockJump(const ClockSample& before, const ClockSample& after, qint64 toleranceMs);

// The clocks now; the wall time from the program's clock.
ClockSample SampleClocks();

// Remembers the last sample and reports a jump since then, once.
class ClockWatch {
public:
    static constexpr qint64 kToleranceMs = 60000;
    explicit ClockWatch(ClockSample (*sample)() = &SampleClocks);
    ClockJump check();
    // Starts afresh (after a sleep already handled by the login manager's signal).
    void reset();

private:
    ClockSample (*m_sample)();
    ClockSample m_last;
};

} // namespace hf::watcher
