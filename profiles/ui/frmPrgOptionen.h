// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "services/LdapDirectory.h"
#include "wizard/OptionsFrame.h"
#include "wizard/WizardPages.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace hf::profiles {

// The default rights level of new profiles (parameter "NewProfiles" of the store).
class ucrNewProfiles : public StepPage {
    Q_OBJECT
public:
    explicit ucrNewProfiles(QWidget* parent = nullptr);
    bool Save() override;
    QComboBox* levels() const { return m_cboUserRights; }
    // Says which level applies while the database names none.
    QLabel* note() const { return m_note; }

protected:
    void firstInitialize() override;

private:
    QComboBox* m_cboUserRights;
    QLabel* m_note;
};

// Where the company directory is: URI, base DN, bind DN and password, StartTLS.
class ucrDirectory : public StepPage {
    Q_OBJECT
public:
    explicit ucrDirectory(QWidget* parent = nullptr);
    bool Save() override;
    bool Validate(bool bolForward) override;
    DirectorySettings Settings() const;

protected:
    void firstInitialize() override;

private:
    void test();
    QLineEdit* m_uri;
    QLineEdit* m_base;
    QLineEdit* m_bindDn;
    QLineEdit* m_password;
    QLineEdit* m_domain;
    QCheckBox* m_startTls;
    QSpinBox* m_timeout;
    QLabel* m_result;
    bool m_passwordStored = false;
};

// The options dialog of Profiles on the shared frame: how the time-sheet program is
// started, the level of new profiles, the directory.
class frmPrgOptionen : public OptionsFrame {
    Q_OBJECT
public:
    explicit frmPrgOptionen(QWidget* parent = nullptr);
    ucrNewProfiles* newProfiles() const { return m_newProfiles; }
    ucrDirectory* directory() const { return m_directory; }
    ucrSettings* settingsPage() const { return m_settings; }

private:
    bool saveAll();
    ucrSettings* m_settings;
    ucrNewProfiles* m_newProfiles;
    ucrDirectory* m_directory;
    clsLocalize m_localize;
};

} // namespace hf::profiles
