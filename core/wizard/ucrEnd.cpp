// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageParts_p.h"

namespace hf {

// A closing page with text only and no input, so nothing here loads, checks or saves.
ucrEnd::ucrEnd(QWidget* parent) : StepPage(QStringLiteral("ucrEnd"), parent) {
    auto* title = makeLabel(QStringLiteral("lblTitle"), QStringLiteral("Geschafft"), this);
    QFont f = title->font();
    // The title becomes half as large again as the inherited font, e.g. 10 pt becomes 15 pt, and
    // bold.
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    title->setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addSpacing(8);
    layout->addWidget(makeLabel(QStringLiteral("lblText"),
        QStringLiteral("Die Einrichtung der Horaflux Datenbank ist abgeschlossen."), this, true));
    layout->addSpacing(6);
    layout->addWidget(makeLabel(QStringLiteral("lblText_1"),
        QStringLiteral("Klicken Sie auf „Fertigstellen“, um mit Horaflux zu arbeiten."), this, true));
    layout->addSpacing(18);
    layout->addWidget(makeLabel(QStringLiteral("lblClosing"),
        QStringLiteral("Viel Spaß bei der Nutzung von Horaflux wünscht Ihnen"), this, true));
    layout->addWidget(makeLabel(QStringLiteral("lblSignature"), QStringLiteral("Ihr Horaflux-Team"), this));
    layout->addStretch(1);
}

// Runs each time the page is shown: as the last page it disables Next and enables Finish. Without
// a frame nothing changes.
void ucrEnd::everyInitialize() {
    if (frame()) {
        frame()->SetNextEnabled(false);
        frame()->SetFinishEnabled(true);
    }
}

} // namespace hf
