// SPDX-License-Identifier: GPL-3.0-or-later
// Creating, re-levelling and deleting profiles as Profiles and hfctl do it: each call is
// one transaction, and none of them leaves the database without an administrator.
#include "DatabaseUsers.h"
#include "clsDatabase_p.h"
#include "StoreValues_p.h"

#include "clsParameter.h"

#include "services/Identity.h"
#include "services/Trace.h"

#include <QFileInfo>
#include <QSet>

#include <pwd.h>
#include <unistd.h>

namespace hf {

using namespace storevalues;

namespace {

// The level treated as administrator: CountAdministrators looks for Rechte=3 and compares
// NewProfilesRights() with it, and SetRightsOfProfiles skips the last-administrator check when
// raising users to it.
constexpr int kLevelAdmin = 3;
// Name of the parameter CreatorOfDatabase reads first; an empty value there falls through to the
// file's owner.
const QString kCreatorParameter = QStringLiteral("Creator");
// Rows per INSERT: the most a multi-row VALUES may hold on SQL Server.
constexpr qsizetype kRowsPerStatement = 1000;

// Builds a parenthesised IN list with each name quoted and wrapped in single quotes, so {ann, bo}
// gives ('ann','bo'); every caller here passes at least one name, since an empty list would give
// ().
QString inList(const QStringList& users) {
    QStringList quoted;
    quoted.reserve(users.size());
    for (const QString& u : users)
        quoted << QLatin1Char('\'') + clsDatabase::quote(u) + QLatin1Char('\'');
    return QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

// Returns how many administrators remain once the excluded names are left out, or -1 when not
// connected or a count yields no row. Rows at Rechte=3 count first. When new profiles default to
// the administrator level, every Regeln user without a non-null rights row is added. Example: two
// level-3 rows, NewProfilesRights() 3 and one such Regeln user give 3.
int DatabaseUsers::CountAdministrators(const QStringList& excluding) {
    FuncTrace trace("CountAdministrators");
    if (!m_db.isConnected())
        return -1;
    // One clause filters both queries, so an excluded user drops out of the explicit and the
    // implicit count alike; an empty excluding list means no filter.
    const QString notIn = excluding.isEmpty() ? QString() : QStringLiteral(" AND Anwender NOT IN ") + inList(excluding);
    ResultSetPtr rs = m_db.QuerySQL(QStringLiteral("SELECT COUNT(*) AS n FROM AnwenderRechte WHERE Rechte=3") + notIn);
    if (!rs || rs->isEOF())
        return -1;
    int count = rs->Fields(QStringLiteral("n")).toInt();
    if (NewProfilesRights() == kLevelAdmin) {
        ResultSetPtr rn = m_db.QuerySQL(QStringLiteral("SELECT COUNT(*) AS n FROM Regeln WHERE Anwender NOT IN "
                                                  "(SELECT Anwender FROM AnwenderRechte WHERE Rechte IS NOT NULL)")
                                   + notIn);
        if (!rn || rn->isEOF())
            return -1;
        count += rn->Fields(QStringLiteral("n")).toInt();
    }
    return count;
}

// Without a current administrator among users it answers None and makes no count. Otherwise the
// count of those left decides: -1 gives Unknown, 0 gives Last and more gives None.
DatabaseUsers::AdministratorLoss DatabaseUsers::administratorLoss(const QStringList& users) {
    bool anAdministrator = false;
    for (const QString& u : users)
        anAdministrator = anAdministrator || GetUserRights(u) == kLevelAdmin;
    if (!anAdministrator)
        return AdministratorLoss::None;
    const int left = CountAdministrators(users);
    return left < 0 ? AdministratorLoss::Unknown : left == 0 ? AdministratorLoss::Last : AdministratorLoss::None;
}

bool DatabaseUsers::TakesLastAdministrator(const QStringList& users) {
    // A failed count refuses too: the change may not go ahead unchecked.
    return administratorLoss(users) != AdministratorLoss::None;
}

// Locks AnwenderRechte inside the caller's open transaction, so the administrator count and the
// rewrite that follow see no concurrent change until commit. SQL Server takes an exclusive, held
// table lock through a query that returns no rows, and a null result set means failure.
bool DatabaseUsers::LockRights() {
    switch (m_db.dialect()) {
    case Dialect::PostgreSQL:
        return m_db.ExecSQL(QStringLiteral("LOCK TABLE AnwenderRechte IN SHARE ROW EXCLUSIVE MODE"));
    case Dialect::SqlServer:
        return m_db.QuerySQL(QStringLiteral("SELECT count(*) AS n FROM AnwenderRechte WITH (TABLOCKX, HOLDLOCK) WHERE 1=0"))
               != nullptr;
    case Dialect::File:
        // The transaction took the file's write lock when it began.
        return true;
    }
    // A dialect outside the three cases fails the lock.
    return false;
}

// Returns the recorded Creator when set. Otherwise only a file database answers: the current login
// from GetWinBenutzer when this process's user owns the file, the owner's passwd name otherwise,
// and empty when no entry exists. Servers and missing files give empty.
QString DatabaseUsers::CreatorOfDatabase() {
    FuncTrace trace("CreatorOfDatabase");
    if (!m_db.isConnected())
        return {};
    clsParameter creator;
    if (creator.Init(m_db, kCreatorParameter) && !creator.Value().isEmpty())
        return creator.Value();
    if (m_db.dialect() != Dialect::File)
        return {};
    // Made before the creator was recorded: whoever owns the file made it.
    const QFileInfo file(m_db.GetDatabasePath());
    if (!file.exists())
        return {};
    if (file.ownerId() == ::getuid())
        return GetWinBenutzer();
    const passwd* owner = ::getpwuid(file.ownerId());
    return owner ? QString::fromLocal8Bit(owner->pw_name) : QString();
}

// Creates all profiles in one transaction. An empty list gives true without touching the database.
// It gives false when not connected, when the transaction does not start, or when any statement
// fails, returning before commit.
bool DatabaseUsers::CreateProfiles(const QList<NewProfile>& profiles) {
    FuncTrace trace("CreateProfiles", QString::number(profiles.size()));
    if (!m_db.isConnected())
        return false;
    if (profiles.isEmpty())
        return true;
    Transaction tx(m_db);
    if (!tx.active())
        return false;
    // Names once each, cut to the column's width; the first level given wins.
    QList<NewProfile> unique;
    QSet<QString> seen;
    for (const NewProfile& p : profiles) {
        // Example: ' ann ' becomes 'ann'. A later 'ann', even with other rights, is skipped, and
        // names blank after trimming are dropped.
        const QString name = p.user.trimmed().left(50);
        if (!name.isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            unique.append({name, p.rights});
        }
    }
    // 2500 profiles make three passes of 1000, 1000 and 500 rows, each a DELETE of existing rights
    // rows followed by two multi-row INSERTs.
    for (qsizetype from = 0; from < unique.size(); from += kRowsPerStatement) {
        const QList<NewProfile> chunk = unique.mid(from, kRowsPerStatement);
        QStringList names, rights, rules;
        for (const NewProfile& p : chunk) {
            names << p.user;
            const QString q = QLatin1Char('\'') + clsDatabase::quote(p.user) + QLatin1Char('\'');
            rights << QLatin1Char('(') + QString::number(p.rights) + QStringLiteral(", ") + q + QLatin1Char(')');
            rules << QLatin1Char('(') + q + QLatin1Char(')');
        }
        // A rights row without rules belongs to an account that is new all the same.
        if (!m_db.ExecSQL(QStringLiteral("DELETE FROM AnwenderRechte WHERE Anwender IN ") + inList(names))
            || !m_db.ExecSQL(QStringLiteral("INSERT INTO AnwenderRechte (Rechte, Anwender) VALUES ") + rights.join(QLatin1Char(',')))
            || !m_db.ExecSQL(QStringLiteral("INSERT INTO Regeln (Anwender) VALUES ") + rules.join(QLatin1Char(',')))) {
            // One failed statement abandons the whole batch, so earlier chunks are not committed
            // either.
            trace.error(QStringLiteral("Information: profiles not created"));
            return false;
        }
    }
    return tx.commit();
}

// Duplicates are removed first. Raising users to the administrator level needs no check; any other
// level counts the administrators left outside the list, giving LastAdministrator at 0 and Failed
// when the count fails. Rights rows are deleted and rewritten, so a listed user without a row gets
// one.
DatabaseUsers::ProfileChange DatabaseUsers::SetRightsOfProfiles(const QStringList& users, int level) {
    FuncTrace trace("SetRightsOfProfiles", QString::number(level));
    if (!m_db.isConnected())
        return ProfileChange::Failed;
    if (users.isEmpty())
        return ProfileChange::Done;
    QStringList unique;
    for (const QString& u : users)
        if (!unique.contains(u))
            unique << u;
    Transaction tx(m_db);
    // The lock is taken before the count so that the count still holds when the rows are
    // rewritten.
    if (!tx.active() || !LockRights())
        return ProfileChange::Failed;
    if (level != kLevelAdmin) {
        const int left = CountAdministrators(unique);
        if (left < 0)
            return ProfileChange::Failed;
        if (left == 0)
            return ProfileChange::LastAdministrator;
    }
    QStringList rows;
    for (const QString& u : unique)
        rows << QStringLiteral("(") + QString::number(level) + QStringLiteral(", '") + clsDatabase::quote(u) + QStringLiteral("')");
    const bool ok = m_db.ExecSQL(QStringLiteral("DELETE FROM AnwenderRechte WHERE Anwender IN ") + inList(unique))
                    && m_db.ExecSQL(QStringLiteral("INSERT INTO AnwenderRechte (Rechte, Anwender) VALUES ") + rows.join(QLatin1Char(',')));
    return ok && tx.commit() ? ProfileChange::Done : ProfileChange::Failed;
}

// Refuses under the rights lock when the user is the last administrator, and gives Failed when
// that cannot be told; forgetMonths runs only after the commit has succeeded.
DatabaseUsers::ProfileChange DatabaseUsers::DeleteProfile(const QString& user) {
    FuncTrace trace("DeleteProfile", user);
    if (!m_db.isConnected())
        return ProfileChange::Failed;
    Transaction tx(m_db);
    if (!tx.active() || !LockRights())
        return ProfileChange::Failed;
    switch (administratorLoss({user})) {
    case AdministratorLoss::Unknown:
        return ProfileChange::Failed;
    case AdministratorLoss::Last:
        return ProfileChange::LastAdministrator;
    case AdministratorLoss::None:
        break;
    }
    if (!removeUserRows(user)) {
        trace.error(QStringLiteral("Information: user not deleted"));
        return ProfileChange::Failed;
    }
    if (!tx.commit())
        return ProfileChange::Failed;
    forgetMonths(user);
    return ProfileChange::Done;
}

// ---- the facade's members -------------------------------------------------------------

bool clsDatabase::CreateProfiles(const QList<NewProfile>& profiles) { return d->users.CreateProfiles(profiles); }
clsDatabase::ProfileChange clsDatabase::SetRightsOfProfiles(const QStringList& users, int level) {
    return d->users.SetRightsOfProfiles(users, level);
}
clsDatabase::ProfileChange clsDatabase::DeleteProfile(const QString& user) { return d->users.DeleteProfile(user); }
int clsDatabase::CountAdministrators(const QStringList& excluding) { return d->users.CountAdministrators(excluding); }
bool clsDatabase::TakesLastAdministrator(const QStringList& users) { return d->users.TakesLastAdministrator(users); }
bool clsDatabase::LockRights() { return d->users.LockRights(); }
QString clsDatabase::CreatorOfDatabase() { return d->users.CreatorOfDatabase(); }

} // namespace hf
