// SPDX-License-Identifier: GPL-3.0-or-later
#include "EntryHelpers.h"
#include "services/Clock.h"

namespace hf::test {
namespace {

// The apostrophe in the user name checks quoting in every query built from it.
const QString kUser = QStringLiteral("O'Neil");
// Minutes default to 0.
QDateTime at(int y, int mo, int d, int h, int mi = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); }

// HF_INSTANTIATE_STORE_TESTS at the end runs every test here once per store backend.
class AccountingQueries : public StoreFixture {};

TEST_P(AccountingQueries, WorkMinusPauseInEverySum) {
    // 08:00-12:30 with a pause of 0:30 counts 4 hours.
    insertRaw(db(), kUser, at(2004, 4, 5, 8), at(2004, 4, 5, 12, 30), {}, QStringLiteral("P"), 30);
    // Another user's 10-hour day must not leak into kUser's sums.
    insertRaw(db(), QStringLiteral("other"), at(2004, 4, 5, 8), at(2004, 4, 5, 18));
    double netto = -1;
    EXPECT_DOUBLE_EQ(db().GetTimeInDay(kUser, QDate(2004, 4, 5)), 4.0);
    EXPECT_DOUBLE_EQ(db().GetWorkInDay(kUser, QDate(2004, 4, 5)), 4.0);
    EXPECT_NEAR(db().GetWorkInMonth(kUser, 4, 2004, 0, &netto), 4.0, 1e-9);
    // The netto out-parameter also gives 4, with a drive percentage of 0.
    EXPECT_NEAR(netto, 4.0, 1e-9);
    // Until includes the given day; the day before yields 0.
    EXPECT_NEAR(db().GetWorkInMonthUntil(kUser, QDate(2004, 4, 5), 0), 4.0, 1e-9);
    EXPECT_DOUBLE_EQ(db().GetWorkInMonthUntil(kUser, QDate(2004, 4, 4), 0), 0.0);
    // 30 minutes of pause is 0.5 hours.
    EXPECT_NEAR(db().GetPauseInMonth(kUser, 4, 2004), 0.5, 1e-9);
    // True for April, which holds an entry, and false for May, which holds none.
    EXPECT_TRUE(db().CanBeSaved(kUser, 4, 2004));
    EXPECT_FALSE(db().CanBeSaved(kUser, 5, 2004));
    EXPECT_DOUBLE_EQ(db().GetTimeInDay(kUser, QDate(2004, 4, 6)), 0.0);
}

TEST_P(AccountingQueries, DriveTimeCountsByThePercentageInForce) {
    ASSERT_TRUE(db().SetRegeln(kUser, 40, 5, 30, 50, 0));
    insertRaw(db(), kUser, at(2004, 4, 5, 8), at(2004, 4, 5, 12));
    insertRaw(db(), kUser, at(2004, 4, 5, 13), at(2004, 4, 5, 15), QStringLiteral("F"));
    EXPECT_NEAR(db().GetWorkInDay(kUser, QDate(2004, 4, 5)), 5.0, 1e-9);   // 4 + 2 * 50 %
    double netto = 0;
    // At 50 %, drive time counts half: 4 + 1 = 5. netto leaves the drive time out: 4.
    EXPECT_NEAR(db().GetWorkInMonth(kUser, 4, 2004, 50, &netto), 5.0, 1e-9);
    EXPECT_NEAR(netto, 4.0, 1e-9);
    EXPECT_NEAR(db().GetDriveTimeInMonth(kUser, 4, 2004), 2.0, 1e-9);
    // The day's raw time counts drive time in full: 4 + 2 = 6.
    EXPECT_NEAR(db().GetTimeInDay(kUser, QDate(2004, 4, 5)), 6.0, 1e-9);
    // A stored month keeps the percentage it was accounted with.
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO Zusammenfassung (Anwender, Monat, Jahr, Fahrtzeitanrechung) VALUES ('O''Neil', 4, 2004, 100)")));
    EXPECT_NEAR(db().GetWorkInDay(kUser, QDate(2004, 4, 5)), 6.0, 1e-9);
}

TEST_P(AccountingQueries, VacationAndSickInDays) {
    insertRaw(db(), kUser, at(2004, 4, 5, 8), at(2004, 4, 5, 16), QStringLiteral("U"));
    // Days are hours divided by (weekly hours / days per week): 8 / (40 / 5) = 1, 8 / (38.5 / 5) =
    // 8 / 7.7 ≈ 1.039, and 8 / (40 / 4) = 0.8.
    EXPECT_NEAR(db().GetHolidayInMonth(kUser, 4, 2004, 40, 5), 1.0, 1e-9);
    EXPECT_NEAR(db().GetHolidayInMonth(kUser, 4, 2004, 38.5, 5), 8.0 / 7.7, 1e-9);
    EXPECT_NEAR(db().GetHolidayInMonth(kUser, 4, 2004, 38.5, 5), 1.039, 5e-4);
    EXPECT_NEAR(db().GetHolidayInMonth(kUser, 4, 2004, 40, 4), 0.8, 1e-9);

    // Sick days in the year: January to the month, of that year only.
    for (const QDateTime& d : {at(2003, 12, 1, 8), at(2004, 1, 6, 8), at(2004, 3, 2, 8), at(2004, 4, 6, 8)})
        insertRaw(db(), kUser, d, d.addSecs(8 * 3600), QStringLiteral("K"));
    // January and March 2004 give 2 days. December 2003 is another year, and April lies after
    // March.
    EXPECT_NEAR(db().GetSickInYear(kUser, 3, 2004, 40, 5), 2.0, 1e-9);
    EXPECT_NEAR(db().GetSickInMonth(kUser, 3, 2004, 40, 5), 1.0, 1e-9);
    // The vacation day of 5 April is not counted up to March, only up to April.
    EXPECT_NEAR(db().GetHolidayUntilNow(kUser, 3, 2004, 40, 5), 0.0, 1e-9);
    EXPECT_NEAR(db().GetHolidayUntilNow(kUser, 4, 2004, 40, 5), 1.0, 1e-9);
}

TEST_P(AccountingQueries, SpareTimeAndOvertimeTakenOff) {
    const QString kinds[] = {QStringLiteral("\u00dc"), QStringLiteral("U"), QStringLiteral("K"), QStringLiteral("B")};
    // The four kinds land on 5, 10, 15 and 20 April, eight hours each.
    int day = 5;
    for (const QString& k : kinds) {
        insertRaw(db(), kUser, at(2004, 4, day, 8), at(2004, 4, day, 16), k);
        day += 5;
    }
    insertRaw(db(), kUser, at(2004, 4, 26, 8), at(2004, 4, 26, 10));   // work is no spare time
    // The four 8-hour absences make 32 hours; the 2-hour work entry is left out.
    EXPECT_NEAR(db().GetSpareTimeInMonth(kUser, 4, 2004), 32.0, 1e-9);
    // Only the first kind, on 5 April, counts as overtime taken off.
    EXPECT_NEAR(db().GetTakenOverHoursInMonth(kUser, 4, 2004), 8.0, 1e-9);
    // Up to 10 April inclusive: the entries of the 5th and 10th give 16 hours.
    EXPECT_NEAR(db().GetSpareTimeInMonthUntil(kUser, QDate(2004, 4, 10)), 16.0, 1e-9);
    EXPECT_NEAR(db().GetTakenOverHoursInMonthUntil(kUser, QDate(2004, 4, 4)), 0.0, 1e-9);
    EXPECT_NEAR(db().GetTakenOverHoursInMonthUntil(kUser, QDate(2004, 4, 5)), 8.0, 1e-9);
}

TEST_P(AccountingQueries, EntryBelongsToTheDayAndMonthOfItsStart) {
    // 31 January 22:00 to 1 February 01:00, as an older program may have stored it.
    insertRaw(db(), kUser, at(2004, 1, 31, 22), at(2004, 2, 1, 1));
    // 22:00 to 01:00 counts in full, 3 hours, on 31 January.
    EXPECT_NEAR(db().GetTimeInDay(kUser, QDate(2004, 1, 31)), 3.0, 1e-9);
    EXPECT_DOUBLE_EQ(db().GetTimeInDay(kUser, QDate(2004, 2, 1)), 0.0);
    EXPECT_NEAR(db().GetWorkInMonth(kUser, 1, 2004, 0), 3.0, 1e-9);
    EXPECT_DOUBLE_EQ(db().GetWorkInMonth(kUser, 2, 2004, 0), 0.0);
    // No entry starts in February yet.
    EXPECT_FALSE(db().CanBeSaved(kUser, 2, 2004));
    // Day bounds are exclusive: an entry starting at midnight sharp is not the day's.
    insertRaw(db(), kUser, at(2004, 2, 2, 0), at(2004, 2, 2, 2));
    EXPECT_DOUBLE_EQ(db().GetTimeInDay(kUser, QDate(2004, 2, 2)), 0.0);
    EXPECT_NEAR(db().GetWorkInMonth(kUser, 2, 2004, 0), 2.0, 1e-9);
}

TEST_P(AccountingQueries, WorkByProjectListsDriveOnlyProjectsLast) {
    ASSERT_TRUE(db().SetRegeln(kUser, 40, 5, 30, 50, 0));
    insertRaw(db(), kUser, at(2004, 4, 5, 8), at(2004, 4, 5, 10), {}, QStringLiteral("B"));
    insertRaw(db(), kUser, at(2004, 4, 5, 10), at(2004, 4, 5, 11), {}, QStringLiteral("A"));
    insertRaw(db(), kUser, at(2004, 4, 5, 11), at(2004, 4, 5, 13), QStringLiteral("F"), QStringLiteral("A"));
    insertRaw(db(), kUser, at(2004, 4, 6, 8), at(2004, 4, 6, 10), QStringLiteral("F"), QStringLiteral("0Z"));
    insertRaw(db(), kUser, at(2004, 4, 6, 10), at(2004, 4, 6, 18), QStringLiteral("U"), QStringLiteral("V"));
    // B is 2 hours of work. A is 1 hour of work plus 2 hours of drive at 50 %, which makes 2. 0Z
    // is 2 hours of drive at 50 %, which makes 1. The vacation booked on V does not appear at all.
    const QList<clsDatabase::ProjectHours> list = db().GetWorkInMonthByProject(kUser, 4, 2004);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].project, QStringLiteral("A"));
    EXPECT_NEAR(list[0].hours, 2.0, 1e-9);
    EXPECT_EQ(list[1].project, QStringLiteral("B"));
    EXPECT_NEAR(list[1].hours, 2.0, 1e-9);
    EXPECT_EQ(list[2].project, QStringLiteral("0Z"));   // sorts first, but had drive time only
    EXPECT_NEAR(list[2].hours, 1.0, 1e-9);
}

TEST_P(AccountingQueries, RangeOfMonthsInOneQueryMatchesEachMonth) {
    insertRaw(db(), kUser, at(2003, 12, 31, 20), at(2003, 12, 31, 23), QStringLiteral("F"));
    insertRaw(db(), kUser, at(2004, 1, 1, 0), at(2004, 1, 1, 8), QStringLiteral("U"), QStringLiteral("P"), 60);
    insertRaw(db(), kUser, at(2004, 1, 15, 8), at(2004, 1, 15, 12), {}, QStringLiteral("P"), 15);
    insertRaw(db(), kUser, at(2004, 3, 31, 23), at(2004, 4, 1, 1), QStringLiteral("K"));
    insertRaw(db(), kUser, at(2004, 4, 1, 0), at(2004, 4, 1, 5), QStringLiteral("\u00dc"));
    insertRaw(db(), kUser, at(2004, 3, 3, 8), at(2004, 3, 3, 9), QStringLiteral("B"));
    // December 2003 to April 2004 is five months, the empty February included.
    const QList<clsDatabase::MonthSums> range = db().GetMonthlySumsRange(kUser, 12, 2003, 4, 2004);
    ASSERT_EQ(range.size(), 5);
    for (const clsDatabase::MonthSums& r : range) {
        // Every month of the range must match the single-month query in each field.
        const clsDatabase::MonthSums m = db().GetMonthSums(kUser, r.month, r.year);
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(r.month).arg(r.year).toStdString());
        EXPECT_NEAR(r.work, m.work, 1e-9);
        EXPECT_NEAR(r.drive, m.drive, 1e-9);
        EXPECT_NEAR(r.vacation, m.vacation, 1e-9);
        EXPECT_NEAR(r.sick, m.sick, 1e-9);
        EXPECT_NEAR(r.overtimeOff, m.overtimeOff, 1e-9);
        EXPECT_NEAR(r.companyOff, m.companyOff, 1e-9);
        EXPECT_NEAR(r.pause, m.pause, 1e-9);
        EXPECT_EQ(r.entries, m.entries);
    }
    EXPECT_EQ(range[0].month, 12);
    EXPECT_EQ(range[0].year, 2003);
    EXPECT_NEAR(range[0].drive, 3.0, 1e-9);
    EXPECT_NEAR(range[1].vacation, 7.0, 1e-9);   // 8 hours less the hour of pause
    // Four hours less 15 minutes of pause is 3.75.
    EXPECT_NEAR(range[1].work, 3.75, 1e-9);
    // The pauses of 60 and 15 minutes make 1.25 hours.
    EXPECT_NEAR(range[1].pause, 1.25, 1e-9);
    EXPECT_EQ(range[1].entries, 2);
    EXPECT_EQ(range[2].entries, 0);              // February: nothing
    // The March sick entry from 23:00 to 01:00 is 2 hours, all of it in March, where it starts.
    EXPECT_NEAR(range[3].sick, 2.0, 1e-9);
    EXPECT_NEAR(range[3].companyOff, 1.0, 1e-9);
    // spare() here equals sick plus companyOff: 2 + 1.
    EXPECT_NEAR(range[3].spare(), 3.0, 1e-9);
    // The April entry of the first absence kind, 00:00 to 05:00, is 5 hours.
    EXPECT_NEAR(range[4].overtimeOff, 5.0, 1e-9);
}

TEST_P(AccountingQueries, UntilNoDateMeansToday) {
    // Today is pinned to 15 April, so the entry of the 20th lies in the future.
    Clock::setNow(at(2004, 4, 15, 12));
    insertRaw(db(), kUser, at(2004, 4, 10, 8), at(2004, 4, 10, 10));
    insertRaw(db(), kUser, at(2004, 4, 20, 8), at(2004, 4, 20, 10));
    // No date means up to today, so only the entry of 10 April counts.
    EXPECT_NEAR(db().GetWorkInMonthUntil(kUser, clsDatabase::NoDate().date(), 0), 2.0, 1e-9);
    EXPECT_NEAR(db().GetMonthSumsUntil(kUser, QDate()).work, 2.0, 1e-9);
    Clock::setNow(QDateTime());
}

HF_INSTANTIATE_STORE_TESTS(AccountingQueries);

} // namespace
} // namespace hf::test
