// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clock.h"

#include <QElapsedTimer>
#include <QtGlobal>

namespace hf {
namespace {

// Process-wide clock state. While base is valid, now() returns base plus the monotonic time
// elapsed since it was pinned, so a fixed start time still runs on.
struct ClockState {
    QDateTime base;          // invalid: use the system clock
    QElapsedTimer sinceBase;

    // If HORAFLUX_NOW is not a valid ISO date-time, the result is an invalid base, which keeps the
    // system clock in use.
    ClockState() {
        const QByteArray env = qgetenv("HORAFLUX_NOW");
        if (!env.isEmpty())
            pin(QDateTime::fromString(QString::fromLocal8Bit(env).trimmed(), Qt::ISODate));
    }
    void pin(const QDateTime& at) {
        base = at;
        sinceBase.start();
    }
};

ClockState& state() {
    static ClockState s;
    return s;
}

} // namespace

QDateTime Clock::now() {
    ClockState& s = state();
    if (!s.base.isValid())
        return QDateTime::currentDateTime();
    // Example: a base pinned at 09:00:00 with 1500 ms elapsed gives 09:00:01.500.
    return s.base.addMSecs(s.sinceBase.elapsed());
}

void Clock::setNow(const QDateTime& at) { state().pin(at); }

} // namespace hf
