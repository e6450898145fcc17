// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "WorkTimeCheck.h"

namespace hf {
class clsDatabase;
class clsCurUser;
}

namespace hf::worktime {

// The check of one profile against the store: the country's rules from the rules file,
// the rules the profile has turned off, the entries and holidays the check needs. What
// the windows and hfctl show; the judging itself is CheckWorkTime.
struct ProfileCheck {
    enum class Error {
        None,
        NoState,     // the profile names no country
        NoRules,     // the rules file has no section for its country
        Failed       // the store could not be read; `detail` says what
    };
    Error error = Error::None;
    QString detail;
    CountryRules rules;
    QSet<Rule> off;
    QList<Finding> findings;
    // The reference periods of an active average limit, whether exceeded or not.
    QList<PeriodFigure> periods;
};

ProfileCheck CheckProfile(clsDatabase& db, const clsCurUser& profile, const RulesFileContent& file,
                          const QDate& from, const QDate& to);

// The entries of the days from..to (both included) as the check takes them; nullopt when
// the store could not be read.
std::optional<QList<Entry>> ReadEntries(clsDatabase& db, const QString& user, const QDate& from, const QDate& to);

} // namespace hf::worktime
