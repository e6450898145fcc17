// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checks and the write behind the analysis panels' "Aktualisieren": the frozen rules,
// overtime cap and vacation entitlement of one shown month. No widgets here.
#include <QChar>
#include <functional>

namespace hf {
class clsCurUser;
class clsDatabase;
class clsSummary;
} // namespace hf

namespace hf::timesheet {

// Message number of the rules panels' first failing check, 0 when the rules pass: weekly
// hours above working days × 24 (2), more than 7 working days (3), a drive-time share
// outside 0..100 (5). The freelancer panel checks only the share.
int RulesCheckMessage(double hoursInWeek, int daysInWeek, double driveShare, bool employee);

// Entitlements of 361 days and more are refused.
bool VacationEntitlementAccepted(int days);

// The month's overtime key from the two boxes: 'P' paid out above the cap, 'C' cut at the
// cap, '-' no cap.
QChar OvertimeKeyOf(bool restricted, bool paidOut);

// Changes the summary of the user's month, recalculates it and stores it as one
// transaction; the later months are dropped from the cache so their balances follow.
// False when nothing was stored (the cached month is dropped too, so it reloads as stored).
bool ChangeMonthSummary(clsDatabase& db, const clsCurUser& user, int month, int year,
                        const std::function<void(clsSummary&)>& change);

} // namespace hf::timesheet
