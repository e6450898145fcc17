// SPDX-License-Identifier: GPL-3.0-or-later
#include "Rights.h"

namespace hf::rights {

bool Allows(int level, Action action, bool ownData) {
    if (level == kAdmin)
        return true;
    // Below admin, another profile's data and Administer are refused before the level is compared,
    // so kFull may not delete another profile's entries.
    if (level < kView || action == Action::Administer || !ownData)
        return false;
    switch (action) {
    case Action::Read: return level >= kView;
    case Action::Edit: return level >= kEdit;
    case Action::Delete: return level >= kFull;
    case Action::Administer: return false;
    }
    return false;
}

} // namespace hf::rights
