// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening the time database behind the store's facade: the location, the passwords an
// opening tries, a new file's creation; the facade documents the public members.
#include "clsDatabase.h"

namespace hf {

class DatabaseOpening {
public:
    DatabaseOpening(clsDatabase& db, clsDatabase::Private& state) : m_db(db), d(state) {}
    DatabaseOpening(const DatabaseOpening&) = delete;
    DatabaseOpening& operator=(const DatabaseOpening&) = delete;

    // The guesses made from the computer's and the domain's names, once per store.
    void deriveCandidates();
    QStringList standardPasswords() const;
    void SetDatabasePath(const QString& location);
    void SetDatabasePathInSecure(const QString& location, const QString& password);
    bool ExistsDatabase(QString& location);

private:
    bool CreateNewDatabase(const QString& password);
    QString rawKeyOfSavedPassword() const;
    void saveRawKey(const QString& location, const QString& password);

    // The passwords an opening tries, each from its own source.
    struct Candidates {
        QString local;    // derived from the computer's name
        QString domain;   // derived from the domain controller's name
        QString saved;    // from the desktop's keyring (or the settings)
        QString given;    // typed in for this one opening
    } m_candidates;
    clsDatabase& m_db;
    clsDatabase::Private& d;   // the connection's state, shared with the facade
};

} // namespace hf
