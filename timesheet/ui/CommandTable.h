// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's commands, one row each: under which names it appears (menu entry,
// toolbar button or drop-down key, the list's popup), who may run it and when it is
// enabled. The same row enables menu, toolbar and popup and is asked again when the
// command runs, so what is shown and what runs never differ.
#include "store/Rights.h"

#include <QString>
#include <optional>
#include <span>

namespace hf::timesheet {

class HFMain;

// When a command is enabled beyond its rights rule.
enum CommandWhen : unsigned {
    kAnyTime = 0,
    kEntryChosen = 1u << 0,       // an entry row is selected (in the popup: the row under the mouse)
    kChangesMonth = 1u << 1,      // changes the shown month: not while it is closed, below level 3
    kMonthIsOpen = 1u << 2,       // the shown month is open
    kMonthIsClosed = 1u << 3,     // the shown month is closed
    kFilterActive = 1u << 4,      // a filter shapes the list
    kNotBehindBrowser = 1u << 5,  // off while the browser panel is open
    kOwnRightsCheck = 1u << 6,    // the handler answers a too low level itself
    kShownToAdmin = 1u << 7,      // shown to administrators only
};

struct CommandRow {
    const char* name;       // the menu entry's (or the only) object name
    const char* toolbar;    // toolbar button or drop-down key doing the same; null for none
    const char* popup;      // the work list's popup entry; null for none
    std::optional<rights::Action> rule;   // none: anyone running the program
    unsigned when;
    void (*run)(HFMain&);   // null for a submenu
};

// The row under any of its names; null for an unknown name.
const CommandRow* FindCommand(std::span<const CommandRow> table, const QString& name);
// Whether the account's level allows the row's command on its own data.
bool RuleAllows(const CommandRow& row, int level);

} // namespace hf::timesheet
