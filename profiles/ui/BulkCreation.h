// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "store/AccountProfiles.h"

#include <QString>

namespace hf {
class clsDatabase;
}

namespace hf::profiles {

// The level that creating many profiles at once (the start, the resource view) gives.
// The database's default, except that a default of 3 is only applied after the
// administrator confirmed it: asked once per run and database, "No" gives no rights.
int BulkCreationLevel(clsDatabase& db, qsizetype newProfiles);
// Forgets the answer (tests).
void ForgetBulkCreationAnswer();

// Tells, once per set of accounts, which accounts were refused a profile because their
// cut name equals another account's.
void ReportRefusedAccounts(const QList<AccountRow>& rows);

// Message n of the main window's section, else the designed text.
QString MainText(int n, const char* designed = nullptr);

} // namespace hf::profiles
