// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "services/Localize.h"

#include <QDialog>

class QLineEdit;

namespace hf::timesheet {

// "Projekteintrag": one project's ID and short description. "Abbrechen" empties the ID;
// callers take an empty ID as cancelled.
class frmProjectEdit : public QDialog {
    Q_OBJECT
public:
    explicit frmProjectEdit(QWidget* parent = nullptr);
    QString projectId() const;
    void setProjectId(const QString& id);
    QString Description() const;
    void setDescription(const QString& text);
    QLineEdit* txtProjectId() const { return m_id; }
    QLineEdit* txtDescription() const { return m_desc; }

public slots:
    void ChangeLanguage();
    void reject() override;

private:
    QLineEdit* m_id;
    QLineEdit* m_desc;
    clsLocalize m_loc;
};

} // namespace hf::timesheet
