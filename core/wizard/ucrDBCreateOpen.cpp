// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageParts_p.h"

namespace hf {

ucrDBCreateOpen::ucrDBCreateOpen(QWidget* parent) : StepPage(QStringLiteral("ucrDBCreateOpen"), parent) {
    m_optCreate = makeOption(QStringLiteral("optCreate"), QStringLiteral("Eine neue Horaflux Datenbank erzeugen."), this);
    m_optOpen = makeOption(QStringLiteral("optOpen"), QStringLiteral("Mit einer bereits vorhandenen Horaflux Datenbank arbeiten."), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_optCreate);
    layout->addSpacing(6);
    layout->addWidget(m_optOpen);
    layout->addStretch(1);
}

// Create is the preset choice the first time the page is shown.
void ucrDBCreateOpen::firstInitialize() { m_optCreate->setChecked(true); }

bool ucrDBCreateOpen::Validate(bool bolForward) {
    // Going forward with Open chosen jumps the wizard to the open step and returns false, so the
    // frame does not also advance to the next page. Without a frame the page simply passes.
    if (bolForward && m_optOpen->isChecked() && frame()) {
        frame()->SetStep(kOpenStep);
        return false;
    }
    return true;
}

} // namespace hf
