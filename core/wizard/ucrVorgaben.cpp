// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageParts_p.h"

namespace hf {

ucrVorgaben::ucrVorgaben(QWidget* parent) : StepPage(QStringLiteral("ucrVorgaben"), parent) {
    auto* fraAusdruck = makeFrame(QStringLiteral("fraAusdruck"), QStringLiteral("Ausdruck"), this);
    m_objName = new QLineEdit(fraAusdruck);
    m_objName->setObjectName(QStringLiteral("objName"));
    m_objName->setMaxLength(128);
    auto* lblName = makeLabel(QStringLiteral("lblName"), QStringLiteral("Ihr Name"), fraAusdruck);
    lblName->setBuddy(m_objName);
    auto* aGrid = new QGridLayout(fraAusdruck);
    aGrid->addWidget(lblName, 0, 0);
    aGrid->addWidget(m_objName, 0, 1);
    aGrid->setColumnStretch(1, 1);

    auto* fraVorgaben = makeFrame(QStringLiteral("fraVorgaben"), QStringLiteral("Vorgaben"), this);
    auto* grid = new QGridLayout(fraVorgaben);
    m_objKrank = makeNumber(QStringLiteral("objKrank"), fraVorgaben);
    m_objUrlaub = makeNumber(QStringLiteral("objUrlaub"), fraVorgaben);
    m_objUeberstunden = makeNumber(QStringLiteral("objUeberstunden"), fraVorgaben);
    // Each row gives its label, caption, field and unit. balance marks remaining vacation and
    // overtime, whose three widgets Selbststaendig toggles; sick days stay enabled for everyone.
    struct Row { const char* label; const char* caption; QLineEdit* edit; const char* unitName; const char* unit; bool balance; };
    const Row rows[] = {
        {"lblKrank", "Bisherige Krankheitstage", m_objKrank, "lblKrankUnit", "Tage", false},
        {"lblUrlaub", "Resturlaub", m_objUrlaub, "lblUrlaubUnit", "Tage", true},
        {"lblUeberstunden", "Restüberstunden", m_objUeberstunden, "lblUeberstundenUnit", "Stunden", true},
    };
    int r = 0;
    for (const Row& row : rows) {
        auto* label = makeLabel(QString::fromLatin1(row.label), QString::fromUtf8(row.caption), fraVorgaben);
        label->setBuddy(row.edit);
        auto* unit = makeLabel(QString::fromLatin1(row.unitName), QString::fromUtf8(row.unit), fraVorgaben);
        grid->addWidget(label, r, 0);
        grid->addWidget(row.edit, r, 1);
        grid->addWidget(unit, r, 2);
        if (row.balance)
            m_balanceWidgets << label << row.edit << unit;
        ++r;
    }
    grid->setColumnStretch(2, 1);
    // Column 0 of both grids gets the wider of the name label and the sick-days label, so the two
    // frames line up.
    const int labelWidth = std::max(lblName->sizeHint().width(),
                                    fraVorgaben->findChild<QLabel*>(QStringLiteral("lblKrank"))->sizeHint().width());
    aGrid->setColumnMinimumWidth(0, labelWidth);
    grid->setColumnMinimumWidth(0, labelWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fraAusdruck);
    layout->addWidget(fraVorgaben);
    layout->addStretch(1);
}

// true disables the vacation and overtime rows, false enables them. Nothing is cleared, so their
// values stay and Save still stores them.
void ucrVorgaben::Selbststaendig(bool on) {
    for (QWidget* w : m_balanceWidgets)
        w->setEnabled(!on);
}

// Loads the name and the three balances; a null store leaves the fields as they are.
void ucrVorgaben::Load(WizardStore* s) {
    if (!s)
        return;
    const VorgabenValues v = s->GetVorgaben();
    m_objName->setText(v.UserName);
    m_objUrlaub->setText(FormatNumber(v.RestUrlaub));
    m_objUeberstunden->setText(FormatNumber(v.RestUeberstunden));
    m_objKrank->setText(FormatNumber(v.Krank));
}

// Each showing takes the self-employed flag from the store. Inside frmRegeln, the rules page's
// current choice is handed over on top of it.
void ucrVorgaben::everyInitialize() {
    if (store())
        Selbststaendig(store()->Selbststaendig());
}

// Empty fields pass; any other text must parse as a number. The first bad field stops the check
// with msg(1), and nothing is saved.
bool ucrVorgaben::Validate(bool bolForward) {
    if (!bolForward)
        return true;
    double value = 0;
    for (QLineEdit* edit : {m_objKrank, m_objUrlaub, m_objUeberstunden})
        if (!edit->text().trimmed().isEmpty() && !ParseNumber(edit->text(), value)) {
            informationBox(msg(1));
            return false;
        }
    return Save();
}

bool ucrVorgaben::Save() {
    WizardStore* s = store();
    if (!s)
        return false;
    VorgabenValues v;
    // The name is stored trimmed. The numbers are parsed again with their results ignored, since
    // Validate already checked them.
    v.UserName = m_objName->text().trimmed();
    ParseNumber(m_objUrlaub->text(), v.RestUrlaub);
    ParseNumber(m_objUeberstunden->text(), v.RestUeberstunden);
    ParseNumber(m_objKrank->text(), v.Krank);
    if (!s->SetVorgaben(v)) {
        informationBox(msg(3));
        return false;
    }
    return true;
}

} // namespace hf
