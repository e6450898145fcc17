// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace hf {

class clsDatabase;

// Profile names are cut to the width of the Anwender columns.
inline constexpr int kProfileNameLength = 50;
// The level of new profiles when the database names none ("NewProfiles" missing or not a
// level): editing one's own entries. Never administration: that takes an explicit choice.
inline constexpr int kDefaultNewProfilesLevel = 1;
// The level a stored "NewProfiles" value gives: "-1".."3" as written, anything else
// (also no value at all) the default above.
int NewProfilesLevelOf(const QString& value);

// One account of the computer or of the directory beside its profile, as the resource
// view of Profiles and "hfctl account list" show it.
struct AccountRow {
    QString account;      // the account as its source names it (domain form, not cut)
    QString profile;      // the profile's user name: the account cut to kProfileNameLength
    QString displayName;  // the profile's Name, else the directory's display name
    int rights = -1;      // the profile's level (the default level without rights row)
    bool hasProfile = false;
    // Another account whose name cuts to the same profile name: this one is refused, so
    // that two people never share one profile.
    QString collidesWith;
    bool refused() const { return !collidesWith.isEmpty(); }
};

// Name of a directory account: logon domain + "\" + account (the account alone when no
// domain is known), not cut.
QString DirectoryAccountName(const QString& domain, const QString& account);
// The same cut to the profile name's width.
QString DirectoryProfileName(const QString& domain, const QString& account);

// The rows of the accounts, without the database: each with its profile name; an account
// whose name had to be cut and then equals another account's profile name is refused
// (an account that fits keeps its name). The same account twice is listed once.
// displayNames, when given, runs parallel to accounts (the directory's display names).
QList<AccountRow> PlanAccountRows(const QStringList& accounts, const QStringList& displayNames = {});

// The accounts beside their profiles, in the accounts' order, from one read of the
// profiles (no query per account). Refused accounts match no profile.
QList<AccountRow> MatchAccounts(clsDatabase& db, const QStringList& accounts, const QStringList& displayNames = {});

// Accounts without profile that a sync would create (refused ones not counted).
qsizetype MissingProfiles(const QList<AccountRow>& rows);
// Accounts refused for a colliding name.
qsizetype RefusedAccounts(const QList<AccountRow>& rows);

struct SyncResult {
    bool ok = false;     // false: nothing was written
    int created = 0;
    int refused = 0;
    int loginRoles = -1;   // per-person mode: login roles made; else server::kNotPerPerson or kPersonsFailed
};

// Creates the missing profiles of the accounts in one transaction with the level the
// caller chose (bulk creation decides it: see the callers). The account running the
// program keeps the level it already holds in this database. Refused accounts get
// nothing. The rows come back matched as after the creation.
SyncResult SyncAccounts(clsDatabase& db, const QStringList& accounts, const QString& runningUser, int level,
                        QList<AccountRow>& rows, const QStringList& displayNames = {});

} // namespace hf
