#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace hf {

class clsDatabase;

// One account of the computer or of the directory beside its profile, as the resource
// view of Profiles and "hfctl account list" show it.
struct AccountRow {
    QString profile;      // the profile's user name (domain form for directory accounts)
    QString displayName;  // the profile's Name; empty without profile
    int rights = -1;      // the profile's level (the default level without rights row)
    bool hasProfile = false;
};

// Profile name of a directory account: logon domain + "\" + account, at most 50
// characters (the account alone when no domain is known).
QString DirectoryProfileName(const QString& domain, const QString& account);

// The accounts beside their profiles, in the accounts' order, from one read of the
// profiles (no query per account).
QList<AccountRow> MatchAccounts(clsDatabase& db, const QStringList& profileNames);

// Creates the missing profiles of the accounts in one transaction: the account running
// the program gets level 3, every other the default level of new profiles. The rows come
// back matched as after the creation. False when nothing could be written.
bool SyncAccounts(clsDatabase& db, const QStringList& profileNames, const QString& runningUser,
                  QList<AccountRow>& rows);

} // namespace hf
