// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageParts_p.h"

namespace hf {
namespace profiles {

ucrSettings::ucrSettings(QWidget* parent) : StepPage(QStringLiteral("ucrSettings"), parent) {
    auto* frame = makeFrame(QStringLiteral("fraSettings"), QStringLiteral("Einstellungen"), this);
    m_opt0 = makeOption(QStringLiteral("optHFStart"),
        QStringLiteral("Profile aus ZU-Vuvaduza heraus, immer mit vollen Administrations-Rechten starten."), frame);
    m_opt1 = makeOption(QStringLiteral("optHFStart_1"),
        QStringLiteral("Profile aus ZU-Vuvaduza heraus, mit denen dem Anwender zugeordneten Rechten starten."), frame);
    auto* fl = new QVBoxLayout(frame);
    fl->addWidget(m_opt0);
    fl->addWidget(m_opt1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    layout->addStretch(1);
    // The second option is preset until everyInitialize reads the stored setting.
    m_opt1->setChecked(true);
}

void ucrSettings::everyInitialize() {
    // Each showing rereads HFStartWith, whose default is "1". Only the exact text "0" selects the
    // first option; anything else selects the second.
    const QString value = ReadSetting(kApplication, ProgramName(), QStringLiteral("HFStartWith"), QStringLiteral("1"));
    (value == QLatin1String("0") ? m_opt0 : m_opt1)->setChecked(true);
}

// Writes "0" or "1" under the same key everyInitialize reads, and always reports success.
bool ucrSettings::Save() {
    SaveSetting(kApplication, ProgramName(), QStringLiteral("HFStartWith"),
                m_opt0->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    return true;
}

} // namespace profiles
} // namespace hf
