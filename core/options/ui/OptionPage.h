// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "wizard/PageProtocol.h"

#include <QColor>
#include <QString>

namespace hf::watcher {

// An option page of the watcher: the wizard's page protocol, with settings as its only
// store, so the time-sheet program's options dialog can host these pages too.
class OptionPage : public WizardPage {
    Q_OBJECT
public:
    using WizardPage::WizardPage;
    // Reads the page's settings into its controls.
    virtual void Initialize() = 0;
    void Initialize(WizardStore*, PageHost*) override { Initialize(); }
    bool Validate(bool) override { return true; }
    // Writes the controls to the settings; a setting that fails is passed over.
    bool Save() override = 0;
};

} // namespace hf::watcher
