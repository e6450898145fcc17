// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <optional>

namespace hf {

class clsDatabase;

// The working-time rules an administrator turned off for one profile, kept in the
// profile's rules row as their keys ("rest,sunday"; see worktime/WorkTimeRules.h).
// Empty when none are off or the user has no rules row; nullopt when the query failed.
std::optional<QString> ReadWorkTimeRulesOff(clsDatabase& db, const QString& user);
// False when nothing was written: no connection, a failed statement, or no rules row.
bool WriteWorkTimeRulesOff(clsDatabase& db, const QString& user, const QString& keys);

} // namespace hf
