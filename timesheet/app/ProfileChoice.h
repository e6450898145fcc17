// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which profile the time-sheet program opens and for whom its rights count. The settings
// file is the user's own and can name anyone, so only an administrator's account may open
// another profile, by the setting StartProfil or by the command line.
#include <QString>
#include <QStringList>

namespace hf::timesheet {

// The command line's profile switch: the first token that is "-p" or "-fp" (any case),
// the token after it being the profile name.
struct ProfileSwitch {
    bool present = false;
    bool force = false;        // "-fp": the name also becomes the acting account
    QString name;
    QString token;             // the switch as written
    bool missingName() const { return present && name.isEmpty(); }
};
// Tokens after the program name; a command line given as one text is split at blanks.
ProfileSwitch ParseProfileSwitch(const QStringList& arguments);

struct ProfileChoice {
    QString profile;           // the profile to open
    QString actingAccount;     // non-empty: ForceDifferentUser with it
    bool switchApplied = false;
};
// realRights: the rights level of the account running the program (never a forced name).
// Without the admin level the account's own profile is used and the switch is ignored.
ProfileChoice ChooseProfile(const QString& realAccount, int realRights, const QString& startProfil,
                            const ProfileSwitch& sw, bool switchAlreadyApplied);

} // namespace hf::timesheet
