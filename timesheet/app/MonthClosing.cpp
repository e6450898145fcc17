// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/app/MonthClosing.h"

#include "accounting/MonthFigures.h"
#include "accounting/clsCurUser.h"
#include "services/Localize.h"
#include "services/modConst.h"
#include "store/ClosedMonths.h"
#include "store/clsDatabase.h"

namespace hf::timesheet {

// The figures are computed before the store is asked. An empty result stops here with text 8 as
// the reason, and nothing is sent to the store.
MonthChange CloseMonth(clsDatabase& db, const clsCurUser& profile, int month, int year) {
    const QString figures = MonthFiguresJson(db, profile, month, year);
    if (figures.isEmpty())
        return {false, MonthClosingText(8)};
    // The store's outcome is passed through unchanged: ok becomes done and its error becomes why.
    const server::Outcome outcome = months::Close(db, profile.User(), month, year, figures);
    return {outcome.ok, outcome.error};
}

// Reopening sends no figures. The store alone decides, and its refusal comes back as why.
MonthChange ReopenMonth(clsDatabase& db, const clsCurUser& profile, int month, int year) {
    const server::Outcome outcome = months::Reopen(db, profile.User(), month, year);
    return {outcome.ok, outcome.error};
}

// Text n of the section "MonthClosing" of the program's texts.
QString MonthClosingText(int n) { return SectionString(ProgramName(), QStringLiteral("MonthClosing"), n); }

} // namespace hf::timesheet
