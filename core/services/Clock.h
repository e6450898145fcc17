// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDateTime>

namespace hf {

// The one source of "now". HORAFLUX_NOW (ISO date-time) fixes the start time of the
// process; the clock runs on from there, so timers still advance.
class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    // Tests pin the clock; an invalid value returns to the system time (or HORAFLUX_NOW).
    static void setNow(const QDateTime& at);
};

} // namespace hf
