// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/projects/frmProjectEdit.h"

#include "services/modConst.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace hf::timesheet {

// Builds a two-field form whose OK button is the default, so Enter in either field accepts. The
// accept role goes to QDialog::accept and the reject role goes to the overridden reject(). Strings
// are imported only after every child widget and its object name exist.
frmProjectEdit::frmProjectEdit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmProjectEdit"));
    setWindowTitle(QStringLiteral("Projekteintrag"));
    setModal(true);
    auto* form = new QFormLayout;
    auto* lblId = new QLabel(QStringLiteral("Projekt-ID:"), this);
    lblId->setObjectName(QStringLiteral("lblProjectId"));
    m_id = new QLineEdit(this);
    m_id->setObjectName(QStringLiteral("txtProjectId"));
    // The line edits cap the ID at 32 characters and the description at 255, so the trimmed values
    // the getters return are never longer than that.
    m_id->setMaxLength(32);
    auto* lblDesc = new QLabel(QStringLiteral("Kurzbeschreibung:"), this);
    lblDesc->setObjectName(QStringLiteral("lblDescription"));
    m_desc = new QLineEdit(this);
    m_desc->setObjectName(QStringLiteral("txtDescription"));
    m_desc->setMaxLength(255);
    m_desc->setMinimumWidth(280);
    form->addRow(lblId, m_id);
    form->addRow(lblDesc, m_desc);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(buttons);
    m_loc.Init(ProgramName(), this);
    m_loc.ImportStrings();
}

void frmProjectEdit::reject() {
    // Escape and the close button cancel too.
    m_id->clear();
    QDialog::reject();
}

void frmProjectEdit::ChangeLanguage() { m_loc.ImportStrings(); }

// Both getters trim, so an ID made only of spaces comes back empty and is treated like a cancel,
// even after OK.
QString frmProjectEdit::projectId() const { return m_id->text().trimmed(); }
void frmProjectEdit::setProjectId(const QString& id) { m_id->setText(id); }
QString frmProjectEdit::Description() const { return m_desc->text().trimmed(); }
void frmProjectEdit::setDescription(const QString& text) { m_desc->setText(text); }

} // namespace hf::timesheet
