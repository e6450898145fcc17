// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/analysis/MonthRules.h"

#include "accounting/clsCurUser.h"
#include "accounting/clsSummary.h"
#include "services/Trace.h"
#include "store/clsDatabase.h"

#include <cmath>

namespace hf::timesheet {

int RulesCheckMessage(double hoursInWeek, int daysInWeek, double driveShare, bool employee) {
    if (employee) {
        // E.g. 5 working days allow up to 120 hours and 121 gives 2; the day checks apply only to
        // employees, the share check to both.
        if (hoursInWeek > std::round(daysInWeek * 24.0))
            return 2;
        if (daysInWeek > 7)
            return 3;
    }
    if (driveShare > 100 || driveShare < 0)
        return 5;
    return 0;
}

bool VacationEntitlementAccepted(int days) { return days < 361; }

// Paid out counts only with a cap: paidOut alone gives '-'.
QChar OvertimeKeyOf(bool restricted, bool paidOut) {
    if (restricted && paidOut)
        return QLatin1Char('P');
    return restricted ? QLatin1Char('C') : QLatin1Char('-');
}

bool ChangeMonthSummary(clsDatabase& db, const clsCurUser& user, int month, int year,
                        const std::function<void(clsSummary&)>& change) {
    FuncTrace trace("ChangeMonthSummary");
    const std::shared_ptr<clsSummary> summary = db.GetSummary(user, month, year);
    // Returns before the cache is touched, so nothing is dropped in this case.
    if (!summary || !db.isConnected())
        return false;
    bool ok = false;
    {
        Transaction tx(db);
        // Without an active transaction the change is never applied and ok stays false.
        if (tx.active()) {
            change(*summary);
            summary->Calculate();   // stores the month
            ok = tx.commit();
        }
    }
    // The cached summary may already hold the change in memory, so it is removed to reload as
    // stored.
    if (!ok)
        db.RemoveSummary(user.User(), month, year);
    // Runs on success and failure alike, so the later months recompute from this one.
    db.ClearSummaryFrom(user.User(), month, year);
    return ok;
}

} // namespace hf::timesheet
