// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The profile dialog's operations without widgets. The dialog is offered to
// administrators only, but a menu is no guard: every operation asks the store again
// whether the account running the program (never a name it was started for) has the
// administrator level, and does nothing otherwise.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace hf {
class clsDatabase;
}

namespace hf::timesheet {

struct ProfileRow {
    QString name;
    QDateTime firstLogon;   // invalid: none
    QDateTime lastLogoff;
    bool isRunningAccount = false;
};

class ProfileAdmin {
public:
    enum class Outcome { Done, NotAllowed, Empty, Exists, OwnProfile, OpenProfile, Failed };

    ProfileAdmin(clsDatabase& store, const QString& runningAccount, const QString& openingProfile);

    // Whether the running account has the administrator level now.
    bool allowed() const;
    QString runningAccount() const { return m_account; }
    QString openingProfile() const { return m_opening; }

    // The profiles with a rights level of 0 or more, in the store's order.
    QList<ProfileRow> Profiles() const;
    // The start profile to select: the setting, else the running account, else the first.
    static QString ChooseStartProfile(const QString& setting, const QStringList& names);

    // A name for a new profile: refused when empty or when one of the names has it.
    Outcome CheckNewName(const QString& name, const QStringList& existing) const;
    // Deletes the profile with all its data; never the running account's own profile nor
    // the one open in the main window.
    Outcome Remove(const QString& name);
    // Stores the start profile setting.
    Outcome SetStartProfile(const QString& name);
    // Whether another profile may be opened (the dialog's "OK").
    Outcome MaySwitch() const;

private:
    clsDatabase& m_store;
    QString m_account;
    QString m_opening;
};

} // namespace hf::timesheet
