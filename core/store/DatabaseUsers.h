// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Users, rights, working rules, opening balances and profile administration behind the
// store's facade; the facade documents each member.
#include "clsDatabase.h"

namespace hf {

struct MonthChange;

class DatabaseUsers {
public:
    using UserRecord = clsDatabase::UserRecord;
    using WorkingRules = clsDatabase::WorkingRules;
    using UserStart = clsDatabase::UserStart;
    using NewProfile = clsDatabase::NewProfile;
    using ProfileChange = clsDatabase::ProfileChange;

    explicit DatabaseUsers(clsDatabase& db) : m_db(db) {}
    DatabaseUsers(const DatabaseUsers&) = delete;
    DatabaseUsers& operator=(const DatabaseUsers&) = delete;

    QStringList GetUsers();
    QList<UserRecord> GetUserObjets();
    QList<UserRecord> GetUsersByRight(int level);
    QList<UserRecord> GetCurrentUsers();
    QList<UserRecord> GetCurrentUsersLoggedOn();
    int GetUserRights(const QString& user);
    bool SetUserRights(const QString& user, int level);
    int NewProfilesRights();
    bool CheckUserRightsAgainstDatabase();
    bool CheckUserRightsAgainstDatabase(const QStringList& accounts, const QString& runningUser);
    void GetRegeln(const QString& user, double& hours, int& days, int& vacation, double& drive, int& state);
    bool SetRegeln(const QString& user, double hours, int days, int vacation, double drive, int state);
    WorkingRules GetRules(const QString& user);
    bool SetRules(const QString& user, const WorkingRules& rules);
    void GetVorgaben(const QString& user, double& restUrlaub, double& restUeberstunden, double& krank);
    UserStart GetUserStart(const QString& user);
    ResultSetPtr QueryProfileWithStart(const QString& profileSql, const QString& user);
    QStringList ProfileWithStartReads(const QString& profileSql, const QString& user) const;
    bool SetVorgaben(const QString& user, double restUrlaub, double restUeberstunden, double krank);
    bool deleteUser(const QString& user);
    bool CreateProfiles(const QList<NewProfile>& profiles);
    ProfileChange SetRightsOfProfiles(const QStringList& users, int level);
    ProfileChange DeleteProfile(const QString& user);
    int CountAdministrators(const QStringList& excluding);
    bool TakesLastAdministrator(const QStringList& users);
    bool LockRights();
    QString CreatorOfDatabase();
    bool RenameUser(const QString& oldName, const QString& newName);
    bool SetChange(const QString& user);
    void ApplyRulesToCurrentSummary(const QString& user);
    bool UserDataChanged(const QString& user);
    bool RemoveChange(const QString& user);

    // The statement that reads a user's start (GetUserStart).
    QString userStartSql(const QString& user) const;

private:
    QList<UserRecord> userRecords(const QString& sql, const char* label);
    // Whether taking level 3 from these users would leave no administrator.
    enum class AdministratorLoss { None, Last, Unknown };
    AdministratorLoss administratorLoss(const QStringList& users);
    // Every row of the user's data and rights, inside the caller's transaction.
    bool removeUserRows(const QString& user);
    bool writeRules(const QString& user, const QStringList& columns, const QStringList& values);
    static bool AccountNames(QStringList& names);
    // The current month's summary takes these rules, and the cap and key of Regeln.
    void ApplyRulesToCurrentSummary(const QString& user, double hours, int days, double drive, int state);
    // Every cached month of the user goes: the user's data changed as a whole.
    void forgetMonths(const QString& user);
    UserStart userStartOf(ResultSet* rs) const;

    clsDatabase& m_db;
};

} // namespace hf
