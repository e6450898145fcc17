// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "recording/Backend.h"

#include <memory>

namespace hf {
class clsDatabase;
class clsCurUser;
}

namespace hf::watcher {

// The watcher's view of the time store and of the Windows user's profile.
class StoreBackend : public WatcherBackend {
public:
    StoreBackend(std::shared_ptr<clsDatabase> db, std::shared_ptr<clsCurUser> profile);

    Result writeAll(const QList<Entry>& entries) override;
    bool isConnected() const override;
    QString user() const override;
    QString userName() const override;
    QString lastProjectId(const QDateTime& before) override;
    ProjectSource projectSource() override;
    void setLoggedOn(const QDateTime& at, const QString& computer) override;
    void setLoggedOff(const QDateTime& at) override;
    QString databaseKey() const override;

    clsDatabase& database() const { return *m_db; }

private:
    Result writeOnce(const QList<Entry>& entries);
    std::shared_ptr<clsDatabase> m_db;
    std::shared_ptr<clsCurUser> m_profile;
};

// A key naming a database location without revealing it (a connect string may hold a
// password): the first 16 bytes of its SHA-256, in hex.
QString DatabaseKey(const QString& location);

} // namespace hf::watcher
