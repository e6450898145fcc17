// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDateTime>

namespace hf::watcher {

// The time stamp t rounded to the nearest multiple of stepMinutes counted from its
// midnight; a remainder of half a step or more rounds up (23:59 may become 00:00 of the
// next day). A step of 0 or less keeps t to the second.
QDateTime RoundTime(const QDateTime& t, int stepMinutes);

// t under the user's rounding rule (RealVarianz, read at every call). A setting that is
// no number keeps t and tells the user once per bad value.
QDateTime RoundNow(const QDateTime& t);
// The current time under the rounding rule: every time stamp the watcher records.
QDateTime RoundNow();

} // namespace hf::watcher
