// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
class QWidget;

namespace hf::watcher {

// Shows the language dialog modally and relabels the program when a language was chosen.
void ShowLanguageDialog(QWidget* owner);
// Whether a language has been chosen in the settings.
bool WatcherLanguageChosen();

} // namespace hf::watcher
