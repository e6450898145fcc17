// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageParts_p.h"

namespace hf {

// An introductory page of two text labels. It has no input of its own, so nothing here loads,
// checks or saves.
ucrStartAssistent::ucrStartAssistent(QWidget* parent) : StepPage(QStringLiteral("ucrStartAssistent"), parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeLabel(QStringLiteral("lblText"),
        QStringLiteral("Der Datenbank Einrichtungs-Assistent führt Sie schnell und sicher zu Ihrer persönlichen Horaflux Datenbank."),
        this, true));
    layout->addSpacing(12);
    layout->addWidget(makeLabel(QStringLiteral("lblText_1"),
        QStringLiteral("Folgen Sie hierzu einfach nur den angezeigten Schritten."), this, true));
    layout->addStretch(1);
}

} // namespace hf
