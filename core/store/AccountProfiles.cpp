#include "AccountProfiles.h"
#include "StoreValues_p.h"
#include "clsDatabase.h"

#include "services/Trace.h"

#include <QHash>

namespace hf {

QString DirectoryProfileName(const QString& domain, const QString& account) {
    return (domain.isEmpty() ? account : domain + QLatin1Char('\\') + account).left(50);
}

QList<AccountRow> MatchAccounts(clsDatabase& db, const QStringList& profileNames) {
    FuncTrace trace("MatchAccounts", QString::number(profileNames.size()));
    // Only the three columns shown, not the whole view: thousands of accounts are common.
    struct Known {
        QString name;
        int rights;
    };
    QHash<QString, Known> profiles;
    const int defaultLevel = db.NewProfilesRights();
    ResultSetPtr rs = db.QuerySQL(QStringLiteral(
        "SELECT Regeln.Anwender AS Anwender, Vorgaben.Name AS Name, AnwenderRechte.Rechte AS Rechte "
        "FROM (Regeln LEFT JOIN Vorgaben ON Regeln.Anwender = Vorgaben.Anwender) "
        "LEFT JOIN AnwenderRechte ON Regeln.Anwender = AnwenderRechte.Anwender"));
    for (; rs && !rs->isEOF(); rs->MoveNext()) {
        const QVariant r = rs->Fields(QStringLiteral("Rechte"));
        profiles.insert(clsDatabase::deQuote(rs->Fields(QStringLiteral("Anwender"))),
                        {clsDatabase::deQuote(rs->Fields(QStringLiteral("Name"))),
                         storevalues::isNull(r) ? defaultLevel : r.toInt()});
    }
    QList<AccountRow> rows;
    rows.reserve(profileNames.size());
    for (const QString& name : profileNames) {
        AccountRow row;
        row.profile = name;
        const auto it = profiles.constFind(name);
        if (it != profiles.constEnd()) {
            row.hasProfile = true;
            row.displayName = it->name;
            row.rights = it->rights;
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
    // The new profiles are known without asking again: no name yet, the level just given.
    for (AccountRow& r : rows)
        if (!r.hasProfile) {
            r.hasProfile = true;
            r.rights = r.profile == runningUser ? 3 : level;
        }
    return true;
}

} // namespace hf
