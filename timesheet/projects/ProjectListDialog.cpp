// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/projects/ProjectListDialog.h"

#include "services/modConst.h"
#include "session/Session.h"
#include "store/clsDatabase.h"
#include "timesheet/projects/frmProjects.h"

namespace hf::timesheet {

// Nothing happens without a connected store; the dialog is loaded before it is shown, and whatever
// is written is up to the dialog itself.
void EditProjectList(QWidget* owner, const std::shared_ptr<clsDatabase>& db) {
    if (!db || !db->isConnected())
        return;
    frmProjects dialog(*db, owner);
    dialog.Load();
    dialog.exec();
}

} // namespace hf::timesheet
