// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The figures a month is closed with: what its accounting says at the moment of closing.
// Every front end writes them alike, so a frozen month reads the same wherever it was closed.
#include <QJsonObject>
#include <QString>
#include <optional>

namespace hf {

class clsDatabase;
class clsCurUser;
struct SummaryRules;
struct SummaryResults;

// Hours to the second, as the accounting counts them; nullopt when the month's summary
// cannot be made.
std::optional<QJsonObject> MonthFigures(clsDatabase& db, const clsCurUser& profile, int month, int year);
// The same as compact JSON, as the closed month keeps it; empty when it cannot be made.
QString MonthFiguresJson(clsDatabase& db, const clsCurUser& profile, int month, int year);

// A closed month's accounting is the one it was closed with: its rules and figures are
// replaced by those written at closing. False (nothing changed) for an open month.
bool FreezeClosedMonth(clsDatabase& db, const QString& user, int month, int year, SummaryRules& rules,
                       SummaryResults& results);

} // namespace hf
