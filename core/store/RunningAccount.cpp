// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunningAccount.h"

#include "Rights.h"
#include "ServerSetup.h"
#include "clsDatabase.h"
#include "services/Identity.h"

namespace hf {

RunningAccount RunningAccountOf(clsDatabase& db) {
    RunningAccount out{GetWinBenutzer(), rights::kNone};
    if (db.dialect() == Dialect::PostgreSQL) {
        // The mode and, outside per-person mode, the level come in one statement.
        server::Access access = server::AccessOf(db, out.name);
        if (access.mode == server::Mode::Unknown)
            access.mode = server::ModeOf(db);   // a role that may not read the tables asks the long way
        if (server::Session session;
            access.mode == server::Mode::PerPerson && server::SessionInPerPersonMode(db, session)) {
            out.name = session.profile.isEmpty() ? session.role : session.profile;
            out.level = session.administrator ? rights::kAdmin : session.level;
            return out;
        }
        if (access.level) {
            out.level = *access.level;
            return out;
        }
    }
    out.level = db.GetUserRights(out.name);
    return out;
}

} // namespace hf
