// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Access DB Import-Dialog": which profile of the source file is imported into the
// current profile.
#include "services/Localize.h"

#include <QDialog>
#include <optional>

class QComboBox;

namespace hf::exports {

class frmImport : public QDialog {
    Q_OBJECT
public:
    frmImport(const QStringList& profiles, const QString& current, QWidget* owner = nullptr);
    QString chosen() const;

private:
    QComboBox* m_users = nullptr;
    clsLocalize m_loc;
};

// The chosen profile, or none when cancelled or when the file has no profiles (then the
// dialog is not shown).
std::optional<QString> ChooseImportProfile(const QStringList& profiles, const QString& current, QWidget* owner);

} // namespace hf::exports
