// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ProfileListPanel.h"

#include "store/clsDatabase.h"

namespace hf::profiles {

// The profiles of one rights level with their logon data, rules and first and last entry.
class ucrRightViewGroup : public ProfileListPanel {
    Q_OBJECT
public:
    explicit ucrRightViewGroup(QWidget* parent = nullptr);
    void ShowGroupMembers(int level);
    int Level() const { return m_level; }

public slots:
    void ChangeLanguage();

protected:
    void CollectSelection() override;
    void doubleClicked(const QString& name) override;
    void refill() override { ShowGroupMembers(m_level); }

private:
    int m_level = 3;
};

// "---" for a missing date, else the system's general date format.
QString GroupDateText(const QDateTime& value);

} // namespace hf::profiles
