#include "AccountProfiles.h"
#include "clsDatabase.h"

#include "services/Trace.h"

#include <QHash>

namespace hf {

QString DirectoryProfileName(const QString& domain, const QString& account) {
    return (domain.isEmpty() ? account : domain + QLatin1Char('\\') + account).left(50);
}

QList<AccountRow> MatchAccounts(clsDatabase& db, const QStringList& profileNames) {
    FuncTrace trace("MatchAccounts", QString::number(profileNames.size()));
    QHash<QString, clsDatabase::UserRecord> profiles;
    for (const clsDatabase::UserRecord& r : db.GetUserObjets())
        profiles.insert(r.Anwender, r);
    const int defaultLevel = db.NewProfilesRights();
    QList<AccountRow> rows;
    rows.reserve(profileNames.size());
    for (const QString& name : profileNames) {
        AccountRow row;
        row.profile = name;
        const auto it = profiles.constFind(name);
        if (it != profiles.constEnd()) {
            row.hasProfile = true;
            row.displayName = it->Name;
            row.rights = it->Rechte == clsDatabase::kNoRightsRow ? defaultLevel : it->Rechte;
        }
        rows.append(row);
    }
    return rows;
}

bool SyncAccounts(clsDatabase& db, const QStringList& profileNames, const QString& runningUser,
                  QList<AccountRow>& rows) {
    FuncTrace trace("SyncAccounts", QString::number(profileNames.size()));
    rows = MatchAccounts(db, profileNames);
    const int level = db.NewProfilesRights();
    QList<clsDatabase::NewProfile> missing;
    for (const AccountRow& r : rows)
        if (!r.hasProfile)
            missing.append({r.profile, r.profile == runningUser ? 3 : level});
    if (missing.isEmpty())
        return true;
    if (!db.CreateProfiles(missing))
        return false;
    rows = MatchAccounts(db, profileNames);
    return true;
}

} // namespace hf
