// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "services/Localize.h"

#include <QDialog>
#include <memory>

class QTabWidget;

namespace hf {

class WizardStore;
class ucrRegeln;
class ucrVorgaben;

// The rules dialog of a profile: the rules page and, where the administrator sets a
// profile up, the opening balances on a second tab. The caller makes the profile to edit
// the current one first; store is the wizard's store over the program's store (null:
// made here over CurrentDatabase()). Modal, one use; IsOK() after it closed.
class frmRegeln : public QDialog {
    Q_OBJECT
public:
    enum class Form { RulesOnly, RulesAndPresets };
    frmRegeln(Form form, QWidget* parent = nullptr, std::shared_ptr<WizardStore> store = {});
    ~frmRegeln() override;
    bool IsOK() const { return m_ok; }
    ucrRegeln* rulesPage() const { return m_regeln; }
    ucrVorgaben* presetsPage() const { return m_vorgaben; }
    QTabWidget* tabs() const { return m_tabs; }

public slots:
    void OKButton_Click();
    void CancelButton_Click();
    void ChangeLanguage();

private:
    void tabChanged(int index);
    Form m_form;
    std::shared_ptr<WizardStore> m_store;
    QTabWidget* m_tabs = nullptr;
    ucrRegeln* m_regeln = nullptr;
    ucrVorgaben* m_vorgaben = nullptr;
    int m_currentTab = 0;
    bool m_ok = false;
    clsLocalize m_localize;
};

} // namespace hf
