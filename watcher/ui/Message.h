// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "services/Localize.h"

#include <QString>

namespace hf::watcher {

// Message n of the owner's section; the designed German text when the language files
// do not have it (no locale folder, an older file).
inline QString Message(const clsLocalize& localize, int n, const char* designed) {
    const QString text = localize.getRegisteredString(n);
    return text.isEmpty() ? QString::fromUtf8(designed) : text;
}

} // namespace hf::watcher
