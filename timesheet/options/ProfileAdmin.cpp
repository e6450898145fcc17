// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/options/ProfileAdmin.h"

#include "services/SettingKeys.h"
#include "store/clsDatabase.h"

namespace hf::timesheet {

ProfileAdmin::ProfileAdmin(clsDatabase& store, const QString& runningAccount, const QString& openingProfile)
    : m_store(store), m_account(runningAccount), m_opening(openingProfile) {}

bool ProfileAdmin::allowed() const {
    // The empty-account check comes first, so with no running account the store is never asked;
    // the level is read anew on every call.
    return !m_account.isEmpty() && m_store.isConnected() && m_store.GetUserRights(m_account) == 3;
}

QList<ProfileRow> ProfileAdmin::Profiles() const {
    QList<ProfileRow> out;
    if (!m_store.isConnected())
        return out;
    // -3 marks the new-profile rights as not yet read; the store is asked only when a row has
    // kNoRightsRow, and at most once per call.
    int newProfiles = -3;   // read once, only when a row has no rights of its own
    for (const clsDatabase::UserRecord& r : m_store.GetUserObjets()) {
        int level = r.Rechte;
        if (level == clsDatabase::kNoRightsRow) {
            if (newProfiles == -3)
                newProfiles = m_store.NewProfilesRights();
            // Rows without rights of their own take the new-profile level: with rows at 2,
            // kNoRightsRow, kNoRightsRow and a new-profile level of -1, only the first row is
            // listed.
            level = newProfiles;
        }
        if (level < 0)
            continue;
        ProfileRow row;
        row.name = r.Anwender;
        // The store's no-date marker becomes an invalid QDateTime.
        row.firstLogon = clsDatabase::IsNoDate(r.ErsteAnmeldung) ? QDateTime() : r.ErsteAnmeldung;
        row.lastLogoff = clsDatabase::IsNoDate(r.LetzteAbmeldung) ? QDateTime() : r.LetzteAbmeldung;
        row.isRunningAccount = r.Anwender == m_account;
        out << row;
    }
    return out;
}

QString ProfileAdmin::ChooseStartProfile(const QString& setting, const QStringList& names) {
    if (names.contains(setting))
        return setting;
    // A setting that names no listed profile falls back to the first name; an empty list gives an
    // empty string.
    return names.isEmpty() ? QString() : names.first();
}

ProfileAdmin::Outcome ProfileAdmin::CheckNewName(const QString& name, const QStringList& existing) const {
    if (!allowed())
        return Outcome::NotAllowed;
    if (name.trimmed().isEmpty())
        return Outcome::Empty;
    // Only the new name is trimmed: "  Anna " counts as existing when the list holds "Anna", but
    // not when it holds "Anna ".
    return existing.contains(name.trimmed()) ? Outcome::Exists : Outcome::Done;
}

ProfileAdmin::Outcome ProfileAdmin::Remove(const QString& name) {
    // The checks run in this order, so a refused caller gets NotAllowed even for an empty name.
    if (!allowed())
        return Outcome::NotAllowed;
    if (name.isEmpty())
        return Outcome::Empty;
    if (name == m_account)
        return Outcome::OwnProfile;
    // The main window shows that profile; it would go on writing to a profile that is gone.
    if (name == m_opening)
        return Outcome::OpenProfile;
    return m_store.deleteUser(name) ? Outcome::Done : Outcome::Failed;
}

ProfileAdmin::Outcome ProfileAdmin::SetStartProfile(const QString& name) {
    if (!allowed())
        return Outcome::NotAllowed;
    SaveKey(QString::fromLatin1(Key::StartProfil), name);
    return Outcome::Done;
}

ProfileAdmin::Outcome ProfileAdmin::MaySwitch() const { return allowed() ? Outcome::Done : Outcome::NotAllowed; }

} // namespace hf::timesheet
