// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageParts_p.h"

namespace hf {

ucrDatabaseProtection::ucrDatabaseProtection(QWidget* parent)
    : StepPage(QStringLiteral("ucrDatabaseProtection"), parent) {
    auto* frame = makeFrame(QStringLiteral("fraProtection"), QStringLiteral("Kennwortschutz"), this);
    m_optLocal = makeOption(QStringLiteral("optLocal"), QStringLiteral("Horaflux Datenbank ohne Kennwort erzeugen."), frame);
    m_optLocal->setToolTip(QStringLiteral("Die Datenbank wird ohne Kennwort gespeichert. Wer die Datei lesen darf, kann die Daten einsehen; schützen Sie sie dann über die Dateirechte."));
    m_optManual = makeOption(QStringLiteral("optManual"), QStringLiteral("Datenbank-Kennwort festlegen."), frame);
    m_optManual->setToolTip(QStringLiteral("In diesem Fall müssen Sie die Datenbank mit einem persönlichen Passwort schützen. "));
    m_lblPwd1 = makeLabel(QStringLiteral("lblPwd1"), QStringLiteral("Passwort:"), frame);
    m_lblPwd2 = makeLabel(QStringLiteral("lblPwd2"), QStringLiteral("Passwortwiederholung:"), frame);
    m_txtPwd1 = new QLineEdit(frame);
    m_txtPwd1->setObjectName(QStringLiteral("txtPwd1"));
    m_txtPwd1->setEchoMode(QLineEdit::Password);
    m_txtPwd2 = new QLineEdit(frame);
    m_txtPwd2->setObjectName(QStringLiteral("txtPwd2"));
    m_txtPwd2->setEchoMode(QLineEdit::Password);
    m_lblPwd1->setBuddy(m_txtPwd1);
    m_lblPwd2->setBuddy(m_txtPwd2);

    auto* grid = new QGridLayout(frame);
    grid->addWidget(m_optLocal, 0, 0, 1, 3);
    grid->addWidget(m_optManual, 1, 0, 1, 3);
    grid->setColumnMinimumWidth(0, 20);
    grid->addWidget(m_lblPwd1, 2, 1);
    grid->addWidget(m_txtPwd1, 2, 2);
    grid->addWidget(m_lblPwd2, 3, 1);
    grid->addWidget(m_txtPwd2, 3, 2);
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    layout->addStretch(1);

    // Only one toggle is connected. Both options share the frame as parent, so optLocal turning
    // off means optManual turned on, and one handler covers both.
    connect(m_optLocal, &QRadioButton::toggled, this, [this] { applyChoice(); });
    m_optLocal->setChecked(true);
    applyChoice();
}

// The two password labels and fields are enabled only while a password is to be set.
void ucrDatabaseProtection::applyChoice() {
    const bool manual = m_optManual->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(m_lblPwd1), static_cast<QWidget*>(m_lblPwd2),
                       static_cast<QWidget*>(m_txtPwd1), static_cast<QWidget*>(m_txtPwd2)})
        w->setEnabled(manual);
}

void ucrDatabaseProtection::firstInitialize() { Load(store()); }

// Resets to "no password" first, so a reload never keeps fields from an earlier store. Only a
// connected store with its own password switches to manual and fills both fields with the current
// password; they then match, and Save sees no change.
void ucrDatabaseProtection::Load(WizardStore* s) {
    // Save prefers this remembered store over store(), so it writes to the store the values were
    // loaded from.
    m_loadedStore = s;
    m_optLocal->setChecked(true);
    applyChoice();
    if (!s || !s->isConnected())
        return;
    if (HasOwnPassword(*s)) {
        const QString current = s->GetCurrentPassword();
        m_optManual->setChecked(true);
        m_txtPwd1->setText(current);
        m_txtPwd2->setText(current);
    }
}

// Checks without saving; the plain option always passes. The mismatch check comes first, so two
// different entries report msg(1) even when one is empty. Two empty fields report msg(2) and
// msg(3).
bool ucrDatabaseProtection::ValidateOnly() {
    if (!m_optManual->isChecked())
        return true;
    if (m_txtPwd1->text() != m_txtPwd2->text()) {
        ShowMessage(msg(1), Msg::Information, msg(4));
        return false;
    }
    if (m_txtPwd1->text().isEmpty()) {
        ShowMessage(msg(2) + QLatin1Char('\n') + msg(3), Msg::Information, msg(4));
        return false;
    }
    return true;
}

// Going back always passes and saves nothing.
bool ucrDatabaseProtection::Validate(bool bolForward) {
    if (!bolForward)
        return true;
    if (!ValidateOnly())
        return false;
    return Save();
}

bool ucrDatabaseProtection::Save() {
    WizardStore* s = m_loadedStore ? m_loadedStore : store();
    const bool manual = m_optManual->isChecked();
    // changed starts true, so cases with nothing to write count as success.
    bool changed = true;
    // On a connected store, a password is written only when it differs from the current one, and
    // clearing happens only when the store has its own password. Keeping manual with the unchanged
    // password therefore writes nothing.
    if (s && s->isConnected()) {
        const QString typed = m_txtPwd1->text();
        if (manual) {
            if (typed != s->GetCurrentPassword())
                changed = s->SetPassword(typed);
        } else if (HasOwnPassword(*s)) {
            // "Without a password" means a plain file, as a new database is made.
            changed = s->SetPassword(QString());
        }
    } else if (s && manual) {
        // Without a connection the typed password is only kept for the next cycle. Choosing no
        // password in that state writes nothing.
        s->SetPasswordForNextCycle(m_txtPwd1->text());
    }
    if (!changed) {
        // The file keeps its former key; the caller must not go on as if it had the new one.
        ShowMessage(msg(6), Msg::Information, msg(4));
        return false;
    }
    // The hint tells that every user needs the password: only when there is one.
    if (UserInterface* ui = GetUserInterface(); ui && manual)
        ui->showTip(QStringLiteral("MultiUserDB"), msg(5));
    return true;
}

} // namespace hf
