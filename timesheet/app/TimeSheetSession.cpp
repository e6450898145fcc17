// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/app/TimeSheetSession.h"

#include "accounting/clsCurUser.h"
#include "services/Identity.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "store/clsDatabase.h"

namespace hf::timesheet {

// Rights are read only from a connected store and otherwise stay at −1. They belong to account,
// the running account, not to the shown profile.
TimeSheetSession TimeSheetSession::FromProgram() {
    TimeSheetSession s;
    s.store = CurrentDatabase();
    s.profile = CurrentUser();
    s.profileName = CurrentUserName();
    s.account = CurrentUserInfo()->GetWinBenutzer();
    if (s.connected())
        s.rights = s.store->GetUserRights(s.account);
    return s;
}

// This is false both without a store and with a store that is disconnected.
bool TimeSheetSession::connected() const { return store && store->isConnected(); }

} // namespace hf::timesheet
