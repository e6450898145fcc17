// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccountingFixture.h"
#include "accounting/clsSummary.h"
#include "accounting/StrayMonthRules.h"
#include "store/ClosedMonths.h"

#include <algorithm>

using namespace hf;

namespace {

class SummaryStoreTest : public hf::test::AccountingFixture {};

TEST_P(SummaryStoreTest, SummaryIsCachedUnderItsKey) {
    const QString user = QStringLiteral("O'Neill");
    rules(user, 40, 5);
    fullMonth(user, 3, 2004);
    const clsCurUser u = profile(user);
    const auto first = db().GetSummary(u, 3, 2004);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->User(), user);
    EXPECT_EQ(first->Month(), 3);
    EXPECT_EQ(first->Year(), 2004);
    // The cached object comes back without asking the database.
    db().CloseDatabase();
    EXPECT_EQ(db().GetSummary(u, 3, 2004), first);
}

TEST_P(SummaryStoreTest, CalculationIsAnnounced) {
    const QString user = QStringLiteral("olga");
    rules(user, 40, 5);
    ui.splashes.clear();
    ui.statuses.clear();
    db().GetSummary(profile(user), 3, 2004);
    // German texts: the test runs on a German system without a chosen language.
    ASSERT_FALSE(ui.statuses.isEmpty());
    EXPECT_EQ(ui.statuses.last(), QStringLiteral("Berechne Monat 3/2004"));
    ASSERT_FALSE(ui.splashes.isEmpty());   // no main window shown
    EXPECT_EQ(ui.splashes.last(), QStringLiteral("Monatsabrechnung wird berechnet: Horaflux 3/2004"));
}

TEST_P(SummaryStoreTest, TargetAfterPublicHolidays) {
    //        May 2004                 December 2004
    //  Mo Tu We Th Fr Sa Su        Mo Tu We Th Fr Sa Su
    //                  1  2               1  2  3  4  5
    //   3  4  5  6  7  8  9         6  7  8  9 10 11 12
    //  10 11 12 13 14 15 16        13 14 15 16 17 18 19
    //  17 18 19[20]21 22 23        20 21 22 23(24)25 26
    //  24 25 26 27 28 29 30        27 28 29 30 31
    // [31]                         [ ] full holiday, ( ) half holiday; 1 May is a Saturday.
    country(9001, {{5, 1, QStringLiteral("G")}, {5, 20, QStringLiteral("G")}, {5, 31, QStringLiteral("G")},
                   {12, 24, QStringLiteral("N")}});
    const QString user = QStringLiteral("lena"), plain = QStringLiteral("nils");
    rules(user, 40, 5, 30, 0, 9001);
    rules(plain, 40, 5, 30, 0, 0);
    // 160 hours in May: 8 on each of the 19 working days, 8 on Saturday 1 May.
    for (QDate d(2004, 5, 1); d.month() == 5; d = d.addDays(1))
        if ((d.dayOfWeek() <= 5 && d.day() != 20 && d.day() != 31) || d.day() == 1)
            day(user, d, 8);
    const auto may = db().GetSummary(profile(user), 5, 2004);
    EXPECT_HOURS(may->WorkTimeInMonth(), 160);
    EXPECT_HOURS(may->OverHours(), 160 - 152);
    // The half holiday on Friday 24 December lowers the target by 4 hours.
    fullMonth(user, 12, 2004);
    fullMonth(plain, 12, 2004);
    const double withHalf = db().GetSummary(profile(user), 12, 2004)->OverHours();
    const double without = db().GetSummary(profile(plain), 12, 2004)->OverHours();
    EXPECT_HOURS(withHalf - without, 4);
    EXPECT_HOURS(without, 0);
}

TEST_P(SummaryStoreTest, MonthFiguresFromEntries) {
    // February 2005: 20 weekdays, no holidays (no state), 40 hours on 4 days a week.
    const QString a = QStringLiteral("anna"), b = QStringLiteral("ben");
    rules(a, 40, 4, 30, 50);
    rules(b, 40, 4, 30, 50);
    for (QDate d(2005, 2, 1); d.month() == 2; d = d.addDays(1)) {
        if (d.dayOfWeek() > 5)
            continue;
        day(b, d, 8);
        // Anna takes the 14th off against overtime and the 15th as vacation of 10 hours.
        day(a, d, 8, d.day() == 14 ? QStringLiteral("Ü") : d.day() == 15 ? QStringLiteral("U") : QString());
    }
    day(a, QDate(2005, 2, 15), 2);   // 2 more hours on the 15th...
    exec(QStringLiteral("UPDATE Status SET Abgemeldet=") + db().formatDate(QDateTime(QDate(2005, 2, 15), QTime(18, 0))) +
         QStringLiteral(" WHERE Spezial='U'"));   // ...and the vacation entry made 10 hours long
    exec(QStringLiteral("DELETE FROM Status WHERE Anwender='anna' AND Spezial IS NULL AND Angemeldet=") +
         db().formatDate(QDateTime(QDate(2005, 2, 15), QTime(8, 0))));
    entry(b, QDateTime(QDate(2005, 2, 19), QTime(9, 0)), QDateTime(QDate(2005, 2, 19), QTime(11, 0)),
          QStringLiteral("F"), 0);   // 2 hours of drive time, credited at 50 %

    const auto sa = db().GetSummary(profile(a), 2, 2005);
    const auto sb = db().GetSummary(profile(b), 2, 2005);
    // Ben: 160 hours of work against 160, plus one credited hour of drive time.
    EXPECT_HOURS(sb->WorkTimeInMonthNetto(), 160);
    EXPECT_HOURS(sb->WorkTimeInMonth(), 161);
    EXPECT_HOURS(sb->DriveTimeInMonth(), 2);
    EXPECT_HOURS(sb->OverHours(), 1);
    // Anna: 18 days of work, 8 hours 'Ü' and a 10-hour vacation day (one day at 10 hours a day).
    EXPECT_HOURS(sa->TakeOverHoursInMonth(), 8);
    EXPECT_HOURS(sa->SpareTimeInMonth(), 18);
    EXPECT_HOURS(sa->HolidayInMonth(), 1);
    EXPECT_HOURS(sa->OverHours(), 144 + 18 - 160 - 8);
    // The day taken off costs 8 hours against the same day worked.
    EXPECT_HOURS(sa->OverHours() - 2, sb->OverHours() - 1 - 8);
}

TEST_P(SummaryStoreTest, RemainingVacationCarriesIntoTheNextYear) {
    // First entry in March 2003; opening rest 5 days, 30 days a year; 10 days taken in
    // 2003 and 2 in January 2004.
    const QString user = QStringLiteral("carla");
    rules(user, 40, 5, 30);
    presets(user, 5, 0, 0);
    day(user, QDate(2003, 3, 3), 8);
    for (int d = 7; d <= 18; ++d)
        if (QDate(2003, 7, d).dayOfWeek() <= 5)
            day(user, QDate(2003, 7, d), 8, QStringLiteral("U"));
    day(user, QDate(2004, 1, 5), 8, QStringLiteral("U"));
    day(user, QDate(2004, 1, 6), 8, QStringLiteral("U"));
    const clsCurUser u = profile(user);
    EXPECT_HOURS(db().GetSummary(u, 7, 2003)->HolidayInMonth(), 10);
    EXPECT_HOURS(db().GetSummary(u, 12, 2003)->HolidayRestUntilNow(), -5);
    db().ClearSummary();   // January on its own fetches December itself
    EXPECT_HOURS(db().GetSummary(u, 1, 2004)->HolidayRestUntilNow(), 23);
    EXPECT_HOURS(db().GetSummary(u, 1, 2004)->HolidayUntilNow(), 2);
}

TEST_P(SummaryStoreTest, CapAppliesAtTheEndOfEveryMonth) {
    const QString user = QStringLiteral("dora");
    rules(user, 40, 5, 30, 0, 0, 10, QStringLiteral("C"));
    for (int m = 1; m <= 3; ++m)
        fullMonth(user, m, 2005, 8);   // +8 every month
    const clsCurUser u = profile(user);
    EXPECT_HOURS(db().GetUeberstundenBis(u, 12, 2004, true), 0);   // before the first entry
    EXPECT_HOURS(db().GetUeberstundenBis(u, 1, 2005, true), 8);
    EXPECT_HOURS(db().GetUeberstundenBis(u, 2, 2005, true), 10);
    EXPECT_HOURS(db().GetUeberstundenBis(u, 3, 2005, true), 10);
    EXPECT_HOURS(db().GetUeberstundenBis(u, 3, 2005, false), 18);
    // From a cold cache, in one walk, the same figures.
    db().ClearSummary();
    EXPECT_HOURS(db().GetUeberstundenBis(u, 3, 2005, false), 18);
    EXPECT_HOURS(db().GetUeberstundenBis(u, 3, 2005, true), 10);
    EXPECT_EQ(storedMonths(user), 3);
}

TEST_P(SummaryStoreTest, OpeningOvertime) {
    const QString idle = QStringLiteral("emil"), busy = QStringLiteral("fritz");
    rules(idle, 40, 5);
    presets(idle, 0, 12.5, 0);
    EXPECT_HOURS(db().GetUeberstundenBis(profile(idle), 3, 2005, true), 12.5);
    EXPECT_HOURS(db().GetUeberstundenBisHeute(profile(idle), true), 12.5);

    rules(busy, 40, 5);
    presets(busy, 0, 3, 0);
    fullMonth(busy, 1, 2005, 2);
    fullMonth(busy, 2, 2005);
    EXPECT_HOURS(db().GetUeberstundenBis(profile(busy), 2, 2005, true), 5);
    // Before the first entry the balance is the opening one, with or without the cut.
    EXPECT_HOURS(db().GetUeberstundenBis(profile(busy), 12, 2004, true), 3);
    EXPECT_HOURS(db().GetUeberstundenBis(profile(busy), 12, 2004, false), 3);
    EXPECT_HOURS(db().GetUeberstundenBis(profile(busy), 6, 2003, true), 3);
}

TEST_P(SummaryStoreTest, BalanceUpToToday) {
    // Today is Tuesday 15 March 2005: 11 working days so far, 88 hours demanded.
    Clock::setNow(QDateTime(QDate(2005, 3, 15), QTime(18, 0)));
    const QString user = QStringLiteral("gina");
    rules(user, 40, 5);
    fullMonth(user, 2, 2005, 4);
    for (QDate d(2005, 3, 1); d <= QDate(2005, 3, 15); d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            day(user, d, 9);
    const clsCurUser u = profile(user);
    const auto march = db().GetSummary(u, 3, 2005);
    EXPECT_HOURS(march->WorkTimeInMonthCurrent(), 99);
    EXPECT_HOURS(march->OverHoursCurrent(), 11);
    EXPECT_HOURS(march->OverHours(), 99 - 23 * 8);
    EXPECT_HOURS(db().GetUeberstundenBisHeute(u, true), 4 + 11);
    EXPECT_HOURS(db().GetUeberstundenBis(u, 3, 2005, true), 4 + 99 - 184);
}

TEST_P(SummaryStoreTest, OnlyMonthsWithEntriesAndResultsAreStored) {
    const QString user = QStringLiteral("hans");
    rules(user, 40, 5);
    fullMonth(user, 1, 2005);       // exactly the target: nothing to store
    fullMonth(user, 2, 2005, 3);    // +3
    const clsCurUser u = profile(user);
    db().GetUeberstundenBis(u, 4, 2005, true);   // April and March have no entries
    EXPECT_EQ(storedMonths(user), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Zusammenfassung WHERE Anwender='hans' AND Monat=2 AND Jahr=2005 "
                                   "AND Ueberstunden=3 AND Wochenstunden=40 AND KeyUeberstunden='-'")),
              1);
    // A changed entry rewrites the stored month on its next calculation.
    day(user, QDate(2005, 2, 26), 2);
    const auto feb = db().GetSummary(u, 2, 2005);
    feb->Calculate();
    EXPECT_HOURS(feb->OverHours(), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Zusammenfassung WHERE Anwender='hans' AND Ueberstunden=5")), 1);
    EXPECT_EQ(storedMonths(user), 1);
}

TEST_P(SummaryStoreTest, RulesAreFrozenPerStoredMonth) {
    // Today is in March 2005. January is stored with 40 hours, February has no entries.
    Clock::setNow(QDateTime(QDate(2005, 3, 31), QTime(20, 0)));
    const QString user = QStringLiteral("ida");
    rules(user, 40, 5);
    fullMonth(user, 1, 2005, 8);
    fullMonth(user, 3, 2005, 4);
    clsCurUser u = profile(user);
    EXPECT_HOURS(db().GetUeberstundenBis(u, 3, 2005, true), 8 - 160 + 4);

    // The rules change to 20 hours; the current month takes them and is recalculated.
    rules(user, 20, 5);
    const auto current = db().GetSummary(u, 3, 2005);
    current->setHoursInWeek(20);
    current->Calculate();
    db().ClearSummary();
    u = profile(user);

    const auto jan = db().GetSummary(u, 1, 2005);
    const auto feb = db().GetSummary(u, 2, 2005);
    const auto mar = db().GetSummary(u, 3, 2005);
    EXPECT_HOURS(jan->HoursInWeek(), 40);
    EXPECT_HOURS(jan->OverHours(), 8);
    EXPECT_HOURS(feb->HoursInWeek(), 20);
    EXPECT_HOURS(feb->OverHours(), -80);
    EXPECT_HOURS(mar->HoursInWeek(), 20);
    EXPECT_HOURS(mar->OverHours(), 23 * 8 + 4 - 23 * 4);
}

TEST_P(SummaryStoreTest, ClearSummaryFromKeepsEarlierMonths) {
    const QString user = QStringLiteral("jan"), other = QStringLiteral("jana");
    rules(user, 40, 5);
    rules(other, 40, 5);
    fullMonth(user, 1, 2005);
    fullMonth(other, 1, 2005);
    const clsCurUser u = profile(user), o = profile(other);
    std::shared_ptr<clsSummary> before[5];
    for (int m = 1; m <= 4; ++m)
        before[m] = db().GetSummary(u, m, 2005);
    const auto otherApril = db().GetSummary(o, 4, 2005);
    const auto nextYear = db().GetSummary(u, 1, 2006);

    db().ClearSummaryFrom(user, 2, 2005);
    EXPECT_EQ(db().GetSummary(u, 1, 2005), before[1]);
    EXPECT_EQ(db().GetSummary(u, 2, 2005), before[2]);
    EXPECT_NE(db().GetSummary(u, 3, 2005), before[3]);
    EXPECT_NE(db().GetSummary(u, 4, 2005), before[4]);
    EXPECT_NE(db().GetSummary(u, 1, 2006), nextYear);
    EXPECT_EQ(db().GetSummary(o, 4, 2005), otherApril);   // another user's months stay
}

TEST_P(SummaryStoreTest, ConversionsRepairAnEmptyWeek) {
    const QString user = QStringLiteral("kai");
    rules(user, 0, 0);
    const auto s = db().GetSummary(profile(user), 1, 2005);
    EXPECT_HOURS(s->toDays(16), 2);
    EXPECT_HOURS(s->HoursInWeek(), 40);
    EXPECT_EQ(s->DaysInWeek(), 5);
    EXPECT_HOURS(s->toHours(1.5), 12);
    EXPECT_HOURS(s->CutOvertime(100), 100);
}

HF_ACCOUNTING_BACKENDS(SummaryStoreTest);

} // namespace

namespace {

class SummaryRecalcTest : public hf::test::AccountingFixture {};

TEST_P(SummaryRecalcTest, ChangedMonthIsRecalculatedAndLaterMonthsDropped) {
    const QString user = QStringLiteral("lore");
    rules(user, 40, 5);
    fullMonth(user, 1, 2005);
    fullMonth(user, 2, 2005);
    const clsCurUser u = profile(user);
    const auto jan = db().GetSummary(u, 1, 2005);
    const auto feb = db().GetSummary(u, 2, 2005);
    const auto mar = db().GetSummary(u, 3, 2005);
    EXPECT_HOURS(feb->OverHours(), 0);

    day(user, QDate(2005, 2, 5), 3);   // three hours on a Saturday
    db().RecalculateSummaryOf(user, 2, 2005);
    EXPECT_EQ(db().GetSummary(u, 2, 2005), feb);   // recalculated in place
    EXPECT_HOURS(feb->OverHours(), 3);
    EXPECT_EQ(db().GetSummary(u, 1, 2005), jan);
    EXPECT_NE(db().GetSummary(u, 3, 2005), mar);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Zusammenfassung WHERE Anwender='lore' AND Monat=2 AND Jahr=2005")), 1);
    EXPECT_HOURS(db().GetUeberstundenBis(u, 3, 2005, true), 3 - 23 * 8);

    db().RemoveSummary(user, 2, 2005);
    EXPECT_NE(db().GetSummary(u, 2, 2005), feb);
}

TEST_P(SummaryRecalcTest, RulesChangeReachesTheCurrentMonthOnly) {
    Clock::setNow(QDateTime(QDate(2005, 2, 28), QTime(18, 0)));
    const QString user = QStringLiteral("max");
    rules(user, 40, 5);
    fullMonth(user, 1, 2005, 2);
    fullMonth(user, 2, 2005, 2);
    const clsCurUser u = profile(user);
    EXPECT_HOURS(db().GetUeberstundenBis(u, 2, 2005, true), 4);
    rules(user, 30, 5);
    db().SetRulesOfCurrentSummary(user, 30, 5, 0, 0);
    db().ClearSummary();
    EXPECT_HOURS(db().GetSummary(u, 1, 2005)->HoursInWeek(), 40);
    EXPECT_HOURS(db().GetSummary(u, 2, 2005)->HoursInWeek(), 30);
    EXPECT_HOURS(db().GetUeberstundenBis(u, 2, 2005, true), 2 + 20 * 8 + 2 - 20 * 6);
}

// A cap set today counts for this month's balance, like the other rules; the stored
// months before it keep theirs. January +10, February +10 (both 8 h a day plus a Saturday).
TEST_P(SummaryRecalcTest, CapSetTodayReachesTheCurrentMonth) {
    Clock::setNow(QDateTime(QDate(2005, 2, 28), QTime(18, 0)));
    const QString user = QStringLiteral("cap");
    rules(user, 40, 5);
    fullMonth(user, 1, 2005, 10);
    fullMonth(user, 2, 2005, 10);
    {
        const clsCurUser u = profile(user);
        EXPECT_HOURS(db().GetUeberstundenBis(u, 2, 2005, true), 20);   // both months stored uncapped
    }
    clsCurUser writer = profile(user);
    ASSERT_TRUE(writer.setMaximumOvertime(12));
    ASSERT_TRUE(writer.setOvertimeKey('C'));
    db().ClearSummary();   // as a new process sees it
    const clsCurUser u = profile(user);
    EXPECT_EQ(db().GetSummary(u, 2, 2005)->OvertimeKey(), QChar('C'));
    EXPECT_HOURS(db().GetSummary(u, 2, 2005)->MaximumOvertime(), 12);
    EXPECT_EQ(db().GetSummary(u, 1, 2005)->OvertimeKey(), QChar('-'));
    EXPECT_HOURS(db().GetUeberstundenBis(u, 2, 2005, true), 12);
    EXPECT_HOURS(db().GetUeberstundenBis(u, 2, 2005, false), 20);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Zusammenfassung WHERE Anwender='cap' AND Monat=2 AND "
                                   "KeyUeberstunden='C' AND MaxUeberstunden > 11.9")), 1);
}

TEST_P(SummaryRecalcTest, MonthStoredMeanwhileByAnotherProgramIsUpdated) {
    const QString user = QStringLiteral("nora");
    rules(user, 40, 5);
    fullMonth(user, 2, 2005);
    const clsCurUser u = profile(user);
    const auto mine = db().GetSummary(u, 2, 2005);   // exactly the target: not stored
    EXPECT_EQ(storedMonths(user), 0);

    day(user, QDate(2005, 2, 5), 2);
    clsDatabase other;   // a second program on the same database stores the month
    other.SetDatabasePath(location());
    ASSERT_TRUE(other.isConnected());
    other.RecalculateSummaryOf(user, 2, 2005);
    EXPECT_EQ(storedMonths(user), 1);

    day(user, QDate(2005, 2, 12), 1);
    Transaction tx(db());   // as when an entry is being stored
    mine->Calculate();
    EXPECT_TRUE(tx.commit());
    EXPECT_HOURS(mine->OverHours(), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Zusammenfassung WHERE Anwender='nora' AND Ueberstunden > 2.9")), 1);
}

// A store that opens another database forgets the months of the first: it neither shows
// them nor writes them back. February 2005: 20 working days of 8 h, plus 2 h on a Saturday
// in the first database and 5 h in the second.
TEST_P(SummaryRecalcTest, OpeningAnotherDatabaseDropsTheCachedMonths) {
    const QString user = QStringLiteral("zwei");
    rules(user, 40, 5);
    fullMonth(user, 2, 2005, 2);
    EXPECT_HOURS(db().GetSummary(profile(user), 2, 2005)->OverHours(), 2);

    hf::test::ScratchLocation second(GetParam());
    ASSERT_TRUE(second.error().isEmpty()) << second.error().toStdString();
    db().SetDatabasePath(second.location());
    ASSERT_TRUE(db().isConnected());
    rules(user, 40, 5);
    fullMonth(user, 2, 2005, 5);
    const auto s = db().GetSummary(profile(user), 2, 2005);
    EXPECT_HOURS(s->OverHours(), 5);
    s->Calculate();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Zusammenfassung WHERE Anwender='zwei' AND Ueberstunden > 4.9")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Zusammenfassung WHERE Anwender='zwei' AND Ueberstunden < 4.9")), 0);

    db().SetDatabasePath(location());   // back to the first, which kept its month
    EXPECT_HOURS(db().GetSummary(profile(user), 2, 2005)->OverHours(), 2);
}

// A cap set after two years of entries, none of them stored yet: every month the rule
// write recalculates (the current one and, through the vacation carry-over, each earlier
// December) freezes the whole new profile. +8 hours every month from January 2003 to
// February 2005 (a Saturday on top of full weeks); with cap 10 the balance is 8, then 10.
TEST_P(SummaryRecalcTest, CapSetAfterTwoYearsReachesEveryMonth) {
    Clock::setNow(QDateTime(QDate(2005, 3, 10), QTime(12, 0)));
    const QString user = QStringLiteral("emma");
    rules(user, 40, 5);
    {
        Transaction tx(db());   // one write of 550 entries
        for (int i = MonthIndex(1, 2003); i <= MonthIndex(2, 2005); ++i)
            fullMonth(user, MonthOfIndex(i), YearOfIndex(i), 8);
        ASSERT_TRUE(tx.commit());
    }
    clsDatabase::WorkingRules r = db().GetRules(user);
    EXPECT_EQ(r.overtimeKey, QChar('-'));
    r.maxOvertime = 10;
    r.overtimeKey = QLatin1Char('C');
    ASSERT_TRUE(db().SetRules(user, r));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Zusammenfassung WHERE Anwender='emma' AND "
                                   "(KeyUeberstunden <> 'C' OR MaxUeberstunden < 9.9)")), 0);
    db().ClearSummary();   // as the next program sees it
    const clsCurUser u = profile(user);
    double expected = 0;   // recomputed here from the months' own overtime
    for (int i = MonthIndex(1, 2003); i <= MonthIndex(2, 2005); ++i) {
        const int m = MonthOfIndex(i), y = YearOfIndex(i);
        const auto s = db().GetSummary(u, m, y);
        EXPECT_EQ(s->OvertimeKey(), QChar('C')) << m << '/' << y;
        EXPECT_HOURS(s->MaximumOvertime(), 10);
        EXPECT_HOURS(s->OverHours(), 8);
        expected = std::min(10.0, expected + s->OverHours());
        EXPECT_HOURS(db().GetUeberstundenBis(u, m, y, true), expected);
    }
}

// A database written before rules were one write: each December stored without the cap
// between months that have it (the first step's recalculation stored them with the profile
// before the cap). The check finds exactly those months and mends them.
TEST_P(SummaryRecalcTest, StrayDecembersAreFoundAndMended) {
    Clock::setNow(QDateTime(QDate(2005, 3, 10), QTime(12, 0)));
    const QString user = QStringLiteral("O'Hara");
    rules(user, 40, 5, 30, 0, 0, 10, QStringLiteral("C"));
    {
        Transaction tx(db());
        for (int i = MonthIndex(10, 2003); i <= MonthIndex(2, 2005); ++i)
            fullMonth(user, MonthOfIndex(i), YearOfIndex(i), 8);
        for (int year : {2003, 2004})
            exec(QStringLiteral("INSERT INTO Zusammenfassung (Anwender, Monat, Jahr, Wochenstunden, Wochentage, Jahresurlaub, "
                                "Fahrtzeitanrechung, Ueberstunden, MaxUeberstunden, KeyUeberstunden, Bundesland) VALUES "
                                "('O''Hara', 12, %1, 40, 5, 30, 0, 8, 0, '-', 0)").arg(year));
        ASSERT_TRUE(tx.commit());
    }
    const QList<StrayMonth> stray = FindStrayMonths(db());
    ASSERT_EQ(stray.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(stray[i].user, user);
        EXPECT_EQ(stray[i].month, 12);
        EXPECT_EQ(stray[i].year, 2003 + i);
        EXPECT_EQ(stray[i].stored.overtimeKey, QChar('-'));
        EXPECT_EQ(stray[i].neighbours.overtimeKey, QChar('C'));
        EXPECT_HOURS(stray[i].neighbours.maximumOvertime, 10);
    }
    // October 8, November 10 (capped), December 18: the cap lost there; January 26 before its cut.
    EXPECT_HOURS(db().GetUeberstundenBis(profile(user), 12, 2003, true), 18);
    EXPECT_HOURS(db().GetUeberstundenBis(profile(user), 1, 2004, false), 26);
    for (const StrayMonth& m : stray)
        ASSERT_TRUE(MendStrayMonth(db(), m));
    EXPECT_TRUE(FindStrayMonths(db()).isEmpty());
    db().ClearSummary();
    EXPECT_EQ(db().GetSummary(profile(user), 12, 2004)->OvertimeKey(), QChar('C'));
    EXPECT_HOURS(db().GetUeberstundenBis(profile(user), 12, 2003, true), 10);
    EXPECT_HOURS(db().GetUeberstundenBis(profile(user), 1, 2004, false), 18);
}

// Figures "up to today" follow the clock, also for a month already in the cache. March 2005:
// 9 hours on every working day from the 1st to the 24th.
TEST_P(SummaryRecalcTest, CachedMonthFollowsTheDay) {
    const QString user = QStringLiteral("tag");
    rules(user, 40, 5);
    for (QDate d(2005, 3, 1); d <= QDate(2005, 3, 24); d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            day(user, d, 9);
    const clsCurUser u = profile(user);
    Clock::setNow(QDateTime(QDate(2005, 3, 15), QTime(18, 0)));   // 11 working days so far
    EXPECT_HOURS(db().GetSummary(u, 3, 2005)->WorkTimeInMonthCurrent(), 11 * 9);
    Clock::setNow(QDateTime(QDate(2005, 3, 18), QTime(18, 0)));   // 14
    EXPECT_HOURS(db().GetSummary(u, 3, 2005)->WorkTimeInMonthCurrent(), 14 * 9);
    EXPECT_HOURS(db().GetSummary(u, 3, 2005)->OverHoursCurrent(), 14 * 9 - 14 * 8);
    // In April, March reads as a whole month and April has nothing of March's.
    Clock::setNow(QDateTime(QDate(2005, 4, 5), QTime(18, 0)));
    const auto march = db().GetSummary(u, 3, 2005);
    EXPECT_HOURS(march->WorkTimeInMonthCurrent(), 18 * 9);
    EXPECT_HOURS(march->OverHoursCurrent(), march->OverHours());
    EXPECT_HOURS(db().GetSummary(u, 4, 2005)->WorkTimeInMonthCurrent(), 0);
}

// Opening balances written after a month was shown reach it: the vacation tab read 30 days
// (the annual vacation, as without balances) while the wizard had stored 25.
TEST_P(SummaryRecalcTest, OpeningBalancesReachCachedMonths) {
    Clock::setNow(QDateTime(QDate(2005, 3, 10), QTime(12, 0)));
    const QString user = QStringLiteral("neu");
    rules(user, 40, 5, 30);
    const clsCurUser u = profile(user);
    EXPECT_HOURS(db().GetSummary(u, 3, 2005)->HolidayRestUntilNow(), 30);
    EXPECT_HOURS(db().GetUeberstundenBisHeute(u, true), 0);
    ASSERT_TRUE(db().SetVorgaben(user, 25, 5.5, 0));
    EXPECT_HOURS(db().GetSummary(u, 3, 2005)->HolidayRestUntilNow(), 25);
    EXPECT_HOURS(db().GetUeberstundenBisHeute(u, true), 5.5);
}

// A closed month reads as it was closed: a later change of its rules moves neither its
// figures nor the balance after it. Reopened, it follows the rules again.
TEST_P(SummaryRecalcTest, ClosedMonthKeepsTheFiguresItWasClosedWith) {
    Clock::setNow(QDateTime(QDate(2005, 3, 31), QTime(20, 0)));
    if (GetParam() == hf::test::Backend::PostgreSQL) {   // set up per person, a server has the table
        exec(QStringLiteral("CREATE TABLE monatsabschluss (anwender varchar(50) NOT NULL, jahr integer NOT NULL, "
                            "monat integer NOT NULL, zeit timestamp NOT NULL DEFAULT now(), rolle varchar(64), "
                            "werte text, PRIMARY KEY (anwender, jahr, monat))"));
        db().SetClosedMonthsSeen();   // as the set-up tells the connection that made it
    }
    const QString user = QStringLiteral("ute");
    rules(user, 40, 5);
    fullMonth(user, 1, 2005, 8);   // 21 days of 8 hours and a Saturday: +8
    fullMonth(user, 2, 2005);      // even
    clsCurUser u = profile(user);
    EXPECT_HOURS(db().GetUeberstundenBis(u, 2, 2005, true), 8);
    ASSERT_TRUE(months::Close(db(), user, 1, 2005,
                              QStringLiteral("{\"HoursInWeek\":40,\"DaysInWeek\":5,\"WorkTimeInMonth\":176,\"OverHours\":8}")).ok);

    // January's rules become 20 hours a week afterwards (+92 by them).
    exec(QStringLiteral("UPDATE Zusammenfassung SET Wochenstunden=20 WHERE Anwender='ute' AND Monat=1 AND Jahr=2005"));
    const auto figures = [&] {
        db().ClearSummary();
        u = profile(user);
        const auto jan = db().GetSummary(u, 1, 2005);
        return std::tuple{jan->HoursInWeek(), jan->OverHours(), db().GetUeberstundenBis(u, 2, 2005, true)};
    };
    const auto [hours, over, balance] = figures();
    EXPECT_HOURS(hours, 40);
    EXPECT_HOURS(over, 8);
    EXPECT_HOURS(balance, 8);

    ASSERT_TRUE(months::Reopen(db(), user, 1, 2005).ok);
    const auto [hoursOpen, overOpen, balanceOpen] = figures();
    EXPECT_HOURS(hoursOpen, 20);
    EXPECT_HOURS(overOpen, 92);
    EXPECT_HOURS(balanceOpen, 92);
}

HF_ACCOUNTING_BACKENDS(SummaryRecalcTest);

} // namespace

namespace {

class FarApartEntries : public hf::test::AccountingFixture {};

// One entry in year 1 and one in 9999: the vacation carried through every December between
// them used to be computed one stack level per year and crashed. The month comes out, and
// the vacation left has passed through each of the 9998 Decembers.
TEST_P(FarApartEntries, CarryOverWalksTheYearsWithoutRecursion) {
    const QString user = QStringLiteral("far");
    rules(user, 40, 5, 30);
    presets(user, 0, 0, 0);
    day(user, QDate(1, 3, 5), 8);
    day(user, QDate(9999, 3, 6), 8);
    const std::shared_ptr<clsSummary> s = db().GetSummary(profile(user), 3, 9999);
    ASSERT_TRUE(s);
    EXPECT_TRUE(db().isSummaryCached(user, 12, 9998));
    EXPECT_TRUE(db().isSummaryCached(user, 12, 1));
}

HF_ACCOUNTING_BACKENDS(FarApartEntries);

} // namespace
