// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the time sheet works on: the store, the shown profile and the level of the account
// running the program. Widget-free; the main window hands it to its panels and renews it
// whenever the store, the profile or the rights change.
#include <QString>
#include <memory>

namespace hf {
class clsDatabase;
class clsCurUser;
} // namespace hf

namespace hf::timesheet {

struct TimeSheetSession {
    std::shared_ptr<clsDatabase> store;
    std::shared_ptr<clsCurUser> profile;
    QString profileName;   // the shown profile's name
    QString account;       // the account running the program
    int rights = -1;       // the running account's level; -1 without store or rights

    // The program's current store, profile and rights: the one place the time sheet reads them.
    static TimeSheetSession FromProgram();

    bool connected() const;
    // A connected store and a profile: figures can be read.
    bool ready() const { return connected() && profile != nullptr; }
};

} // namespace hf::timesheet
