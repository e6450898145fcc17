// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stored months whose frozen rules disagree with both neighbouring months: left behind when a
// profile was written in several steps and a recalculation in between stored a month with
// half of it. Found on request and mended by recalculating with the neighbours' rules.
#include "accounting/SummaryMath.h"

#include <QList>
#include <QString>

namespace hf {

class clsDatabase;

struct StrayMonth {
    QString user;
    int month = 0;
    int year = 0;
    SummaryRules stored;       // the rules of the month's row
    SummaryRules neighbours;   // the rules of the month before and after it
};

// Every user's stray months, from the first entry to the current month (and one month past
// the last stored one). Empty when the store cannot be read.
QList<StrayMonth> FindStrayMonths(clsDatabase& db);
// Gives the month its neighbours' rules and recalculates it, which rewrites its row.
bool MendStrayMonth(clsDatabase& db, const StrayMonth& month);

} // namespace hf
