// SPDX-License-Identifier: GPL-3.0-or-later
// The cache of monthly summaries behind the store's facade, how it follows the store's
// changes, and the overtime balance over months.
#include "MonthFollower.h"
#include "store/clsDatabase.h"
#include "accounting/SummaryCache.h"
#include "accounting/SummarySource.h"
#include "accounting/clsCurUser.h"
#include "accounting/clsSummary.h"
#include "accounting/colSummary.h"
#include "services/Clock.h"
#include "services/Trace.h"

namespace hf {

namespace {

double overtimeBalance(clsDatabase& db, const clsCurUser& user, int month, int year, bool cut, bool untilToday) {
    if (!db.isConnected())
        return 0;
    // Figures lent for this user's months carry the opening balances already.
    const int last = MonthIndex(month, year);
    OpeningBalances opening;
    SummaryCache& cache = SummaryCache::Of(db);
    if (const SummaryPrefetch* lent = cache.prefetch(); lent && lent->covers(user.User(), last)) {
        opening.hasEntries = lent->hasEntries();
        opening.firstEntry = lent->firstEntry();
        opening.restUeberstunden = lent->restUeberstunden();
    } else {
        opening = ReadOpeningBalances(db, user.User());
    }
    if (!opening.hasEntries)
        return opening.restUeberstunden;
    const int first = MonthIndex(opening.firstEntry.month(), opening.firstEntry.year());
    // Before the first entry nothing has moved the balance yet: it is the opening one, so
    // a first month's report reads previous balance + month = balance.
    if (last < first)
        return opening.restUeberstunden;

    // The months not cached yet are fetched in a few grouped queries, from the January
    // of the first of them (its year-to-date sums need the earlier months).
    int firstMissing = -1;
    for (int i = first; i <= last && firstMissing < 0; ++i)
        if (!db.isSummaryCached(user.User(), MonthOfIndex(i), YearOfIndex(i)))
            firstMissing = i;
    std::unique_ptr<SummaryPrefetch> fetched;
    if (firstMissing >= 0 && !cache.prefetch())
        fetched = SummaryPrefetch::Fetch(db, user.User(), std::max(first, MonthIndex(1, YearOfIndex(firstMissing))),
                                         last, &opening);
    PrefetchScope scope(db, std::move(fetched));
    // Months calculated for the first time are stored together; a balance whose months
    // are all stored writes nothing and ends no transaction on a server.
    Transaction tx(db, Transaction::Writes);

    const QDate today = Clock::today();
    const int current = MonthIndex(today.month(), today.year());
    std::vector<MonthOvertime> months;
    months.reserve(std::size_t(last - first + 1));
    for (int i = first; i <= last; ++i) {
        const std::shared_ptr<clsSummary> s = db.GetSummary(user, MonthOfIndex(i), YearOfIndex(i));
        s->SaveSummary();   // a December made earlier only for its vacation rest is stored now
        const double over = untilToday && i == current ? s->OverHoursCurrent() : s->OverHours();
        months.push_back({over, s->OvertimeKey(), s->MaximumOvertime()});
    }
    const bool flushed = scope.flush();
    if (!tx.commit() || !flushed)   // months believed stored may not be: load them afresh
        db.ClearSummaryFrom(user.User(), MonthOfIndex(first - 1), YearOfIndex(first - 1));
    return OvertimeBalance(opening.restUeberstunden, months, cut);
}

} // namespace

std::shared_ptr<clsSummary> clsDatabase::GetSummary(const clsCurUser& user, int month, int year) {
    FuncTrace trace("clsDatabase.GetSummary");
    colSummary& months = SummaryCache::Of(*this).months();
    const QString key = colSummary::Key(user.User(), month, year);
    if (std::shared_ptr<clsSummary> cached = months.Item(key)) {
        // Figures "up to today" belong to the day they were made on: a month that was or
        // now is today's month is recalculated once the day has moved on.
        const QDate today = Clock::today(), made = cached->calculatedOn();
        const auto isMonth = [month, year](const QDate& d) { return d.month() == month && d.year() == year; };
        if (made.isValid() && made != today && (isMonth(today) || isMonth(made)) && isConnected())
            cached->Calculate();
        return cached;
    }
    std::shared_ptr<clsSummary> s = months.Add(key);
    // A month on its own reads its sums, its row, the opening balances and the closed months
    // in one message instead of one statement each; a walk already lends its own. Without
    // last December it also needs the Decembers before (their vacation rests): then the
    // history up to it is read at once rather than a handful of statements a year.
    std::optional<PrefetchScope> scope;
    std::optional<HistoryScope> history;
    if (!SummaryCache::PrefetchOf(*this) && isConnected() && year > 1 && month >= 1 && month <= 12) {
        if (!isSummaryCached(user.User(), 12, year - 1))
            history.emplace(*this, user.User(), MonthIndex(month, year));
        else
            scope.emplace(*this, SummaryPrefetch::Fetch(*this, user.User(), MonthIndex(1, year), MonthIndex(month, year)));
    }
    s->Init(*this, user, month, year);
    if (scope && !scope->flush())   // believed stored but not: calculated afresh next time
        SummaryCache::Of(*this).months().Remove(key);
    return s;
}

void clsDatabase::ClearSummary() {
    FuncTrace trace("clsDatabase.ClearSummary");
    if (SummaryCache* cache = SummaryCache::Find(*this))
        cache->clearMonths();
}

void clsDatabase::ClearSummaryFrom(const QString& user, int month, int year) {
    FuncTrace trace("clsDatabase.ClearSummaryFrom");
    if (SummaryCache* cache = SummaryCache::Find(*this))
        cache->months().RemoveAfter(user, month, year);
}

bool clsDatabase::isSummaryCached(const QString& user, int month, int year) const {
    return CachedSummary(user, month, year) != nullptr;
}

void clsDatabase::RemoveSummary(const QString& user, int month, int year) {
    FuncTrace trace("clsDatabase.RemoveSummary");
    if (SummaryCache* cache = SummaryCache::Find(*this))
        cache->months().Remove(colSummary::Key(user, month, year));
}

void clsDatabase::RecalculateSummaryOf(const QString& user, int month, int year) {
    FuncTrace trace("clsDatabase.RecalculateSummaryOf");
    if (!isConnected())
        return;
    clsCurUser profile;
    profile.Init(*this, user);
    const bool cached = isSummaryCached(user, month, year);
    const std::shared_ptr<clsSummary> s = GetSummary(profile, month, year);
    if (cached)   // a new one has just been calculated
        s->Calculate();
    ClearSummaryFrom(user, month, year);
}

double clsDatabase::GetUeberstundenBis(const clsCurUser& user, int month, int year, bool cut) {
    FuncTrace trace("clsDatabase.GetUeberstundenBis");
    return overtimeBalance(*this, user, month, year, cut, false);
}

double clsDatabase::GetUeberstundenBisHeute(const clsCurUser& user, bool cut) {
    FuncTrace trace("clsDatabase.GetUeberstundenBisHeute");
    const QDate today = Clock::today();
    return overtimeBalance(*this, user, today.month(), today.year(), cut, true);
}

namespace {

// The month's summary follows its entries at once; later months carry its balance, so
// they are dropped from the cache and recalculated when next asked for.
void recalcAfterEntries(clsDatabase& db, const QString& user, int month, int year) {
    FuncTrace trace("RecalcSummaries", user + QLatin1Char(' ') + QString::number(month) + QLatin1Char('/')
                                           + QString::number(year));
    const bool cached = db.isSummaryCached(user, month, year);
    clsCurUser profile;
    profile.Init(db, user);
    const std::shared_ptr<clsSummary> summary = db.GetSummary(profile, month, year);
    if (cached && summary)
        summary->Calculate();   // a summary made just now was calculated by GetSummary
    db.ClearSummaryFrom(user, month, year);
}

void forgetMonth(clsDatabase& db, const QString& user, int month, int year, bool laterToo) {
    FuncTrace trace("ForgetSummary", user + QLatin1Char(' ') + QString::number(month) + QLatin1Char('/')
                                         + QString::number(year) + (laterToo ? QStringLiteral(" +") : QString()));
    db.RemoveSummary(user, month, year);
    if (laterToo)
        db.ClearSummaryFrom(user, month, year);
}

// The current month follows the rules at once, its overtime cap and key included; stored
// earlier months keep theirs.
void applyRules(clsDatabase& db, const QString& user, double hours, int days, double drive, int state) {
    FuncTrace trace("ApplyRulesToCurrentSummary", user);
    if (!db.isConnected())
        return;
    // Months held in the cache were made with the profile as it was: unstored ones follow the
    // rules as they are now, and each summary walks earlier Decembers with its own copy of
    // the profile. They are made afresh.
    forgetMonth(db, user, 1, 1, true);
    const QDate today = Clock::today();
    clsCurUser profile;
    profile.Init(db, user);
    const std::shared_ptr<clsSummary> summary = db.GetSummary(profile, today.month(), today.year());
    if (!summary)
        return;
    summary->setHoursInWeek(hours);
    summary->setDaysInWeek(days);
    summary->setDriveTimeSetting(drive);
    summary->setBundesland(state);
    summary->setMaximumOvertime(profile.MaximumOvertime());
    summary->setOvertimeKey(profile.OvertimeKey().unicode());
    summary->Calculate();
}

} // namespace

void clsDatabase::SetRulesOfCurrentSummary(const QString& user, double hours, int days, double drive, int state) {
    applyRules(*this, user, hours, days, drive, state);
}

std::shared_ptr<clsSummary> clsDatabase::CachedSummary(const QString& user, int month, int year) const {
    const SummaryCache* cache = SummaryCache::Find(*this);
    return cache ? cache->months().Item(colSummary::Key(user, month, year)) : nullptr;
}

void FollowMonthChange(clsDatabase& db, const MonthChange& c) {
    switch (c.kind) {
    case MonthChange::Kind::Entries:
        recalcAfterEntries(db, c.user, c.month, c.year);
        break;
    case MonthChange::Kind::Forget:
        forgetMonth(db, c.user, c.month, c.year, c.laterToo);
        break;
    case MonthChange::Kind::Rules:
        applyRules(db, c.user, c.hours, c.days, c.drive, c.state);
        break;
    }
}

std::optional<double> HeldDriveTimeSetting(const clsDatabase& db, const QString& user, int month, int year) {
    if (const std::shared_ptr<clsSummary> cached = db.CachedSummary(user, month, year))
        return cached->DriveTimeSetting();
    return std::nullopt;
}

} // namespace hf
