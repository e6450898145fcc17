// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace hf {

class clsDatabase;

// The account running the program on a database, as every rights check counts it.
struct RunningAccount {
    QString name;     // the profile the account works as
    int level = -1;   // rights::kNone .. rights::kAdmin
};

// On a server in per-person mode: the login role's profile (the role itself when it is
// none, as the set-up's administrator) and its level as the server counts them. Else the
// desktop account with its rights row, or the level new profiles get. No name given by a
// user stands in for it.
RunningAccount RunningAccountOf(clsDatabase& db);

} // namespace hf
