// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreBackend.h"

#include "accounting/clsCurUser.h"
#include "store/ClosedMonths.h"
#include "store/StoreRefusal.h"
#include "store/clsDatabase.h"
#include "store/clsParameter.h"
#include "services/Trace.h"

#include <QCryptographicHash>

namespace hf::watcher {

QString DatabaseKey(const QString& location) {
    return QString::fromLatin1(QCryptographicHash::hash(location.toUtf8(), QCryptographicHash::Sha256).left(16).toHex());
}

StoreBackend::StoreBackend(std::shared_ptr<clsDatabase> db, std::shared_ptr<clsCurUser> profile)
    : m_db(std::move(db)), m_profile(std::move(profile)) {}

EntrySink::Result StoreBackend::writeAll(const QList<Entry>& entries) {
    FuncTrace trace("StoreBackend.write", QString::number(entries.size()));
    // A server connection that died while the watcher was idle fails its first statement
    // and is renewed by the engine; the second try runs on the new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Result r = writeOnce(entries);
        if (r != Result::Unreachable)
            return r;
    }
    return Result::Unreachable;
}

// Any failure here is "unreachable": the intervals stay queued and are tried again. An
// interval over entries of the user is not written, and not asked about either: the
// store refuses it, and the recorder keeps it and says so.
EntrySink::Result StoreBackend::writeOnce(const QList<Entry>& entries) {
    if (!m_db->isConnected())
        return Result::Unreachable;
    // A closed month is not written into by the watcher, not even an administrator's: the
    // server would refuse it below level 3, and the file keeps no such guard of its own.
    for (const Entry& entry : entries)
        if (months::ClosedMonthIn(*m_db, entry.user, entry.start, entry.end))
            return Result::MonthClosed;
    m_db->ForgetLastError();   // a refusal told below is this write's, not an older one
    // The intervals and the change stamps land together, or none of them does.
    Transaction tx(*m_db);
    if (!tx.active())
        return Result::Unreachable;
    QStringList changed;
    for (const Entry& entry : entries) {
        QString pause = entry.pauseText();
        const clsDatabase::EntryResult r = m_db->AddNewEntry(entry.user, entry.start, entry.end, entry.project,
                                                             entry.description, pause, QString(), false,
                                                             clsDatabase::OnOverlap::Refuse);
        if (r == clsDatabase::EntryResult::Declined)
            return Result::Overlaps;   // the transaction rolls back: none of the action is written
        if (r == clsDatabase::EntryResult::Failed) {   // refused on purpose, or a failure to try again
            switch (refusal::Of(*m_db).kind) {
            case refusal::Kind::MonthClosed: return Result::MonthClosed;
            case refusal::Kind::NoRight: return Result::NoRight;
            case refusal::Kind::None: break;
            }
            return Result::Unreachable;
        }
        if (r == clsDatabase::EntryResult::Stored && !changed.contains(entry.user))
            changed.append(entry.user);
    }
    for (const QString& user : changed)
        if (!m_db->SetChange(user))
            return Result::Unreachable;
    return tx.commit() ? Result::Written : Result::Unreachable;
}

bool StoreBackend::isConnected() const { return m_db && m_db->isConnected(); }

QString StoreBackend::user() const { return m_profile->User(); }

QString StoreBackend::userName() const {
    return m_profile->UserName().isEmpty() ? m_profile->User() : m_profile->UserName();
}

QString StoreBackend::lastProjectId(const QDateTime& before) { return m_db->GetLastProjectID(user(), before); }

ProjectSource StoreBackend::projectSource() {
    ProjectSource source;
    clsParameter projectDef;
    projectDef.Init(*m_db, QStringLiteral("projectDef"));
    const QString mode = projectDef.Value().trimmed();
    source.predefined = !mode.isEmpty() && mode != QLatin1String("1");
    source.projects = source.predefined ? m_db->GetProjectList() : m_db->GetProjects();
    for (QString& p : source.projects)
        p = p.trimmed();
    source.projects.removeAll(QString());
    source.projects.removeDuplicates();
    source.projects.sort(Qt::CaseInsensitive);
    if (source.projects.isEmpty())
        source.projects << QStringLiteral("NN");
    return source;
}

void StoreBackend::setLoggedOn(const QDateTime& at, const QString& computer) {
    if (at.isValid())
        m_profile->SetAngemeldet(at, computer);
}

void StoreBackend::setLoggedOff(const QDateTime& at) { m_profile->SetAbgemeldet(at); }

QString StoreBackend::databaseKey() const { return DatabaseKey(m_db->GetDatabasePath()); }

} // namespace hf::watcher
