// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/options/OptionCommands.h"

#include "services/modConst.h"
#include "session/Session.h"
#include "store/clsDatabase.h"
#include "timesheet/options/PageFrames.h"

namespace hf::timesheet {

bool EditRules(QWidget* owner) {
    // Without a store, or with one that is not connected, no dialog opens and false tells the
    // caller nothing was saved.
    const std::shared_ptr<clsDatabase> db = CurrentDatabase();
    if (!db || !db->isConnected())
        return false;
    RulesDialog dialog(db, owner);
    dialog.exec();
    // True only when OK got the page through validation and saving; cancelling or closing leaves
    // it false.
    return dialog.isOK();
}

bool EditPresets(QWidget* owner) {
    const std::shared_ptr<clsDatabase> db = CurrentDatabase();
    if (!db || !db->isConnected())
        return false;
    PresetsDialog dialog(db, owner);
    dialog.exec();
    return dialog.isOK();
}

} // namespace hf::timesheet
