// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "services/modConst.h"

#include <QStringList>
#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace hf {

class clsDatabase;
class frmAssistent;
class WizardStore;

// The page types of a program's wizard, in step order.
QStringList WizardSteps(Program program);

// Builds the wizard frame for a program: the store as tag object, the program's steps
// added. Step 0 is shown when the frame is shown (or by SetStep(0)).
std::unique_ptr<frmAssistent> MakeWizard(WizardStore* store, Program program, QWidget* owner);

// Runs the set-up wizard for the program and hands out the store it connected.
class clsDBAssistent {
public:
    // Replaces the wizard's windows (tests of callers): shows "the wizard" with these page
    // types on the store and returns whether it was finished. An empty runner restores
    // the real wizard.
    using Runner = std::function<bool(clsDatabase& store, const QStringList& pageTypes, int modal, QObject* parent)>;
    static void SetRunner(Runner runner);
    // The pages each program adds, in step order.
    static QStringList PageTypes(Program program) { return WizardSteps(program); }

    // A new store, not connected yet.
    clsDBAssistent();
    // Runs the wizard on a given store (tests, or a program that already holds one).
    explicit clsDBAssistent(std::shared_ptr<WizardStore> store);
    ~clsDBAssistent();
    clsDBAssistent(const clsDBAssistent&) = delete;
    clsDBAssistent& operator=(const clsDBAssistent&) = delete;

    // modal: 1 shows the wizard modally in front of the owner (a widget).
    void Show(int modal = 1, QObject* owner = nullptr);
    bool IsOK() const { return m_ok; }
    // The store (connected when the wizard succeeded); null for a store given as seam.
    std::shared_ptr<clsDatabase> GetDatabase() const { return m_database; }
    WizardStore* Store() const { return m_store.get(); }

private:
    std::shared_ptr<clsDatabase> m_database;
    std::shared_ptr<WizardStore> m_store;
    bool m_ok = false;
};

} // namespace hf
