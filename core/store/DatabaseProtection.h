// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The database password and copies of one user's data behind the store's facade; the
// facade documents the public members.
#include "clsDatabase.h"

namespace hf {

class DatabaseProtection {
public:
    DatabaseProtection(clsDatabase& db, clsDatabase::Private& state) : m_db(db), d(state) {}
    DatabaseProtection(const DatabaseProtection&) = delete;
    DatabaseProtection& operator=(const DatabaseProtection&) = delete;

    QString currentPassword() const;
    QString nextPassword() const;
    bool SetPasswordForNextCycle(const QString& password);
    bool SetPassword(const QString& newPassword);
    bool CopyTo(const QString& targetFile, const QString& user);
    bool CopyToAndRename(const QString& targetFile, const QString& user, const QString& newUser);

private:
    clsDatabase& m_db;
    clsDatabase::Private& d;   // the connection's state, shared with the facade
};

} // namespace hf
