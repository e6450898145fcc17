// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time-sheet program's option commands; each returns whether something was saved, so
// the main window can redraw.
class QWidget;

namespace hf::timesheet {

// "Allgemeine &Regeln definieren ..." for the current profile.
bool EditRules(QWidget* owner);
// "&Vorgaben editieren ..." for the current profile.
bool EditPresets(QWidget* owner);

} // namespace hf::timesheet
