// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rights levels and what each allows, as plain functions: every front end asks them
// with the level of the account running it.
namespace hf::rights {

constexpr int kNone = -1;   // may not use the system
constexpr int kView = 0;    // reads its own data
constexpr int kEdit = 1;    // also adds and changes its own entries
constexpr int kFull = 2;    // also deletes, exports and imports its own data
constexpr int kAdmin = 3;   // administers everything, every profile's data included

// What a command does.
enum class Action {
    Read,        // entries, accounting, the shared tables
    Edit,        // adds or changes entries
    Delete,      // deletes entries, exports or imports data
    Administer   // profiles, rules, rights, database settings
};

// Whether an account of the level may do the action on its own data (ownData) or on
// another profile's. Only level 3 touches another profile's data or administers.
bool Allows(int level, Action action, bool ownData);

} // namespace hf::rights
