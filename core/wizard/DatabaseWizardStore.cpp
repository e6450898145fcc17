// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseWizardStore.h"
#include "clsDBAssistent.h"
#include "accounting/clsCurUser.h"
#include "accounting/modAccounting.h"
#include "services/Identity.h"
#include "services/modConst.h"
#include "session/Session.h"
#include "store/clsDatabase.h"
#include "store/modDAO.h"
#include "store/ui/ChooseODBCSource.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace hf {

// The store shares the database object with its wizard, so both see the same connection.
DatabaseWizardStore::DatabaseWizardStore(std::shared_ptr<clsDatabase> db) : m_db(std::move(db)) {}
DatabaseWizardStore::~DatabaseWizardStore() = default;

void DatabaseWizardStore::SetDatabasePath(const QString& location) {
    m_profile.reset();   // a profile belongs to the database it was read from
    const QFileInfo file(location);
    // This is decided before SetDatabasePath, because opening may create the file. A missing or
    // zero-byte file counts as new; a server location never does.
    const bool creates = !IsOdbcLocation(location) && (!file.exists() || file.size() == 0);
    m_db->SetDatabasePath(location);
    // A location is recorded only if the new file actually opened, and only once.
    if (creates && m_db->isConnected() && !m_created.contains(location))
        m_created << location;
}

void DatabaseWizardStore::DiscardCreated() {
    const QString location = m_db->GetDatabasePath();
    // Only files this store recorded, and only while they are still open, are candidates for
    // removal.
    if (!m_created.contains(location) || !m_db->isConnected())
        return;
    ResultSetPtr rs = m_db->QuerySQL(QStringLiteral("SELECT count(*) AS n FROM Status"));
    if (!rs || rs->isEOF() || rs->Fields(QStringLiteral("n")).toLongLong() != 0)
        return;   // unreadable or already holding entries: keep it
    // The canonical path is taken before closing and removing, since canonicalFilePath needs the
    // file to exist. The profile is dropped because it belongs to the connection being closed.
    const QString canonical = QFileInfo(location).canonicalFilePath();
    m_profile.reset();
    m_db->CloseDatabase();
    for (const QString& suffix : {QString(), QStringLiteral("-lock"), QStringLiteral("-journal")})
        QFile::remove(canonical + suffix);
    m_created.removeAll(location);
}
QString DatabaseWizardStore::GetDatabasePath() const { return m_db->GetDatabasePath(); }
bool DatabaseWizardStore::isConnected() const { return m_db->isConnected(); }
QStringList DatabaseWizardStore::GetStandardPasswords() const { return m_db->GetStandardPasswords(); }
QString DatabaseWizardStore::GetCurrentPassword() const { return m_db->GetCurrentPassword(); }
QString DatabaseWizardStore::GetNextPassword() const { return m_db->GetNextPassword(); }
bool DatabaseWizardStore::SetPasswordForNextCycle(const QString& p) { return m_db->SetPasswordForNextCycle(p); }
bool DatabaseWizardStore::SetPassword(const QString& p) { return m_db->SetPassword(p); }
// The dialog has no parent widget.
QString DatabaseWizardStore::ChooseODBCSource() { return hf::ChooseODBCSource(nullptr); }
void DatabaseWizardStore::MakeCurrent() { SetCurrentDatabase(m_db); }

clsCurUser& DatabaseWizardStore::profile() {
    // The profile is built lazily. The session's current user is reused when it reads this very
    // database; otherwise a new one is initialised for GetWinBenutzer(). SetDatabasePath and
    // DiscardCreated reset the cache.
    if (!m_profile) {
        std::shared_ptr<clsCurUser> current = CurrentUser();
        if (current && current->database() == m_db.get()) {
            m_profile = current;
        } else {
            m_profile = std::make_shared<clsCurUser>();
            m_profile->Init(*m_db, GetWinBenutzer());
        }
    }
    return *m_profile;
}

QList<LaenderRow> DatabaseWizardStore::Laender() {
    QList<LaenderRow> rows;
    ResultSetPtr rs = m_db->QuerySQL(QStringLiteral("SELECT ID, Land, Bundesland FROM Laender ORDER BY ID"));
    // A failed query gives an empty list. Land and Bundesland are passed through deQuote.
    for (; rs && !rs->isEOF(); rs->MoveNext())
        rows.append({rs->Fields(QStringLiteral("ID")).toInt(), clsDatabase::deQuote(rs->Fields(QStringLiteral("Land"))),
                     clsDatabase::deQuote(rs->Fields(QStringLiteral("Bundesland")))});
    return rows;
}

RegelnValues DatabaseWizardStore::GetRegeln() {
    RegelnValues v;
    clsCurUser& user = profile();
    int days = 5, vacation = 30, state = 0;
    m_db->GetRegeln(user.User(), v.Wochenstunden, days, vacation, v.Fahrtzeitanrechnung, state);
    v.Wochentage = days;
    v.Jahresurlaub = vacation;
    v.LaenderID = state;
    v.Selbststaendig = user.Selbststaendig();
    // The key travels as its character code, and SetRegeln turns it back with OvertimeKeyFromCode.
    v.OvertimeKey = user.OvertimeKey().unicode();
    v.MaximumOvertime = user.MaximumOvertime();
    return v;
}

bool DatabaseWizardStore::SetRegeln(const RegelnValues& v) {
    clsCurUser& user = profile();
    Transaction tx(*m_db);
    // One write: every month the recalculation reaches sees the whole new profile.
    clsDatabase::WorkingRules r;
    r.hours = v.Wochenstunden;
    // lround rounds halves away from zero: 4.6 gives 5 and 2.5 gives 3.
    r.days = int(std::lround(v.Wochentage));
    r.vacation = int(std::lround(v.Jahresurlaub));
    r.drive = v.Fahrtzeitanrechnung;
    r.state = v.LaenderID;
    r.selfEmployed = v.Selbststaendig;
    r.maxOvertime = v.MaximumOvertime;
    r.overtimeKey = OvertimeKeyFromCode(v.OvertimeKey);
    // Short-circuiting skips the commit when SetRules fails, and the profile is re-read only after
    // a successful commit.
    const bool ok = m_db->SetRules(user.User(), r) && tx.commit();
    if (ok)
        user.Init(*m_db, user.User());   // the profile reads as written
    return ok;
}

VorgabenValues DatabaseWizardStore::GetVorgaben() {
    VorgabenValues v;
    clsCurUser& user = profile();
    m_db->GetVorgaben(user.User(), v.RestUrlaub, v.RestUeberstunden, v.Krank);
    v.UserName = user.UserName();
    return v;
}

bool DatabaseWizardStore::SetVorgaben(const VorgabenValues& v) {
    clsCurUser& user = profile();
    Transaction tx(*m_db);
    // The user's name is set even when SetVorgaben failed. An empty name falls back to User(). The
    // result is true only when both the write and the commit succeeded.
    user.Update();
    const bool ok = m_db->SetVorgaben(user.User(), v.RestUrlaub, v.RestUeberstunden, v.Krank);
    user.setUserName(v.UserName.isEmpty() ? user.User() : v.UserName);
    return ok && tx.commit();
}

// This reads through the same cached profile, so it may trigger the lazy build.
bool DatabaseWizardStore::Selbststaendig() { return profile().Selbststaendig(); }

// The wizard of a program: a new store, not connected yet.
clsDBAssistent::clsDBAssistent()
    : m_database(std::make_shared<clsDatabase>()), m_store(std::make_shared<DatabaseWizardStore>(m_database)) {}

} // namespace hf
