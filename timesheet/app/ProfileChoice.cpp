// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProfileChoice.h"

namespace hf::timesheet {

// Each argument is split at blanks, so {"-FP admin"} gives the tokens "-FP" and "admin". That
// yields present, force, the token "-FP" and the name "admin". A switch as the last token leaves
// name empty, so missingName() is true. Only the first switch counts.
ProfileSwitch ParseProfileSwitch(const QStringList& arguments) {
    QStringList tokens;
    for (const QString& a : arguments)
        tokens << a.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ProfileSwitch sw;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString t = tokens[i].toLower();
        if (t != QLatin1String("-p") && t != QLatin1String("-fp"))
            continue;
        sw.present = true;
        sw.force = t == QLatin1String("-fp");
        sw.token = tokens[i];
        sw.name = i + 1 < tokens.size() ? tokens[i + 1] : QString();
        break;
    }
    return sw;
}

ProfileChoice ChooseProfile(const QString& realAccount, int realRights, const QString& startProfil,
                            const ProfileSwitch& sw, bool switchAlreadyApplied) {
    ProfileChoice c;
    // Any level other than 3 gets its own account, and StartProfil and the switch are both
    // ignored.
    if (realRights != 3) {
        c.profile = realAccount;
        return c;
    }
    c.profile = startProfil.isEmpty() ? realAccount : startProfil;
    // A switch with no name, or one already applied, leaves the choice at StartProfil, or at the
    // own account when StartProfil is empty.
    if (sw.present && !sw.missingName() && !switchAlreadyApplied) {
        c.profile = sw.name;
        if (sw.force)
            c.actingAccount = sw.name;
        c.switchApplied = true;
    }
    return c;
}

} // namespace hf::timesheet
