// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct sqlite3;

namespace hf {

// Month, Year, Day and cdbl for the file database, so statements keep their shape:
// Month/Year/Day take ISO date text (or a day number) and give integers; cdbl gives the
// day number of ISO date text, passes numbers through and keeps NULL.
int RegisterSqlFunctions(sqlite3* db);

} // namespace hf
