// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics: their ranges, the statement text and what they find on each back end.
#include "StoreFixture.h"
#include "services/Clock.h"
#include "store/clsDatabase.h"
#include "timesheet/analysis/FilterAnalysis.h"
#include "timesheet/analysis/Statistic.h"
#include "timesheet/worklist/WorkListRows.h"

#include <gtest/gtest.h>
#include <QMap>
#include <array>

using namespace hf;
using namespace hf::timesheet;

namespace {

// Short helpers keep the long date tables readable.
QDate D(int y, int m, int d) { return QDate(y, m, d); }
QDateTime T(int y, int m, int d, int h, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

struct RangeCase {
    int timeData;
    QDate today;
    QDate von;
    QDate bis;
};

// Each case gives a range index, the day taken as today, and the expected first and last day. The
// previous month from 15 January 2027 crosses into December 2026. From 31 March 2026 it ends on 28
// February, and the leap year 2024 ends February on the 29th. Last30Days from 1 March reaches back
// 30 days to 30 January. The three- and six-month ranges start on the first of the month two or
// five months back and end today.
TEST(StatisticRange, EachIndexGivesItsDays) {
    const RangeCase cases[] = {
        {Range::CurrentMonth, D(2024, 2, 10), D(2024, 2, 1), D(2024, 2, 29)},
        {Range::CurrentYear, D(2026, 12, 13), D(2026, 1, 1), D(2026, 12, 31)},
        {Range::PreviousMonth, D(2027, 1, 15), D(2026, 12, 1), D(2026, 12, 31)},
        {Range::PreviousMonth, D(2026, 3, 31), D(2026, 2, 1), D(2026, 2, 28)},
        {Range::PreviousYear, D(2027, 1, 1), D(2026, 1, 1), D(2026, 12, 31)},
        {Range::Last30Days, D(2026, 3, 1), D(2026, 1, 30), D(2026, 3, 1)},
        {Range::LastThreeMonths, D(2027, 1, 20), D(2026, 11, 1), D(2027, 1, 20)},
        {Range::LastSixMonths, D(2027, 2, 5), D(2026, 9, 1), D(2027, 2, 5)},
    };
    for (const RangeCase& c : cases) {
        const auto span = SpanOfRange(c.timeData, c.today);
        ASSERT_TRUE(span) << c.timeData;
        EXPECT_EQ(span->von, c.von) << c.timeData << " " << c.today.toString().toStdString();
        EXPECT_EQ(span->bis, c.bis) << c.timeData << " " << c.today.toString().toStdString();
    }
    // None, Custom and an index past the known ones give no span, so the caller must keep its own
    // dates.
    EXPECT_FALSE(SpanOfRange(Range::None, D(2026, 1, 1)));
    EXPECT_FALSE(SpanOfRange(Range::Custom, D(2026, 1, 1)));
    EXPECT_FALSE(SpanOfRange(9, D(2026, 1, 1)));
}

// Custom leaves the dates set by hand untouched. A computed index overwrites them from Clock, here
// December 2026 for January 2027.
TEST(StatisticRange, SettingTheIndexComputesFromTheClockButKeepsACustomRange) {
    Clock::setNow(T(2027, 1, 15, 12));
    clsSimpleStatistic s;
    s.setTimeVon(D(2020, 5, 5));
    s.setTimeBis(D(2020, 6, 6));
    s.setTimeData(Range::Custom);
    EXPECT_EQ(s.TimeVon(), D(2020, 5, 5));
    EXPECT_EQ(s.TimeBis(), D(2020, 6, 6));
    s.setTimeData(Range::PreviousMonth);
    EXPECT_EQ(s.TimeVon(), D(2026, 12, 1));
    EXPECT_EQ(s.TimeBis(), D(2026, 12, 31));
    // Resetting the clock keeps the fixed date from leaking into later tests.
    Clock::setNow({});
}

// A quote plus SQL text in a project or user name checks that values are quoted rather than
// spliced into the statement.
const QString kOBrien = QStringLiteral("O'Brien; DROP TABLE Status; --");
// Non-ASCII text checks that names survive the round trip through each back end.
const QString kCyrillic = QString::fromUtf8("Проект «Ω»");

class StatisticStoreTest : public test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The empty deleter makes a non-owning shared pointer, so the statistic never deletes the
        // fixture's store.
        store = std::shared_ptr<clsDatabase>(&db(), [](clsDatabase*) {});
    }
    void add(const QString& user, const QDateTime& from, const QDateTime& to, const QString& project,
             const char* kind = "", const char* pause = "00:00:00") {
        // The kind is read as UTF-8 because "Ü" is not ASCII.
        QString p = QString::fromLatin1(pause);
        ASSERT_EQ(db().AddNewEntry(user, from, to, project, QStringLiteral("x"), p, QString::fromUtf8(kind), false, false),
                  clsDatabase::EntryResult::Stored)
            << project.toStdString();
    }
    // March 2026 of anna in every kind, rows outside the range and another user's row.
    void addMarchRows() {
        // Range 1..31 March 2026 for anna; bob's rows and rows outside the range stay out.
        add(QStringLiteral("anna"), T(2026, 3, 1, 0), T(2026, 3, 1, 8), kOBrien, "", "01:00:00");  // 7 h work, 1 h pause
        // Stored with a 23:59 end, this row adds 8 h less one minute to O'Brien.
        add(QStringLiteral("anna"), T(2026, 3, 31, 16), QDateTime(D(2026, 4, 1), QTime(0, 0)), kOBrien);  // ends at midnight (kept as 23:59)
        add(QStringLiteral("anna"), T(2026, 3, 10, 8), T(2026, 3, 10, 10), kCyrillic);             // 2 h
        add(QStringLiteral("anna"), T(2026, 3, 11, 8), T(2026, 3, 11, 16), kCyrillic, "K");        // sick
        add(QStringLiteral("anna"), T(2026, 3, 12, 8), T(2026, 3, 12, 11), kCyrillic, "F");        // drive 3 h
        add(QStringLiteral("anna"), T(2026, 3, 13, 8), T(2026, 3, 13, 12), kCyrillic, "Ü");        // overtime taken 4 h
        add(QStringLiteral("anna"), T(2026, 3, 16, 8), T(2026, 3, 16, 14), QStringLiteral("Urlaub"), "U");
        // This row and the next lie just outside March and must not be summed.
        add(QStringLiteral("anna"), T(2026, 2, 28, 20), T(2026, 2, 28, 23), kOBrien);              // before
        add(QStringLiteral("anna"), T(2026, 4, 1, 0), T(2026, 4, 1, 5), kOBrien);                  // after
        add(QStringLiteral("anna"), T(2026, 3, 31, 14), T(2026, 3, 31, 15), QStringLiteral("leer"));
        // Bob's row checks that the user constraint keeps other users out.
        add(QStringLiteral("bob"), T(2026, 3, 5, 8), T(2026, 3, 5, 18), kOBrien);
    }
    std::shared_ptr<clsDatabase> store;
};

TEST_P(StatisticStoreTest, TwoUsersAreQuotedAndSeparatedByAComma) {
    clsStatistic s;
    s.Init(store);
    s.setUserConstraint(QStringList{QStringLiteral("anna"), QStringLiteral("o'neil")});
    // The apostrophe in o'neil is doubled, and the names form one comma-separated IN list.
    EXPECT_TRUE(s.statement().contains(QStringLiteral("Status.Anwender IN ('anna','o''neil')"))) << s.statement().toStdString();
}

TEST_P(StatisticStoreTest, SumsPerProjectAndKindWithinWholeDays) {
    addMarchRows();
    clsStatistic s;
    s.Init(store);
    s.setGroupBy(clsStatistic::ByProject);
    s.setUserConstraint(QStringList{QStringLiteral("anna")});
    s.setTimeVon(D(2026, 3, 1));
    s.setTimeBis(D(2026, 3, 31));
    s.setTimeData(Range::Custom);

    // The first row's 8 h minus its 1 h pause, plus 16:00 to 23:59, gives 7 + 8 - 1/60.
    const double kOBrienHours = 7.0 + 8.0 - 1.0 / 60;
    struct Expect {
        int target;
        QString project;
        double hours;
    };
    const Expect expected[] = {
        {clsStatistic::Work, kOBrien, kOBrienHours},   {clsStatistic::Work, kCyrillic, 2.0},
        {clsStatistic::Pause, kOBrien, 1.0},   {clsStatistic::Sick, kCyrillic, 8.0},
        {clsStatistic::Vacation, QStringLiteral("Urlaub"), 6.0}, {clsStatistic::Drive, kCyrillic, 3.0},
        {clsStatistic::OvertimeTaken, kCyrillic, 4.0},
    };
    for (const Expect& e : expected) {
        // Each target row sums only its own kind of entry, so one project can appear under several
        // targets.
        s.setTargetRow(e.target);
        ASSERT_TRUE(s.Go()) << s.statement().toStdString();
        ASSERT_FALSE(s.reportList().isEmpty()) << e.target;
        // The first row is a header, and data rows follow it.
        EXPECT_EQ(s.reportList().first().key, QStringLiteral("HEADER"));
        EXPECT_NEAR(s.valueOf(e.project), e.hours, 1e-6) << e.target << " " << e.project.toStdString();
    }
    s.setTargetRow(clsStatistic::Work);
    ASSERT_TRUE(s.Go());
    QStringList keys;
    for (const ReportRow& r : s.reportList().mid(1))
        keys << r.key;
    keys.sort();   // the order is the server's collation
    // Under Work, "Urlaub" is absent because its only row is a vacation. Sorting by code unit puts
    // the Latin names before the Cyrillic one.
    EXPECT_EQ(keys, (QStringList{kOBrien, QStringLiteral("leer"), kCyrillic}));
    // All 11 rows from addMarchRows are still there.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Status")), 11);   // the name did nothing to the table

    // The project constraint with the quoted name finds exactly that project.
    s.setProjectConstraint(QStringList{kOBrien});
    ASSERT_TRUE(s.Go());
    // That means the header and exactly one data row.
    ASSERT_EQ(s.reportList().size(), 2);
    EXPECT_EQ(s.reportList()[1].key, kOBrien);

    // By user over both users, still on that project.
    s.setGroupBy(clsStatistic::ByUser);
    s.setUserConstraint(QStringList{QStringLiteral("anna"), QStringLiteral("bob")});
    ASSERT_TRUE(s.Go());
    // Anna's sum is unchanged, and Bob's 10 h on 5 March are within the range.
    EXPECT_NEAR(s.valueOf(QStringLiteral("anna")), kOBrienHours, 1e-6);
    EXPECT_NEAR(s.valueOf(QStringLiteral("bob")), 10.0, 1e-6);
}

TEST_P(StatisticStoreTest, TheFilterAnalysisGivesWhatTheStatisticGivesForEachTargetRow) {
    addMarchRows();
    // Giving "Urlaub" plain work as well puts it under both Work and Vacation.
    add(QStringLiteral("anna"), T(2026, 3, 17, 8), T(2026, 3, 17, 9), QStringLiteral("Urlaub"));  // plain work on it too
    clsSimpleStatistic filter;
    filter.Init(store);
    filter.setUserConstraint(QStringList{QStringLiteral("anna")});
    filter.setTimeVon(D(2026, 3, 1));
    filter.setTimeBis(D(2026, 3, 31));
    filter.setTimeData(Range::Custom);
    ResultSetPtr listed = filter.GetRecordSet();
    ASSERT_TRUE(listed);
    const QList<FilterAnalysisRow> rows = FilterAnalysisRows(EntriesFromResult(*listed));

    clsStatistic s;
    s.Init(store);
    s.setGroupBy(clsStatistic::ByProject);
    s.setUserConstraint(filter.UserConstraint());
    s.setTimeVon(filter.TimeVon());
    s.setTimeBis(filter.TimeBis());
    s.setTimeData(Range::Custom);
    // Each project gets six optional slots, indexed by the target value. A slot stays empty when
    // that target's statistic has no row for the project.
    QMap<QString, std::array<std::optional<double>, 6>> expected;
    for (int target = clsStatistic::Work; target <= clsStatistic::OvertimeTaken; ++target) {
        s.setTargetRow(target);
        ASSERT_TRUE(s.Go());
        for (const ReportRow& r : s.reportList().mid(1))
            expected[r.key][size_t(target)] = r.values.last().toDouble();
    }
    // Comparing both presence and value means a row missing on one side fails as well as a wrong
    // sum.
    ASSERT_EQ(rows.size(), expected.size());
    for (const FilterAnalysisRow& row : rows) {
        ASSERT_TRUE(expected.contains(row.project)) << row.project.toStdString();
        for (size_t t = 0; t < 6; ++t) {
            const auto& want = expected[row.project][t];
            ASSERT_EQ(row.hours[t].has_value(), want.has_value()) << row.project.toStdString() << " " << t;
            if (want) {
                EXPECT_NEAR(*row.hours[t], *want, 1e-6) << row.project.toStdString() << " " << t;
            }
        }
    }
}

TEST_P(StatisticStoreTest, NothingFoundIsAnEmptyList) {
    clsStatistic s;
    s.Init(store);
    s.setUserConstraint(QStringList{QStringLiteral("nobody")});
    // Finding nothing still succeeds, and the list is left empty, without even a header.
    ASSERT_TRUE(s.Go());
    EXPECT_TRUE(s.reportList().isEmpty());
    // An empty constraint restricts to no name at all.
    add(QStringLiteral("anna"), T(2026, 3, 2, 8), T(2026, 3, 2, 9), QStringLiteral("p"));
    // An empty constraint matches no name, so anna's row is not found either.
    s.setUserConstraint(QStringList{});
    ASSERT_TRUE(s.Go());
    EXPECT_TRUE(s.reportList().isEmpty());
}

TEST_P(StatisticStoreTest, AKeyRepeatedByADateColumnIsReported) {
    add(QStringLiteral("anna"), T(2026, 3, 2, 8), T(2026, 3, 2, 9), QStringLiteral("p"));
    add(QStringLiteral("anna"), T(2026, 4, 2, 8), T(2026, 4, 2, 9), QStringLiteral("p"));
    clsStatistic s;
    s.Init(store);
    s.setAggregation(clsStatistic::PerMonth);
    // With two months for the same user the per-month query fails. The error is kept in lastError
    // and reported through the UI with a prompt naming the method.
    EXPECT_FALSE(s.Go());
    EXPECT_FALSE(s.lastError().isEmpty());
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.messages.last().prompt.startsWith(QStringLiteral("clsStatistics:Go")));
    // Per year, both rows fall into 2026 and give one data row under the header.
    s.setAggregation(clsStatistic::PerYear);
    ASSERT_TRUE(s.Go());
    ASSERT_EQ(s.reportList().size(), 2);
    EXPECT_EQ(s.reportList()[0].values.join(QLatin1Char(',')).toLower(), QStringLiteral("anwender,jahr,summe"));
    EXPECT_EQ(s.reportList()[1].values.value(1), QStringLiteral("2026"));
}

TEST_P(StatisticStoreTest, AnEntryListWithoutAnyConditionIsRefused) {
    add(QStringLiteral("anna"), T(2026, 3, 2, 8), T(2026, 3, 2, 9), QStringLiteral("p"));
    clsSimpleStatistic s;
    s.Init(store);
    // With no constraint at all no statement is built, nothing is queried, and exactly one
    // "Information" message is shown.
    EXPECT_TRUE(s.statement().isEmpty());
    EXPECT_EQ(s.GetRecordSet(), nullptr);
    EXPECT_FALSE(s.lastError().isEmpty());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Information"));
}

TEST_P(StatisticStoreTest, AnEntryListOverAllDatesTakesItsRangeFromTheRows) {
    add(QStringLiteral("anna"), T(2025, 11, 3, 8), T(2025, 11, 3, 9), kCyrillic);
    add(QStringLiteral("anna"), T(2026, 3, 31, 20), QDateTime(D(2026, 4, 1), QTime(0, 0)), kOBrien);
    add(QStringLiteral("anna"), T(2026, 1, 2, 8), T(2026, 1, 2, 9), QStringLiteral("p"));
    add(QStringLiteral("bob"), T(2027, 1, 2, 8), T(2027, 1, 2, 9), QStringLiteral("p"));
    clsSimpleStatistic s;
    s.Init(store);
    s.setUserConstraint(QStringList{QStringLiteral("anna")});
    // No range is set, so the range is taken from anna's rows. Bob's 2027 row does not widen it.
    ResultSetPtr rs = s.GetRecordSet();
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(s.TimeVon(), D(2025, 11, 3));
    // The midnight end on 31 March does not push the range into April.
    EXPECT_EQ(s.TimeBis(), D(2026, 3, 31));
    // The first record is the earliest row, from November 2025.
    EXPECT_EQ(rs->Fields(QStringLiteral("Projekt")).toString(), kCyrillic);

    // The single custom day 31 March plus the two projects leaves only the O'Brien row.
    s.setProjectConstraint(QStringList{kOBrien, kCyrillic});
    s.setTimeVon(D(2026, 3, 31));
    s.setTimeBis(D(2026, 3, 31));
    s.setTimeData(Range::Custom);
    rs = s.GetRecordSet();
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Fields(QStringLiteral("Projekt")).toString(), kOBrien);
}

TEST_P(StatisticStoreTest, TheFileStoreServesTheRangeFromTheUserTimeIndex) {
    // The plan check uses the file store's plan output. The server back end is skipped.
    if (backend() != test::Backend::File)
        GTEST_SKIP() << "the server plans small tables with a scan";
    clsStatistic sums;
    sums.Init(store);
    // Two names in the user list must still use the index's equality lookup on Anwender.
    sums.setUserConstraint(QStringList{QStringLiteral("anna"), kOBrien});
    sums.setTimeData(Range::CurrentYear);
    clsSimpleStatistic list;
    list.Init(store);
    list.setUserConstraint(QStringList{QStringLiteral("anna")});
    list.setTimeData(Range::LastSixMonths);
    for (const QString& sql : {sums.statement(), list.statement()}) {
        // Both the summing statement and the entry list must read the range through the
        // Status_AnwenderZeit index rather than scan the table.
        ResultSetPtr plan = db().QuerySQL(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        ASSERT_TRUE(plan) << sql.toStdString();
        QString detail;
        for (; !plan->isEOF(); plan->MoveNext())
            detail += plan->Fields(QStringLiteral("detail")).toString() + QLatin1Char('\n');
        EXPECT_TRUE(detail.contains(QStringLiteral("Status_AnwenderZeit (Anwender=? AND Angemeldet>? AND Angemeldet<?)")))
            << detail.toStdString();
    }
}

// These tests run once per back end as well.
HF_INSTANTIATE_STORE_TESTS(StatisticStoreTest);

} // namespace
