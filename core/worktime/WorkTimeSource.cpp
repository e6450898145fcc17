// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkTimeSource.h"

#include "accounting/clsCurUser.h"
#include "holidays/modHolidays.h"
#include "store/StoreResult.h"
#include "store/WorkTimeSwitches.h"
#include "store/clsDatabase.h"

namespace hf::worktime {

// Bridges the store and the check. ReadEntries turns the work-list rows from midnight of from up
// to midnight after to into Entry values, reading the pause column's time of day as seconds.
// CheckProfile stops with an error when the profile has no country, its country has no rules, or
// the store fails. Otherwise it reads the switched-off rules, reads entries over the span
// EntriesNeeded gives and collects the holidays of each calendar year of from..to. It then runs
// CheckWorkTime, and PeriodAverages when the average rule is defined and not off.
std::optional<QList<Entry>> ReadEntries(clsDatabase& db, const QString& user, const QDate& from, const QDate& to) {
    ResultSetPtr rs = db.GetWorkList(user, QDateTime(from, QTime(0, 0)), QDateTime(to.addDays(1), QTime(0, 0)));
    if (!rs)
        return std::nullopt;
    QList<Entry> entries;
    for (; !rs->isEOF(); rs->MoveNext()) {
        const QDateTime pause = rs->Fields(QStringLiteral("Pause")).toDateTime();
        entries.append({rs->Fields(QStringLiteral("Angemeldet")).toDateTime(),
                        rs->Fields(QStringLiteral("Abgemeldet")).toDateTime(),
                        pause.isValid() ? QTime(0, 0).secsTo(pause.time()) : 0,
                        clsDatabase::deQuote(rs->Fields(QStringLiteral("Spezial")))});
    }
    return entries;
}

ProfileCheck CheckProfile(clsDatabase& db, const clsCurUser& profile, const RulesFileContent& file,
                          const QDate& from, const QDate& to) {
    ProfileCheck check;
    // NoState covers both a non-positive LaenderID and an empty Land.
    if (profile.LaenderID() <= 0 || profile.Land().isEmpty()) {
        check.error = ProfileCheck::Error::NoState;
        return check;
    }
    const CountryRules* rules = file.find(profile.Land());
    if (!rules) {
        check.error = ProfileCheck::Error::NoRules;
        check.detail = profile.Land();
        return check;
    }
    check.rules = *rules;
    // nullopt marks a store failure; an empty string means that no rule is switched off.
    const std::optional<QString> off = ReadWorkTimeRulesOff(db, profile.User());
    if (!off) {
        check.error = ProfileCheck::Error::Failed;
        check.detail = store::Failure(db, QString()).cause();
        return check;
    }
    check.off = RulesFromKeys(*off);
    const Span span = EntriesNeeded(check.rules, from, to);
    const std::optional<QList<Entry>> entries = ReadEntries(db, profile.User(), span.from, span.to);
    if (!entries) {
        check.error = ProfileCheck::Error::Failed;
        check.detail = store::Failure(db, QString()).cause();
        return check;
    }
    QList<Holiday> holidays;
    // Holidays are needed only for from..to, because holiday findings are limited to that range
    // and are not drawn from the widened span.
    for (int year = from.year(); year <= to.year(); ++year)
        if (const auto calendar = GetHolidayCalendar(db, profile.LaenderID(), year))
            for (const clsHolyday& h : calendar->Holidays())
                holidays.append({h.Day(), h.HolidayFactor() >= 1.0});
    check.findings = CheckWorkTime(*entries, holidays, check.rules, check.off, from, to);
    if (check.rules.has(Rule::Average) && !check.off.contains(Rule::Average))
        check.periods = PeriodAverages(*entries, check.rules, from, to);
    return check;
}

} // namespace hf::worktime
