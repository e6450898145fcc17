// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The findings section of a report: the working-time check of the report's days, turned
// into rows of text once, so each writer only formats them.
#include "ReportModel.h"

namespace hf {
class clsDatabase;
class clsCurUser;
}

namespace hf::worktime {
struct Finding;
class WorkTimeTexts;
}

namespace hf::exports {

// The rows of the findings (days in the locale's short form, rule, finding, law).
FindingsSection MakeFindingsSection(const QList<worktime::Finding>& findings, const worktime::WorkTimeTexts& texts);
// The profile's findings of from..to; nothing when there are none, or when no rules apply
// or the store could not be read (the report then simply has no such section).
std::optional<FindingsSection> BuildFindingsSection(clsDatabase& db, const clsCurUser& user, const QDate& from, const QDate& to);

} // namespace hf::exports
