// SPDX-License-Identifier: GPL-3.0-or-later
// The panels' checks and the write of one month's frozen rules, on each back end.
#include "StoreFixture.h"
#include "accounting/clsCurUser.h"
#include "accounting/clsSummary.h"
#include "services/Clock.h"
#include "store/clsDatabase.h"
#include "timesheet/analysis/MonthRules.h"

#include <gtest/gtest.h>

using namespace hf;
using namespace hf::timesheet;

namespace {

// The table pairs hours, days, drive percentage and the employee flag with the message number
// RulesCheckMessage must return. Each case moves one input across an edge. 24 h in one day gives 0
// while 40 h gives 2. Drive is accepted from 0 to 100 and refused at 100.5 or -1. For a
// non-employee only the drive value changes the result.
TEST(MonthRulesChecks, FirstFailingCheckNamesItsMessage) {
    struct Case {
        double hours;
        int days;
        double drive;
        bool employee;
        int message;
    };
    const Case cases[] = {
        {40, 1, 50, true, 2},    // 40 h in one day
        {24, 1, 50, true, 0},    // exactly a full day
        {40, 8, 50, true, 3},    // eight working days
        {150, 8, 50, true, 3},   // hours within 8 × 24, days still refused
        {40, 5, 100.5, true, 5}, {40, 5, -1, true, 5}, {40, 5, 0, true, 0}, {40, 5, 100, true, 0},
        {40, 1, 50, false, 0},   // a freelancer has no hours or days to check
        {40, 1, 101, false, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RulesCheckMessage(c.hours, c.days, c.drive, c.employee), c.message)
            << c.hours << " h " << c.days << " d " << c.drive << " %";
    // 360 is the last entitlement accepted, so the bound is inclusive.
    EXPECT_TRUE(VacationEntitlementAccepted(360));
    EXPECT_FALSE(VacationEntitlementAccepted(361));
    // 'P' needs both flags set, 'C' needs only the first, and whenever the first flag is false the
    // key is '-'.
    EXPECT_EQ(OvertimeKeyOf(true, true), QLatin1Char('P'));
    EXPECT_EQ(OvertimeKeyOf(true, false), QLatin1Char('C'));
    EXPECT_EQ(OvertimeKeyOf(false, true), QLatin1Char('-'));
    EXPECT_EQ(OvertimeKeyOf(false, false), QLatin1Char('-'));
}

class MonthRulesStoreTest : public test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Fixing the clock in June 2026 makes February and March past months, so the results do
        // not depend on the real date.
        Clock::setNow(QDateTime(QDate(2026, 6, 15), QTime(12, 0)));
        // One hour a day, no holidays: February 2026 has 20 working days.
        ASSERT_TRUE(db().SetRegeln(user, 5, 5, 30, 0, 0));
        // Ten days of 3 h give 30 h in February.
        for (int day : {2, 3, 4, 5, 6, 9, 10, 11, 12, 13})
            add(QDate(2026, 2, day), 3);          // 30 h
        // The 4 h on the 16th bring February to 34 h. Against 20 working days at one hour each,
        // that is 14 h over.
        add(QDate(2026, 2, 16), 4);                // 34 h: 14 over the month's 20
        // A March entry gives a month after February whose balance must move when February is
        // capped.
        add(QDate(2026, 3, 2), 8);
        ASSERT_TRUE(profile.Init(db(), user));
    }
    void TearDown() override {
        Clock::setNow({});
        StoreFixture::TearDown();
    }
    // Each entry starts at 08:00 with no pause, so its worked time is exactly `hours`.
    void add(const QDate& day, int hours) {
        QString pause = QStringLiteral("00:00:00");
        ASSERT_EQ(db().AddNewEntry(user, QDateTime(day, QTime(8, 0)), QDateTime(day, QTime(8 + hours, 0)), QStringLiteral("p"),
                                   QString(), pause, QString()),
                  clsDatabase::EntryResult::Stored);
    }
    // The apostrophe in the name makes every statement built from it depend on quoting.
    const QString user = QStringLiteral("o'neil");
    clsCurUser profile;
};

TEST_P(MonthRulesStoreTest, ACapForOnePastMonthChangesThatMonthAndTheBalanceAfterIt) {
    // These balances are read before any month rule exists and serve as the baseline.
    const double janBefore = db().GetUeberstundenBis(profile, 1, 2026, true);
    const double febBefore = db().GetUeberstundenBis(profile, 2, 2026, true);
    const double marBefore = db().GetUeberstundenBis(profile, 3, 2026, true);
    ASSERT_NEAR(db().GetSummary(profile, 2, 2026)->OverHours(), 14.0, 1e-6);

    // Only February's summary is edited. The callback sets a cap of 10 h and key 'P'.
    ASSERT_TRUE(ChangeMonthSummary(db(), profile, 2, 2026, [](clsSummary& s) {
        s.setMaximumOvertime(10);
        s.setOvertimeKey('P');
    }));
    EXPECT_NEAR(db().GetUeberstundenBis(profile, 1, 2026, true), janBefore, 1e-6);
    // With the last argument false, February still reports the uncapped balance of 14.
    EXPECT_NEAR(db().GetUeberstundenBis(profile, 2, 2026, false), febBefore, 1e-6);
    // The balance of 14 at February's end is cut to the cap; 4 hours are paid out.
    EXPECT_NEAR(febBefore, 14.0, 1e-6);
    // 14 - 10 = 4 h are cut at February's end.
    const double cut = febBefore - db().GetUeberstundenBis(profile, 2, 2026, true);
    EXPECT_NEAR(cut, 4.0, 1e-6);
    // March inherits February's capped balance, so it drops by the same 4 h.
    EXPECT_NEAR(db().GetUeberstundenBis(profile, 3, 2026, true), marBefore - cut, 1e-6);

    // Stored: another program reads the month's cap and key, the profile's rules unchanged.
    auto other = openStore();
    // A fresh profile on a second store connection proves the cap and key were written, not only
    // held in memory.
    clsCurUser again;
    ASSERT_TRUE(again.Init(*other, user));
    const std::shared_ptr<clsSummary> feb = other->GetSummary(again, 2, 2026);
    ASSERT_TRUE(feb);
    EXPECT_EQ(feb->OvertimeKey(), QLatin1Char('P'));
    EXPECT_NEAR(feb->MaximumOvertime(), 10.0, 1e-6);
    // January and the profile's own key keep their old values, so the change stayed in February.
    EXPECT_NE(other->GetSummary(again, 1, 2026)->OvertimeKey(), QLatin1Char('P'));
    EXPECT_NE(again.OvertimeKey(), QLatin1Char('P'));
}

TEST_P(MonthRulesStoreTest, AStateForOneMonthStaysInThatMonth) {
    // Setting 102 and then 0 checks that a reset to 0 is stored rather than skipped.
    ASSERT_TRUE(ChangeMonthSummary(db(), profile, 2, 2026, [](clsSummary& s) { s.setBundesland(102); }));
    ASSERT_TRUE(ChangeMonthSummary(db(), profile, 2, 2026, [](clsSummary& s) { s.setBundesland(0); }));
    auto other = openStore();
    clsCurUser again;
    ASSERT_TRUE(again.Init(*other, user));
    EXPECT_EQ(other->GetSummary(again, 2, 2026)->Bundesland(), 0);
    ASSERT_TRUE(ChangeMonthSummary(db(), profile, 3, 2026, [](clsSummary& s) { s.setHoliday(12); }));
    auto third = openStore();
    clsCurUser third_;
    ASSERT_TRUE(third_.Init(*third, user));
    // March's new holiday value is stored, while February keeps the 30 it had before.
    EXPECT_EQ(third->GetSummary(third_, 3, 2026)->holiday(), 12);
    EXPECT_EQ(third->GetSummary(third_, 2, 2026)->holiday(), 30);
}

// Every TEST_P above runs once for each back end the macro instantiates.
HF_INSTANTIATE_STORE_TESTS(MonthRulesStoreTest);

} // namespace
