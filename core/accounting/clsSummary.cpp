// SPDX-License-Identifier: GPL-3.0-or-later
#include "clsSummary.h"
#include "MonthFigures.h"
#include "SummaryCache.h"
#include "SummarySource.h"
#include "services/Clock.h"
#include "services/Localize.h"
#include "services/Trace.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "store/ClosedMonths.h"
#include "store/clsDatabase.h"

#include <cmath>

namespace hf {

clsSummary::clsSummary() = default;
clsSummary::~clsSummary() = default;

bool clsSummary::connected() const { return m_db && m_db->isConnected(); }

void clsSummary::Init(clsDatabase& db, const clsCurUser& user, int month, int year) {
    FuncTrace trace("clsSummary.Init");
    m_db = &db;
    m_profile = user;
    m_month = month;
    m_year = year;
    if (!LoadSummary())
        Calculate();
}

template <typename T> void clsSummary::setRule(T& field, T value) {
    if (field != value) {
        field = value;
        m_changed = true;
    }
}

void clsSummary::setHoursInWeek(double v) { setRule(m_rules.hoursInWeek, v); }
void clsSummary::setDaysInWeek(int v) { setRule(m_rules.daysInWeek, v <= 0 ? kDefaultDaysInWeek : v); }
void clsSummary::setHoliday(int v) { setRule(m_rules.holiday, v); }
void clsSummary::setDriveTimeSetting(double v) { setRule(m_rules.driveTimeSetting, v); }
void clsSummary::setBundesland(int v) { setRule(m_rules.bundesland, v); }
void clsSummary::setMaximumOvertime(double v) { setRule(m_rules.maximumOvertime, v); }
void clsSummary::setOvertimeKey(int code) { setRule(m_rules.overtimeKey, OvertimeKeyFromCode(code)); }
void clsSummary::setOverHours(double v) { setRule(m_res.overHours, v); }
void clsSummary::setHolidayInMonth(double v) { setRule(m_res.holidayInMonth, v); }

double clsSummary::CutOvertime(double hours) const {
    return hf::CutOvertime(hours, m_rules.overtimeKey, m_rules.maximumOvertime);
}

double clsSummary::toDays(double hours) {
    if (m_rules.hoursInWeek <= 0 || m_rules.daysInWeek <= 0) {
        setHoursInWeek(kDefaultHoursInWeek);
        setDaysInWeek(kDefaultDaysInWeek);
    }
    return HoursToDays(hours, {m_rules.hoursInWeek, double(m_rules.daysInWeek)});
}

double clsSummary::toHours(double days) {
    if (m_rules.hoursInWeek <= 0 || m_rules.daysInWeek <= 0) {
        setHoursInWeek(kDefaultHoursInWeek);
        setDaysInWeek(kDefaultDaysInWeek);
    }
    return DaysToHours(days, {m_rules.hoursInWeek, double(m_rules.daysInWeek)});
}

bool clsSummary::LoadSummary() {
    FuncTrace trace("clsSummary.LoadSummary");
    if (!connected())
        return false;
    const int index = MonthIndex(m_month, m_year);
    SummaryPrefetch* pre = SummaryCache::PrefetchOf(*m_db);
    if (pre && !pre->covers(User(), index))
        pre = nullptr;
    const std::optional<StoredSummary> row = pre ? pre->stored(index) : ReadStoredSummary(*m_db, User(), m_month, m_year);
    if (row) {
        // The month's rules stay as they were when it was stored.
        setHoursInWeek(row->rules.hoursInWeek);
        setDaysInWeek(row->rules.daysInWeek);
        setHoliday(row->rules.holiday);
        setDriveTimeSetting(row->rules.driveTimeSetting);
        if (row->hasOverHours)
            setOverHours(row->overHours);
        setBundesland(row->rules.bundesland);
        setMaximumOvertime(row->rules.maximumOvertime);
        m_rules.overtimeKey = row->rules.overtimeKey;
        m_stored = true;
        m_storedRules = m_rules;
        m_storedOverHours = row->overHours;
        Calculate();
        m_changed = false;
        return true;
    }
    const CurrentRules current = pre ? pre->currentRules() : ReadCurrentRules(*m_db, User());
    setHoursInWeek(current.hoursInWeek);
    setDaysInWeek(current.daysInWeek);
    setHoliday(current.holiday);
    setDriveTimeSetting(current.driveTimeSetting);
    setBundesland(current.bundesland);
    setMaximumOvertime(m_profile.MaximumOvertime());
    setOvertimeKey(m_profile.OvertimeKey().unicode());
    m_changed = false;
    return false;
}

void clsSummary::SaveSummary() {
    FuncTrace trace("clsSummary.SaveSummary");
    if (!m_changed || !connected() || SummaryCache::InCarryOver(*m_db))   // stays marked: stored when calculated for itself
        return;
    if (m_entriesInMonth < 0)
        m_entriesInMonth = FetchSummaryInputs(*m_db, User(), m_month, m_year).month.entries;
    if (m_entriesInMonth <= 0)
        return;
    // Numbers come back from a server through text: equal well below a second is equal.
    const auto same = [](double a, double b) { return std::abs(a - b) < 1e-7; };
    // A row that already holds these values needs no write.
    if (!(m_stored && SameRules(m_storedRules, m_rules) && same(m_storedOverHours, m_res.overHours))) {
        const int index = MonthIndex(m_month, m_year);
        SummaryPrefetch* pre = SummaryCache::PrefetchOf(*m_db);
        if (pre && !pre->covers(User(), index))
            pre = nullptr;
        // In a walk over months, new rows are written together at its end.
        bool written = pre && pre->queueInsert(index, m_rules, m_res.overHours);
        if (!written) {
            written = WriteStoredSummary(*m_db, User(), m_month, m_year, m_rules, m_res.overHours);
            if (written && pre)
                pre->markStored(index, StoredSummary{m_rules, m_res.overHours, true});
        }
        if (written) {
            m_stored = true;
            m_storedRules = m_rules;
            m_storedOverHours = m_res.overHours;
        }
    }
    m_changed = false;
}

void clsSummary::announce() const {
    // A balance announces every month it walks; where nobody sees it, the texts are not
    // looked up at all.
    UserInterface* ui = GetUserInterface();
    if (!kTraceFull && (!ui || !ui->showsProgress()))
        return;
    if (!m_strings) {
        auto strings = std::make_unique<clsLocalize>();
        strings->Init(ProgramName(), QStringLiteral("clsSummary"));
        const_cast<clsSummary*>(this)->m_strings = std::move(strings);
    }
    const QString period = QString::number(m_month) + QLatin1Char('/') + QString::number(m_year);
    if (ui && !ui->isMainWindowVisible())
        ui->showSplash(m_strings->getRegisteredString(1) + QStringLiteral(" Horaflux ") + period);
    ShowStatus(m_strings->getRegisteredString(2) + QLatin1Char(' ') + period);
}

void clsSummary::Calculate() {
    FuncTrace trace("clsSummary.Calculate");
    if (!m_db)
        return;
    const HolidayFactorFn factors = HolidayFactors(*m_db, m_rules.bundesland, m_year);
    announce();

    const int index = MonthIndex(m_month, m_year);
    SummaryPrefetch* pre = SummaryCache::PrefetchOf(*m_db);
    if (pre && !pre->covers(User(), index))
        pre = nullptr;
    SummaryInputs in;
    if (connected())
        in = pre ? pre->inputs(index) : FetchSummaryInputs(*m_db, User(), m_month, m_year);
    m_entriesInMonth = in.month.entries;

    const QDate first(m_year, m_month, 1);
    const QDate today = Clock::today();
    m_calculatedOn = today;
    const bool current = today.year() == m_year && today.month() == m_month;
    const double workdays = CountWorkdays(first, LastDayOfMonth(m_month, m_year), factors);
    const double workdaysUntilToday = current ? CountWorkdays(first, today, factors) : 0.0;

    double previousDecemberRest = 0;
    if (in.hasEntries && in.firstEntry.year() < m_year) {
        // The rest of vacation comes through every December since the first entry: fetch
        // those years at once rather than a handful of queries per December.
        std::unique_ptr<SummaryPrefetch> years;
        if (!pre && connected() && !SummaryCache::PrefetchOf(*m_db) && !m_db->isSummaryCached(User(), 12, m_year - 1))
            years = SummaryPrefetch::Fetch(*m_db, User(), MonthIndex(1, in.firstEntry.year()), MonthIndex(12, m_year - 1));
        PrefetchScope scope(*m_db, std::move(years));
        struct CarryOver {
            SummaryCache& cache;
            explicit CarryOver(clsDatabase& d) : cache(SummaryCache::Of(d)) { cache.enterCarryOver(); }
            ~CarryOver() { cache.leaveCarryOver(); }
        } carryOver(*m_db);
        // Each December carries the one before it. Made from the oldest missing one
        // upwards, every December finds its predecessor in the cache: a loop rather than a
        // recursion one level per year, which far-apart entries would drive off the stack.
        int missing = m_year - 1;
        while (missing > in.firstEntry.year() && missing - 1 != 0 && !m_db->isSummaryCached(User(), 12, missing - 1))
            --missing;
        for (int y = missing; y < m_year - 1; ++y)
            if (y != 0)
                m_db->GetSummary(m_profile, 12, y);
        if (std::shared_ptr<clsSummary> december = m_db->GetSummary(m_profile, 12, m_year - 1))
            previousDecemberRest = december->HolidayRestUntilNow();
    }

    const double keepOverHours = m_res.overHours;
    const double keepHolidayInMonth = m_res.holidayInMonth;
    m_res = ComputeSummary(m_rules, in, m_month, m_year, workdays, workdaysUntilToday, current, previousDecemberRest);
    // Through the setters so the changed mark follows the values.
    const double overHours = m_res.overHours, holidayInMonth = m_res.holidayInMonth;
    m_res.overHours = keepOverHours;
    m_res.holidayInMonth = keepHolidayInMonth;
    setOverHours(overHours);
    setHolidayInMonth(holidayInMonth);
    // A closed month reads as it was closed, whatever the rules say now; its stored row
    // is not rewritten (the server refuses that anyway).
    if (connected() && FreezeClosedMonth(*m_db, User(), m_month, m_year, m_rules, m_res))
        m_changed = false;
    SaveSummary();
}

} // namespace hf
