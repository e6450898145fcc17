// SPDX-License-Identifier: GPL-3.0-or-later
// The globals that call into the store. Kept apart from modConst.cpp so that code which
// never sets a store does not link it.
#include "modConst.h"
#include "Trace.h"
#include "store/clsDatabase.h"

#include <QCoreApplication>

namespace hf {
namespace detail {
std::shared_ptr<clsDatabase>& CurrentDatabaseSlot();
std::shared_ptr<clsHorafluxUserInfo>& UserInfoSlot();
const GlobalsHooks& Hooks();
void DropGlobalObjects();
} // namespace detail

void SetCurrentDatabase(std::shared_ptr<clsDatabase> db) {
    FuncTrace trace("SetCurrentDatabase");
    const Program program = CurrentProgram();
    std::shared_ptr<clsDatabase>& slot = detail::CurrentDatabaseSlot();
    if (!db && program != Program::Watcher)
        return;  // an absent store keeps the previous store and profile
    const bool hadStore = static_cast<bool>(slot);
    const QString oldLocation = hadStore ? slot->GetDatabasePath() : QString();
    const QString newLocation = db ? db->GetDatabasePath() : QString();
    slot = std::move(db);
    static const bool dropAtEnd = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine(detail::DropGlobalObjects);
        return true;
    }();
    (void)dropAtEnd;
    InitCurrentUser(ProfileUserForNewDatabase(program, hadStore, oldLocation, newLocation, CurrentUserName()));
    if (program != Program::Watcher && detail::Hooks().databaseChanged)
        detail::Hooks().databaseChanged();
}

void ReleaseGlobals() {
    FuncTrace trace("ReleaseGlobals");
    switch (CurrentProgram()) {
    case Program::Watcher:
        detail::UserInfoSlot().reset();
        if (const auto& db = detail::CurrentDatabaseSlot())
            db->CloseDatabase();
        break;
    case Program::Profiles:
        if (detail::Hooks().released)
            detail::Hooks().released();
        detail::UserInfoSlot().reset();
        break;
    case Program::TimeSheet:
    case Program::Tool:
        break;
    }
}

} // namespace hf
