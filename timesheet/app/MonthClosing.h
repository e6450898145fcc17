// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Closing and reopening a profile's month from the time sheet: the figures frozen with it
// and the store's answer, refusal included.
#include <QString>

namespace hf {
class clsDatabase;
class clsCurUser;
} // namespace hf

namespace hf::timesheet {

struct MonthChange {
    bool done = false;
    QString why;   // the store's reason when not done
};
MonthChange CloseMonth(clsDatabase& db, const clsCurUser& profile, int month, int year);
MonthChange ReopenMonth(clsDatabase& db, const clsCurUser& profile, int month, int year);

// Message n of the month-closing texts in the current language.
QString MonthClosingText(int n);

} // namespace hf::timesheet
