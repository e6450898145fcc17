// SPDX-License-Identifier: GPL-3.0-or-later
#include "LanguageDialog.h"

#include "services/Localize.h"
#include "services/ui/frmLocalize.h"

namespace hf::watcher {

// The dialog lives on the stack and its result is not read here.
void ShowLanguageDialog(QWidget* owner) {
    frmLocalize dialog(owner);
    dialog.exec();
}

// Forwards to the shared LanguageChosen setting.
bool WatcherLanguageChosen() { return LanguageChosen(); }

} // namespace hf::watcher
