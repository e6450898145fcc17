// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the calculated months follow what the store reports of a user's months.
#include "store/StoreEvents.h"

namespace hf {

void FollowMonthChange(clsDatabase& db, const MonthChange& change);
std::optional<double> HeldDriveTimeSetting(const clsDatabase& db, const QString& user, int month, int year);

} // namespace hf
