// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the exports need beyond the entry and summary reads of clsDatabase.
#include "store/clsDatabase.h"

#include <QDate>
#include <QStringList>

namespace hf {

// The entries of the users that start on or after from and end by the end of to (whole
// days; no range when either date is invalid), only of the named projects unless that
// list is empty; ordered by their start. Nothing when the store is not connected.
ResultSetPtr GetFilteredEntries(clsDatabase& db, const QStringList& users, const QDate& from, const QDate& to,
                                const QStringList& projects);

} // namespace hf
