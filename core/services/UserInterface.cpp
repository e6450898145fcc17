// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserInterface.h"

namespace hf {
namespace {
// Null until SetUserInterface installs a port; this code never deletes it.
UserInterface* g_ui = nullptr;
}
void SetUserInterface(UserInterface* ui) { g_ui = ui; }
UserInterface* GetUserInterface() { return g_ui; }
} // namespace hf
