// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmImport.h"

#include "services/modConst.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace hf::exports {

// Builds the profile list, the hint frame and the OK/Cancel buttons in that order, then localizes
// them and fixes the size.
frmImport::frmImport(const QStringList& profiles, const QString& current, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Datenbank Import-Dialog"));
    // A tool window with no resize grip. Its size is fixed at the end of the constructor.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Mitarbeiter"), this);
    label->setObjectName(QStringLiteral("lblUsers"));
    m_users = new QComboBox(this);
    m_users->setObjectName(QStringLiteral("objUsers"));
    m_users->addItems(profiles);
    // A current profile that is not in the list gives -1, which falls back to the first profile.
    const int at = profiles.indexOf(current);
    m_users->setCurrentIndex(at >= 0 ? at : 0);
    layout->addWidget(label);
    layout->addWidget(m_users);
    auto* frame = new QGroupBox(QStringLiteral("Hinweis"), this);
    frame->setObjectName(QStringLiteral("fraHint"));
    frame->setAutoFillBackground(true);
    // The tooltip background colour sets the warning frame apart from the rest of the dialog.
    frame->setBackgroundRole(QPalette::ToolTipBase);
    auto* hint = new QVBoxLayout(frame);
    auto* text1 = new QLabel(QStringLiteral("Bitte wählen Sie den Namen des Mitarbeiters aus, für den die Daten in die aktuelle "
                                            "Horaflux Datenbank importiert werden sollen."), frame);
    text1->setObjectName(QStringLiteral("lblHint1"));
    auto* text2 = new QLabel(QStringLiteral("Ihre aktuellen Daten im System werden durch den Import überschrieben!"), frame);
    text2->setObjectName(QStringLiteral("lblHint2"));
    for (QLabel* l : {text1, text2}) {
        l->setWordWrap(true);
        hint->addWidget(l);
    }
    layout->addWidget(frame);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Localization runs only after every named widget exists.
    m_loc.Init(ProgramName(), this);
    m_loc.ImportStrings();
    // The size is fixed after localization, so translated texts decide it. The width is at least
    // 420 pixels; the height comes from the size hint.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

// The combo's current text, which is one of the profile names passed in.
QString frmImport::chosen() const { return m_users->currentText(); }

std::optional<QString> ChooseImportProfile(const QStringList& profiles, const QString& current, QWidget* owner) {
    if (profiles.isEmpty())
        return std::nullopt;
    frmImport dialog(profiles, current, owner);
    // Centres the dialog on the owner's geometry. Without an owner, Qt places it.
    if (owner)
        dialog.move(owner->geometry().center() - dialog.rect().center());
    // Cancel or closing the window gives nullopt, the same as an empty profile list.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

} // namespace hf::exports
