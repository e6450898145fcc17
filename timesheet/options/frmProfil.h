// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "services/Localize.h"
#include "timesheet/options/ProfileAdmin.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QTreeWidget;

namespace hf::timesheet {

// "Profile": an administrator opens another profile, adds, edits and removes profiles and
// chooses the start profile. Whatever it does, the opening profile is current again when
// it closes; the caller switches to chosenProfile() itself.
class frmProfil : public QDialog {
    Q_OBJECT
public:
    frmProfil(std::shared_ptr<clsDatabase> db, const QString& runningAccount, QWidget* parent = nullptr);
    ~frmProfil() override;

    // Replaceable so the dialog can be driven without a user: the name prompt (empty:
    // cancelled) and the rules dialog for the current profile (true: saved).
    using NameAsker = std::function<QString()>;
    using RulesRunner = std::function<bool()>;
    void setNameAsker(NameAsker f) { m_askName = std::move(f); }
    void setRulesRunner(RulesRunner f) { m_runRules = std::move(f); }

    // Fills the lists; false when there is no profile to show (the dialog is not shown).
    bool Load();
    bool success() const { return m_success; }
    QString chosenProfile() const { return m_chosen; }
    bool reload() const { return m_reload; }

    QTreeWidget* lstUsers() const { return m_list; }
    QComboBox* objUsers() const { return m_start; }
    const ProfileAdmin& admin() const { return m_admin; }

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdProperties_Click();
    void cmdAddProfil_Click();
    void cmdDeleteProfil_Click();

public slots:
    void ChangeLanguage();

protected:
    void done(int r) override;

private:
    QString msg(int n) const;
    QString selectedName() const;
    void selectRow(const QString& name);
    bool refuseUnlessAdmin(const char* source);
    void restoreOpeningProfile();

    std::shared_ptr<clsDatabase> m_db;
    ProfileAdmin m_admin;
    NameAsker m_askName;
    RulesRunner m_runRules;
    bool m_success = false;
    bool m_reload = false;
    QString m_chosen;
    QTreeWidget* m_list;
    QComboBox* m_start;
    clsLocalize m_loc;
};

// "Profil &wechseln ...": what the main window does next.
struct ProfileDialogResult {
    QString switchTo;   // non-empty: open this profile (start-up again)
    bool reload = false;
};
ProfileDialogResult ChangeProfile(QWidget* owner, const QString& runningAccount);

} // namespace hf::timesheet
