// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules dialog "Allgemeine Regeln definieren" and the presets dialog "Vorgaben
// editieren": frames around the set-up wizard's rules and presets pages, writing the
// current profile of the current store.
#include "services/Localize.h"
#include "wizard/PageProtocol.h"

#include <QDialog>
#include <memory>

class QVBoxLayout;

namespace hf {
class DatabaseWizardStore;
class clsDatabase;
class ucrRegeln;
class ucrVorgaben;
}

namespace hf::timesheet {

class PageFrameDialog : public QDialog {
    Q_OBJECT
public:
    ~PageFrameDialog() override;
    bool isOK() const { return m_ok; }
    // "OK": the page validates (showing its own messages) and saves; the dialog stays
    // open when either fails.
    void OKButton_Click();

public slots:
    void ChangeLanguage();

protected:
    PageFrameDialog(const QString& objectName, const QString& caption, const QStringList& noteLines,
                    std::shared_ptr<clsDatabase> db, QWidget* parent);
    // Puts the page in place and loads it from the store.
    void setPage(WizardPage* page);
    DatabaseWizardStore& store() { return *m_store; }

private:
    std::unique_ptr<DatabaseWizardStore> m_store;
    FixedPageHost m_host;
    WizardPage* m_page = nullptr;
    QVBoxLayout* m_layout;
    bool m_ok = false;
    clsLocalize m_loc;
};

class RulesDialog : public PageFrameDialog {
    Q_OBJECT
public:
    explicit RulesDialog(std::shared_ptr<clsDatabase> db, QWidget* parent = nullptr);
    ucrRegeln* page() const { return m_page; }

private:
    ucrRegeln* m_page;
};

class PresetsDialog : public PageFrameDialog {
    Q_OBJECT
public:
    explicit PresetsDialog(std::shared_ptr<clsDatabase> db, QWidget* parent = nullptr);
    ucrVorgaben* page() const { return m_page; }

private:
    ucrVorgaben* m_page;
};

} // namespace hf::timesheet
