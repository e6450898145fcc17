// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkTimeSwitches.h"

#include "clsDatabase.h"

namespace hf {

// The user name is quoted into the statement text. A missing row gives an empty string; only a
// failed query gives nullopt.
std::optional<QString> ReadWorkTimeRulesOff(clsDatabase& db, const QString& user) {
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT ArbeitszeitAus FROM Regeln WHERE Anwender='")
                                  + clsDatabase::quote(user) + QLatin1Char('\''));
    if (!rs)
        return std::nullopt;
    return rs->isEOF() ? QString() : clsDatabase::deQuote(rs->Fields(QStringLiteral("ArbeitszeitAus")));
}

// Empty keys are stored as NULL. Success needs a row that was actually updated, so a user with no
// rules row gives false even though the statement ran.
bool WriteWorkTimeRulesOff(clsDatabase& db, const QString& user, const QString& keys) {
    const QString value = keys.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + clsDatabase::quote(keys) + QLatin1Char('\'');
    return db.ExecSQL(QStringLiteral("UPDATE Regeln SET ArbeitszeitAus=") + value + QStringLiteral(" WHERE Anwender='")
                      + clsDatabase::quote(user) + QLatin1Char('\''))
        && db.RowsAffected() > 0;
}

} // namespace hf
