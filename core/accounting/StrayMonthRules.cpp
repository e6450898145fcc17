// SPDX-License-Identifier: GPL-3.0-or-later
#include "StrayMonthRules.h"
#include "store/clsDatabase.h"

#include "accounting/SummarySource.h"
#include "accounting/clsCurUser.h"
#include "accounting/clsSummary.h"
#include "services/Clock.h"
#include "services/Trace.h"

#include <map>

namespace hf {

namespace {

// The rules a month without a row follows: the profile as it stands.
SummaryRules currentRules(clsDatabase& db, const QString& user) {
    const clsDatabase::WorkingRules w = db.GetRules(user);
    SummaryRules r;
    r.hoursInWeek = w.hours;
    // A profile with zero or negative days falls back to the default, so the HoursToDays
    // conversions never divide by a nonpositive week.
    r.daysInWeek = w.days <= 0 ? kDefaultDaysInWeek : w.days;
    r.holiday = w.vacation;
    r.driveTimeSetting = w.drive;
    r.bundesland = w.state;
    r.maximumOvertime = w.maxOvertime;
    r.overtimeKey = w.overtimeKey;
    return r;
}

// The months from the first entry onward are laid out as one consecutive run. Stored months carry
// their row's rules, and the others carry the profile's current rules. StrayRuleMonths then picks
// out the odd ones.
QList<StrayMonth> strayMonthsOf(clsDatabase& db, const QString& user) {
    QList<StrayMonth> found;
    const QDateTime first = db.GetFirstEntry(user);
    // A user with no entry, or only the missing-date marker, has nothing to compare.
    if (!first.isValid() || clsDatabase::IsNoDate(first))
        return found;
    std::map<int, SummaryRules> rows;
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT * FROM Zusammenfassung WHERE Anwender='") + clsDatabase::quote(user)
                                  + QLatin1Char('\''));
    for (; rs && !rs->isEOF(); rs->MoveNext()) {
        const int m = rs->Fields(QStringLiteral("Monat")).toInt(), y = rs->Fields(QStringLiteral("Jahr")).toInt();
        // Months outside 1 to 12 are ignored. A second row for the same month overwrites the
        // first.
        if (m >= 1 && m <= 12)
            rows[MonthIndex(m, y)] = ReadStoredRow(*rs).rules;
    }
    if (rows.empty())
        return found;
    const SummaryRules current = currentRules(db, user);
    const QDate today = Clock::today();
    // The run starts at whichever is earlier, the first entry or the first row. A row dated before
    // the first entry is still compared.
    const int from = std::min(MonthIndex(first.date().month(), first.date().year()), rows.begin()->first);
    // One month past the last row gives that month a right-hand neighbour. For example, rows for
    // March and May with today in April run the range through June.
    const int to = std::max(MonthIndex(today.month(), today.year()), rows.rbegin()->first + 1);
    std::vector<SummaryRules> rules;
    std::vector<bool> stored;
    for (int i = from; i <= to; ++i) {
        const auto row = rows.find(i);
        stored.push_back(row != rows.end());
        rules.push_back(row != rows.end() ? row->second : current);
    }
    // StrayRuleMonths never returns position 0, so rules[i - 1] is valid. The left neighbour's
    // rules stand for both neighbours, since they agree.
    for (std::size_t i : StrayRuleMonths(rules, stored))
        found.append({user, MonthOfIndex(from + int(i)), YearOfIndex(from + int(i)), rules[i], rules[i - 1]});
    return found;
}

} // namespace

QList<StrayMonth> FindStrayMonths(clsDatabase& db) {
    FuncTrace trace("FindStrayMonths");
    QList<StrayMonth> found;
    if (!db.isConnected())
        return found;
    QStringList users;
    // Only users with stored rows can have stray months. Users are visited in name order, so the
    // result is grouped by user.
    ResultSetPtr rs = db.QuerySQL(QStringLiteral("SELECT DISTINCT Anwender FROM Zusammenfassung ORDER BY Anwender"));
    for (; rs && !rs->isEOF(); rs->MoveNext())
        users << clsDatabase::deQuote(rs->Fields(QStringLiteral("Anwender")));
    for (const QString& user : users)
        found += strayMonthsOf(db, user);
    return found;
}

bool MendStrayMonth(clsDatabase& db, const StrayMonth& m) {
    FuncTrace trace("MendStrayMonth", m.user + QLatin1Char(' ') + QString::number(m.month) + QLatin1Char('/')
                                          + QString::number(m.year));
    if (!db.isConnected())
        return false;
    clsCurUser profile;
    profile.Init(db, m.user);
    // The rewritten row, the check and the commit happen inside one transaction.
    Transaction tx(db);
    const std::shared_ptr<clsSummary> s = db.GetSummary(profile, m.month, m.year);
    // A transaction that could not start leaves the month untouched.
    if (!tx.active() || !s)
        return false;
    const SummaryRules& r = m.neighbours;
    s->setHoursInWeek(r.hoursInWeek);
    s->setDaysInWeek(r.daysInWeek);
    s->setHoliday(r.holiday);
    s->setDriveTimeSetting(r.driveTimeSetting);
    s->setBundesland(r.bundesland);
    s->setMaximumOvertime(r.maximumOvertime);
    s->setOvertimeKey(r.overtimeKey.unicode());
    s->Calculate();
    // Later months carry this one's vacation and balance.
    db.ClearSummaryFrom(m.user, m.month, m.year);
    // The row is read back, because Calculate may store nothing: success means the stored rules
    // now equal the neighbours'.
    const std::optional<StoredSummary> row = ReadStoredSummary(db, m.user, m.month, m.year);
    const bool written = row && SameRules(row->rules, r);
    if (!written || !tx.commit()) {
        // Dropping the cached month makes it calculated afresh from the store next time.
        db.RemoveSummary(m.user, m.month, m.year);   // the cache would believe it written
        return false;
    }
    return true;
}

} // namespace hf
