// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccountProfiles.h"
#include "ServerSetup.h"
#include "StoreValues_p.h"
#include "clsDatabase.h"

#include "services/Trace.h"

#include <QHash>
#include <QSet>

namespace hf {

// Exact match after trimming: " 2 " gives 2, but "02", "+1" or "4" give the default 1.
int NewProfilesLevelOf(const QString& value) {
    static const QStringList levels{QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("1"),
                                    QStringLiteral("2"), QStringLiteral("3")};
    const QString v = value.trimmed();
    return levels.contains(v) ? v.toInt() : kDefaultNewProfilesLevel;
}

// Example: "DOM" and "acc" give "DOM\acc"; an empty domain gives "acc".
QString DirectoryAccountName(const QString& domain, const QString& account) {
    return domain.isEmpty() ? account : domain + QLatin1Char('\\') + account;
}

QString DirectoryProfileName(const QString& domain, const QString& account) {
    return DirectoryAccountName(domain, account).left(kProfileNameLength);
}

// The first pass trims, skips blanks and drops repeats (case-sensitive). displayNames is read at
// the original index i, so skipped entries do not shift the pairing; a shorter list gives empty
// names.
QList<AccountRow> PlanAccountRows(const QStringList& accounts, const QStringList& displayNames) {
    QList<AccountRow> rows;
    rows.reserve(accounts.size());
    QSet<QString> seen;
    // Profile name -> the distinct accounts that give it, in order.
    QHash<QString, QStringList> byProfile;
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        const QString account = accounts.at(i).trimmed();
        if (account.isEmpty() || seen.contains(account))
            continue;
        seen.insert(account);
        AccountRow row;
        row.account = account;
        row.profile = account.left(kProfileNameLength);
        row.displayName = displayNames.value(i);
        byProfile[row.profile].append(account);
        rows.append(row);
    }
    // Example: two 60-character accounts sharing their first 50 characters are both refused, each
    // naming the other. A 50-character account A and a 55-character account that begins with A:
    // only the longer one is refused, with collidesWith A.
    for (AccountRow& row : rows) {
        const QStringList& same = byProfile.value(row.profile);
        // Only a name that was cut is refused: one that fits is exactly its account.
        if (same.size() < 2 || row.account.size() <= kProfileNameLength)
            continue;
        for (const QString& other : same)
            if (other != row.account) {
                row.collidesWith = other;
                break;
            }
    }
    return rows;
}

// The LEFT JOINs list every Regeln user even without a Vorgaben or AnwenderRechte row. A missing
// rights value takes the database's level for new profiles.
QList<AccountRow> MatchAccounts(clsDatabase& db, const QStringList& accounts, const QStringList& displayNames) {
    FuncTrace trace("MatchAccounts", QString::number(accounts.size()));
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
    // A user listed twice by the joins keeps the last row read.
    for (; rs && !rs->isEOF(); rs->MoveNext()) {
        const QVariant r = rs->Fields(QStringLiteral("Rechte"));
        profiles.insert(clsDatabase::deQuote(rs->Fields(QStringLiteral("Anwender"))),
                        {clsDatabase::deQuote(rs->Fields(QStringLiteral("Name"))),
                         storevalues::isNull(r) ? defaultLevel : r.toInt()});
    }
    QList<AccountRow> rows = PlanAccountRows(accounts, displayNames);
    // Refused rows stay unmatched. A profile's Name replaces the directory's display name only
    // when it is not empty.
    for (AccountRow& row : rows) {
        if (row.refused())
            continue;
        const auto it = profiles.constFind(row.profile);
        if (it == profiles.constEnd())
            continue;
        row.hasProfile = true;
        if (!it->name.isEmpty())
            row.displayName = it->name;
        row.rights = it->rights;
    }
    return rows;
}

// Counts rows that have no profile and are not refused, i.e. those SyncAccounts would create.
qsizetype MissingProfiles(const QList<AccountRow>& rows) {
    qsizetype n = 0;
    for (const AccountRow& r : rows)
        n += !r.hasProfile && !r.refused() ? 1 : 0;
    return n;
}

qsizetype RefusedAccounts(const QList<AccountRow>& rows) {
    qsizetype n = 0;
    for (const AccountRow& r : rows)
        n += r.refused() ? 1 : 0;
    return n;
}

// ownLevel is level when no running user is given; otherwise it is that user's present rights,
// compared exactly with the cut profile name.
SyncResult SyncAccounts(clsDatabase& db, const QStringList& accounts, const QString& runningUser, int level,
                        QList<AccountRow>& rows, const QStringList& displayNames) {
    FuncTrace trace("SyncAccounts", QString::number(accounts.size()));
    SyncResult result;
    rows = MatchAccounts(db, accounts, displayNames);
    result.refused = int(RefusedAccounts(rows));
    // The running account keeps what it holds: a sync grants it nothing.
    const int ownLevel = runningUser.isEmpty() ? level : db.GetUserRights(runningUser);
    QList<clsDatabase::NewProfile> missing;
    for (const AccountRow& r : rows)
        if (!r.hasProfile && !r.refused())
            missing.append({r.profile, r.profile == runningUser ? ownLevel : level});
    // If creation fails, ok stays false and created stays 0, but refused and the matched rows are
    // still returned.
    if (!missing.isEmpty() && !db.CreateProfiles(missing))
        return result;
    result.ok = true;
    result.created = int(missing.size());
    // The new profiles are known without asking again: the level just given.
    for (AccountRow& r : rows)
        if (!r.hasProfile && !r.refused()) {
            r.hasProfile = true;
            r.rights = r.profile == runningUser ? ownLevel : level;
        }
    // Login roles are added for the rows as updated, including the profiles just created.
    result.loginRoles = server::AddMissingPersons(db, rows);
    return result;
}

} // namespace hf
