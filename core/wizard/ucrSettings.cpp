// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageParts_p.h"

namespace hf {

ucrSettings::ucrSettings(QWidget* parent) : LocationPage(QStringLiteral("ucrSettings"), parent) {}

// Going forward tries to open the location shown on the page. Going back, or having no store,
// passes without trying it.
bool ucrSettings::Validate(bool bolForward) {
    if (!bolForward || !store())
        return true;
    return openShownLocation();
}

} // namespace hf
