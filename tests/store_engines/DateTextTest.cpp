// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/engines/DateText.h"

#include <gtest/gtest.h>

using namespace hf;

// Checks DateText's conversions in three parts. The first is day numbers in both directions: day 0
// is 1899-12-30 and the time of day is the fraction. The second is ISO text parsing, where
// ParseIsoDateTime takes a bare date or a date with a time and ParseStoredDateTime wants the full
// stored form. The third is the QDate-free field parser, whose acceptance and day numbers must
// match the QDate path on every sample text.
TEST(DateText, DayNumbersBothWays) {
    struct Case { QDateTime at; double day; };
    // Worked cases: 30 minutes is 1/48 of a day. 1899-12-29 06:00 is day -1 plus a quarter day,
    // and -1.25 shows that before day 0 the fraction is counted away from zero, not as -0.75.
    const Case cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1899, 12, 30), QTime(0, 30)), 1.0 / 48},
        {QDateTime(QDate(2004, 3, 5), QTime(14, 7, 9)), 38051 + (14 * 3600 + 7 * 60 + 9) / 86400.0},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
        {QDateTime(QDate(1111, 11, 11), QTime(0, 0)), -287861.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ToDayNumber(c.at), c.day, 1e-9) << c.at.toString().toStdString();
        // The reverse direction must give back the exact QDateTime, the negative and far-past
        // cases included, not only a near one.
        EXPECT_EQ(FromDayNumber(c.day), c.at) << c.day;
    }
    // Rounding just below midnight must not give an invalid time.
    EXPECT_EQ(FromDayNumber(1.0 - 1e-12), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
}

TEST(DateText, ParsesOnlyDates) {
    EXPECT_EQ(ParseIsoDateTime(QStringLiteral("2004-03-05")), QDateTime(QDate(2004, 3, 5), QTime(0, 0)));
    EXPECT_EQ(ParseIsoDateTime(QStringLiteral("2004-03-05T14:07")), QDateTime(QDate(2004, 3, 5), QTime(14, 7)));
    EXPECT_EQ(ParseIsoDateTime(QStringLiteral("2004-03-05 14:07:09.5")), QDateTime(QDate(2004, 3, 5), QTime(14, 7, 9, 500)));
    EXPECT_FALSE(ParseIsoDateTime(QStringLiteral("2004-02-30 00:00:00")));
    EXPECT_FALSE(ParseIsoDateTime(QStringLiteral("7.5")));
    EXPECT_FALSE(ParseStoredDateTime(QStringLiteral("2004-03-05")));
    EXPECT_TRUE(ParseStoredDateTime(QStringLiteral("2004-03-05 14:07:09")));
    EXPECT_EQ(ToIsoText(QDateTime(QDate(1899, 12, 30), QTime(0, 30))), QStringLiteral("1899-12-30 00:30:00"));
}

// The stored form is parsed and counted without QDate in the SQL functions: the same
// validity and the same day numbers as QDate, across leap rules, day 0 and both ends of
// four-digit years.
TEST(DateText, StoredFieldsAgreeWithQDate) {
    const char* texts[] = {"1899-12-30 00:00:00", "1899-12-29 06:00:00", "1900-02-28 23:59:59", "1900-02-29 00:00:00",
                           "2000-02-29 12:00:00", "2100-02-29 00:00:00", "2024-02-29", "2023-02-29",
                           "0001-01-01 00:00:00", "0000-06-15 00:00:00", "9999-12-31 23:59:59", "2024-04-31 08:00:00",
                           "2024-13-01 08:00:00", "2024-00-10 08:00:00", "1582-10-10 10:10:10", "1204-05-06 07:08:09"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        int y = 0, m = 0, d = 0, ms = 0;
        // The length is passed explicitly with the raw Latin-1 buffer. The year, month, day and ms
        // outputs feed StoredDayNumber only when parsing succeeded.
        const bool parsed = ParseStoredFields(text, int(qstrlen(text)), &y, &m, &d, &ms);
        const auto viaQt = ParseIsoDateTime(QString::fromLatin1(text));
        // Acceptance must match first. Texts such as 1900-02-29, 2023-02-29, 2024-04-31 or
        // 2024-13-01 must be refused by both paths, and this ASSERT ends the whole test at the
        // first disagreement. Day numbers are compared only for texts both parsers accept.
        ASSERT_EQ(parsed, viaQt.has_value());
        if (parsed) {
            EXPECT_DOUBLE_EQ(StoredDayNumber(y, m, d, ms), ToDayNumber(*viaQt));
        }
    }
}
