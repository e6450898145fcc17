// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "WizardStore.h"

#include <QStringList>

#include <memory>

namespace hf {

class clsCurUser;
class clsDatabase;

// The wizard's store over the real store: clsDatabase for the database, and the profile
// the rules and presets pages write (the program's current one when it belongs to this
// store, else one for the user running the program).
class DatabaseWizardStore : public WizardStore {
public:
    explicit DatabaseWizardStore(std::shared_ptr<clsDatabase> db);
    ~DatabaseWizardStore() override;
    std::shared_ptr<clsDatabase> Database() const { return m_db; }

    void SetDatabasePath(const QString& location) override;
    QString GetDatabasePath() const override;
    bool isConnected() const override;
    QStringList GetStandardPasswords() const override;
    QString GetCurrentPassword() const override;
    QString GetNextPassword() const override;
    bool SetPasswordForNextCycle(const QString& password) override;
    bool SetPassword(const QString& password) override;
    QString ChooseODBCSource() override;
    void MakeCurrent() override;
    QList<LaenderRow> Laender() override;
    RegelnValues GetRegeln() override;
    bool SetRegeln(const RegelnValues& values) override;
    VorgabenValues GetVorgaben() override;
    bool SetVorgaben(const VorgabenValues& values) override;
    bool Selbststaendig() override;

    // Undoes a set-up the user cancelled: a database file this store created and that
    // holds no entries yet is closed and removed. A server database, or a file that was
    // there before, is left as it is.
    void DiscardCreated();

private:
    clsCurUser& profile();
    std::shared_ptr<clsDatabase> m_db;
    std::shared_ptr<clsCurUser> m_profile;
    QStringList m_created;   // file locations this store created
};

} // namespace hf
