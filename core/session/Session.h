// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's session: its store and the profile of its user, above the store, the
// accounting and the holidays, which it ties together (StoreWiring.cpp).
#include "services/modConst.h"

#include <QString>
#include <functional>
#include <memory>

namespace hf {

class clsDatabase;
class clsCurUser;

// Ties the store to the holidays and the accounting (what it reports of an opening and of
// changed months). Every program calls it first thing, before any store is opened.
void WireStoreEvents();

std::shared_ptr<clsDatabase> CurrentDatabase();
std::shared_ptr<clsCurUser> CurrentUser();
// User name of the current profile (kept even before the profile class exists).
QString CurrentUserName();
// Makes db the program's store and makes the profile (see ProfileUserForNewDatabase).
void SetCurrentDatabase(std::shared_ptr<clsDatabase> db);
void InitCurrentUser(const QString& userName);
void ReleaseGlobals();

// Which user the profile is made for when a store becomes current: the watcher always
// records the Windows user; the other programs keep the current profile's user when the
// store's location is unchanged, else take StartProfil.
QString ProfileUserForNewDatabase(Program program, bool hadStore, const QString& oldLocation,
                                  const QString& newLocation, const QString& currentUser);
// The time-sheet program's profile label: its text up to and including the first ":",
// a blank and the user name.
QString ProfileLabelText(const QString& label, const QString& userName);

// InitCurrentUser loads the profile from the current store; a factory installed here
// (tests, tools) makes it instead.
using ProfileFactory = std::function<std::shared_ptr<clsCurUser>(const std::shared_ptr<clsDatabase>&, const QString& user)>;
void SetProfileFactory(ProfileFactory factory);

// Program-specific follow-ups, installed by each program's main window: the time-sheet
// program rewrites its profile label after InitCurrentUser and reads its command line
// after SetCurrentDatabase; Profiles refreshes its context menu and unloads it at release.
struct GlobalsHooks {
    std::function<void(const QString& user)> profileChanged;
    std::function<void()> databaseChanged;
    std::function<void()> released;
};
void SetGlobalsHooks(GlobalsHooks hooks);

} // namespace hf
