// SPDX-License-Identifier: GPL-3.0-or-later
// The description of a month and of a filter, built from the store on every back end.
#include "StoreFixture.h"
#include "accounting/clsCurUser.h"
#include "accounting/clsSummary.h"
#include "exports/ReportSource.h"
#include "exports/clsExcelExport.h"
#include "holidays/modHolidays.h"
#include "services/Clock.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace hf;
using namespace hf::exports;
using namespace hf::test;

namespace {

const QString kUser = QStringLiteral("o'neil");

class StoreReportTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        ClearHolidayCalendarCache();
        Clock::setNow(QDateTime(QDate(2025, 6, 15), QTime(12, 0)));   // no month below is the current one
        exec(QStringLiteral("INSERT INTO Regeln (Anwender, Wochenstunden, Wochentage, Jahresurlaub, Fahrtzeitanrechung, Bundesland, "
                            "MaxUeberstunden, KeyUeberstunden) VALUES ('o''neil', 40, 5, 30, 50, 900, 0, '-')"));
        exec(QStringLiteral("INSERT INTO Vorgaben (Anwender, Name, RestUrlaub, RestUeberstunden, Krank) VALUES ('o''neil', 'Otto O''Neil', 0, 0, 0)"));
        // A state of its own: holidays on Wednesday 6 March and Saturday 16 March.
        exec(QStringLiteral("INSERT INTO Laender (ID, Land, Bundesland) VALUES (900, 'Testland', '-')"));
        int row = 90000;
        for (int day : {6, 16})
            exec(QStringLiteral("INSERT INTO LaenderFeiertage (ID, Land, Name, FixDate, VNG) VALUES (%1, 'Testland', 'Fest %2', %3, 'G')")
                     .arg(++row).arg(day).arg(db().formatDate(QDateTime(QDate(2004, 3, day), QTime(0, 0)))));
        //      March 2024
        //  Mo Tu We Th Fr Sa Su
        //               1  2  3     1: work 8-16:30, pause 0:30, project P1
        //   4  5  6  7  8  9 10     4: "B"   5: sick (P1)   6: holiday   7: drive 8-10, project "X;Y"
        //  11 12 13 14 15 16 17    16: holiday on a Saturday
        entry(QDateTime(QDate(2024, 3, 1), QTime(8, 0)), QDateTime(QDate(2024, 3, 1), QTime(16, 30)), {}, 30, QStringLiteral("P1"),
              QStringLiteral("<b>Ärger</b>"));
        entry(QDateTime(QDate(2024, 3, 4), QTime(0, 0)), QDateTime(QDate(2024, 3, 4), QTime(8, 0)), QStringLiteral("B"), 0, QStringLiteral("NN"));
        entry(QDateTime(QDate(2024, 3, 5), QTime(8, 0)), QDateTime(QDate(2024, 3, 5), QTime(16, 0)), QStringLiteral("K"), 0, QStringLiteral("P1"));
        entry(QDateTime(QDate(2024, 3, 7), QTime(8, 0)), QDateTime(QDate(2024, 3, 7), QTime(10, 0)), QStringLiteral("F"), 0, QStringLiteral("X;Y"));
    }
    void TearDown() override {
        Clock::setNow({});
        ClearHolidayCalendarCache();
        StoreFixture::TearDown();
    }
    void exec(const QString& sql) { ASSERT_TRUE(db().ExecSQL(sql)) << sql.toStdString(); }
    void entry(const QDateTime& start, const QDateTime& end, const QString& kind, int pauseMinutes, const QString& project,
               const QString& remark = {}) {
        exec(QStringLiteral("INSERT INTO Status (Anwender, Angemeldet, Abgemeldet, Projekt, Bemerkung, Spezial, Pause) VALUES ('o''neil', %1, %2, '%3', %4, %5, %6)")
                 .arg(db().formatDate(start), db().formatDate(end), clsDatabase::quote(project),
                      remark.isEmpty() ? QStringLiteral("null") : QLatin1Char('\'') + clsDatabase::quote(remark) + QLatin1Char('\''),
                      kind.isEmpty() ? QStringLiteral("null") : QLatin1Char('\'') + kind + QLatin1Char('\''),
                      db().formatDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0).addSecs(pauseMinutes * 60)))));
    }
    clsCurUser profile() {
        clsCurUser u;
        EXPECT_TRUE(u.Init(db(), kUser));
        return u;
    }
    static QStringList keys(const QList<ReportRow>& rows) {
        QStringList out;
        for (const ReportRow& r : rows)
            out << r.key.left(2) + r.cells.value(0).right(2);
        return out;
    }
};

TEST_P(StoreReportTest, MonthRowsAsTheWorkListShowsThem) {
    struct Case {
        const char* name;
        bool holidays;
        bool weekends;
        QStringList expected;   // key kind and day
    };
    const Case cases[] = {
        {"both views", true, true,
         {QStringLiteral("id01"), QStringLiteral("we02"), QStringLiteral("we03"), QStringLiteral("id04"), QStringLiteral("id05"),
          QStringLiteral("ft06"), QStringLiteral("id07"), QStringLiteral("we09"), QStringLiteral("we10"), QStringLiteral("ft16"),
          QStringLiteral("we17"), QStringLiteral("we23"), QStringLiteral("we24"), QStringLiteral("we30"), QStringLiteral("we31")}},
        {"no holidays", false, true,
         {QStringLiteral("id01"), QStringLiteral("we02"), QStringLiteral("we03"), QStringLiteral("id04"), QStringLiteral("id05"),
          QStringLiteral("id07"), QStringLiteral("we09"), QStringLiteral("we10"), QStringLiteral("we16"), QStringLiteral("we17"),
          QStringLiteral("we23"), QStringLiteral("we24"), QStringLiteral("we30"), QStringLiteral("we31")}},
        {"entries only", false, false,
         {QStringLiteral("id01"), QStringLiteral("id04"), QStringLiteral("id05"), QStringLiteral("id07")}},
    };
    const clsCurUser u = profile();
    for (const Case& c : cases) {
        WorkListOptions o;
        o.holidays = c.holidays;
        o.weekends = c.weekends;
        o.clockUnits = false;
        const MonthReport r = BuildMonthReport(db(), u, 3, 2024, o, QDate(2025, 6, 15));
        EXPECT_EQ(keys(r.table.rows), c.expected) << c.name;
    }
    WorkListOptions o;
    o.clockUnits = false;
    const MonthReport r = BuildMonthReport(db(), u, 3, 2024, o, QDate(2025, 6, 15));
    EXPECT_EQ(r.userName, QStringLiteral("Otto O'Neil"));
    const ReportRow& first = r.table.rows.at(0);
    EXPECT_EQ(first.cells, (QStringList{QStringLiteral("2024/03/01"), QLocale().toString(QDate(2024, 3, 1), QStringLiteral("ddd")),
                                        QStringLiteral("<b>Ärger</b>"), QStringLiteral("P1"), QStringLiteral("08:00:00"),
                                        QStringLiteral("16:30:00"), QStringLiteral("8,00 h"), QStringLiteral("0,50 h"),
                                        QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")}));
    EXPECT_TRUE(r.table.rows.at(3).red);   // the "B" entry
    EXPECT_EQ(r.table.rows.at(5).cells.value(2), QStringLiteral("Fest 6"));
    const ReportRow& drive = r.table.rows.at(6);
    EXPECT_EQ(drive.cells.value(6), QStringLiteral("1,00 h"));    // credited at 50 %
    EXPECT_EQ(drive.cells.value(11), QStringLiteral("2,00 h"));
    // Totals and figures from the month's summary.
    EXPECT_NEAR(r.table.totals.work, 9.0, 1e-6);
    EXPECT_NEAR(r.table.totals.pause, 0.5, 1e-6);
    EXPECT_NEAR(r.table.totals.sick, 8.0, 1e-6);
    EXPECT_NEAR(r.table.totals.drive, 2.0, 1e-6);
    EXPECT_NEAR(r.figures.driveCredited, 1.0, 1e-6);
    EXPECT_EQ(r.table.hoursPerDay, 8.0);
    ASSERT_EQ(r.projects.size(), 2);
    EXPECT_EQ(r.projects.at(0).project, QStringLiteral("P1"));
}

TEST_P(StoreReportTest, JanuaryLooksBackToDecemberOfTheYearBefore) {
    // December 2023 two hours over on a day; January 2024 one working day.
    entry(QDateTime(QDate(2023, 12, 4), QTime(8, 0)), QDateTime(QDate(2023, 12, 4), QTime(18, 0)), {}, 0, QStringLiteral("P1"));
    entry(QDateTime(QDate(2024, 1, 8), QTime(8, 0)), QDateTime(QDate(2024, 1, 8), QTime(16, 0)), {}, 0, QStringLiteral("P1"));
    const clsCurUser u = profile();
    const double december = db().GetUeberstundenBis(u, 12, 2023, true);
    ASSERT_NE(december, db().GetUeberstundenBis(u, 12, 2024, true));
    WorkListOptions o;
    o.clockUnits = true;
    const MonthReport r = BuildMonthReport(db(), u, 1, 2024, o, QDate(2025, 6, 15));
    EXPECT_NEAR(r.figures.balancePrevious, december, 1e-6);
    const auto entryRow = std::find_if(r.table.rows.cbegin(), r.table.rows.cend(), [](const ReportRow& row) { return row.tag > 0; });
    ASSERT_NE(entryRow, r.table.rows.cend());
    EXPECT_EQ(entryRow->cells.value(6), QStringLiteral("08:00"));   // clock units
}

// The month, its December and the balances beside it come from one read of the history,
// with the figures each gives when computed on its own.
TEST_P(StoreReportTest, MonthFiguresComeFromOneReadOfTheHistory) {
    exec(QStringLiteral("UPDATE Vorgaben SET RestUrlaub = 4, RestUeberstunden = 12.5, Krank = 1 WHERE Anwender = 'o''neil'"));
    // Three years before March 2024: a long day in most months, vacation in July, sickness in November.
    for (int year = 2021; year <= 2023; ++year)
        for (int month = 1; month <= 12; ++month) {
            QDate day(year, month, 10);
            while (day.dayOfWeek() > 5)
                day = day.addDays(1);
            const QString kind = month == 7 ? QStringLiteral("U") : month == 11 ? QStringLiteral("K") : QString();
            entry(QDateTime(day, QTime(8, 0)), QDateTime(day, QTime(kind.isEmpty() ? 18 : 16, 0)), kind, kind.isEmpty() ? 45 : 0,
                  QStringLiteral("P1"));
        }
    const clsCurUser u = profile();
    const QString historyStart = db().formatDate(QDateTime(QDate(2021, 1, 1), QTime(0, 0)));
    int historyReads = 0;
    db().SetStatementObserver([&](const QString& sql) {
        if (sql.contains(QLatin1String("GROUP BY")) && sql.contains(historyStart))
            ++historyReads;
    });
    WorkListOptions o;
    o.clockUnits = false;
    const MonthReport r = BuildMonthReport(db(), u, 3, 2024, o, QDate(2025, 6, 15));
    db().SetStatementObserver({});
    EXPECT_EQ(historyReads, 1);

    // Each figure on its own, from nothing stored.
    db().ClearSummary();
    exec(QStringLiteral("DELETE FROM Zusammenfassung"));
    const std::shared_ptr<clsSummary> march = db().GetSummary(u, 3, 2024);
    ASSERT_TRUE(march);
    const MonthFigures& f = r.figures;
    EXPECT_NEAR(f.workTime, march->WorkTimeInMonth(), 1e-9);
    EXPECT_NEAR(f.overtimeInMonth, march->OverHours(), 1e-9);
    EXPECT_NEAR(f.vacationSoFar, march->HolidayRestUntilNow(), 1e-9);
    EXPECT_NEAR(f.sickInYear, march->SickInYear(), 1e-9);
    EXPECT_NEAR(f.balancePrevious, db().GetUeberstundenBis(u, 2, 2024, true), 1e-9);
    EXPECT_NEAR(f.balanceCut, db().GetUeberstundenBis(u, 3, 2024, true), 1e-9);
    EXPECT_NEAR(f.balanceUncut, db().GetUeberstundenBis(u, 3, 2024, false), 1e-9);
    EXPECT_NEAR(f.vacationYear, db().GetSummary(u, 12, 2024)->HolidayRestUntilNow(), 1e-9);
    EXPECT_NE(f.balanceCut, 0.0);
}

TEST_P(StoreReportTest, FilterSelectsEntriesAndSumsPerProject) {
    const clsCurUser u = profile();
    WorkListOptions o;
    o.clockUnits = false;
    ReportFilter f;
    f.title = QStringLiteral("Anfang");
    f.from = QDate(2024, 3, 1);
    f.to = QDate(2024, 3, 5);
    FilterReport r = BuildFilterReport(db(), u, f, o, QDate(2025, 6, 15));
    // Entries of the range; weekend rows between the first and the last; never holidays.
    EXPECT_EQ(keys(r.table.rows), (QStringList{QStringLiteral("id01"), QStringLiteral("we02"), QStringLiteral("we03"),
                                               QStringLiteral("id04"), QStringLiteral("id05")}));
    ASSERT_EQ(r.projects.size(), 1);
    EXPECT_EQ(r.projects.at(0).project, QStringLiteral("P1"));
    EXPECT_NEAR(r.projects.at(0).values[0].value_or(-1), 8.0, 1e-6);   // work
    EXPECT_NEAR(r.projects.at(0).values[1].value_or(-1), 0.5, 1e-6);   // pause
    EXPECT_NEAR(r.projects.at(0).values[2].value_or(-1), 8.0, 1e-6);   // sick
    EXPECT_FALSE(r.projects.at(0).values[4].has_value());              // no drive
    EXPECT_NEAR(r.table.totals.sick, 8.0, 1e-6);

    // Projects with quotes and separators go into the statement safely; a project with drive
    // time only has rows in the list but no row in the project table.
    f.to = QDate(2024, 3, 31);
    f.projects = QStringList{QStringLiteral("X;Y"), QStringLiteral("O'Reilly")};
    o.weekends = false;
    r = BuildFilterReport(db(), u, f, o, QDate(2025, 6, 15));
    EXPECT_EQ(keys(r.table.rows), QStringList{QStringLiteral("id07")});
    EXPECT_TRUE(r.projects.isEmpty());
    EXPECT_NEAR(r.table.totals.drive, 2.0, 1e-6);

    // Nothing matches: no rows, also no weekend rows.
    f.projects = QStringList{QStringLiteral("nichts")};
    o.weekends = true;
    r = BuildFilterReport(db(), u, f, o, QDate(2025, 6, 15));
    EXPECT_TRUE(r.table.rows.isEmpty());
}

// The first month with an opening balance from the wizard: the lines above the balance
// add up to it (they read 0 + month = month + opening), and so does a month before it.
TEST_P(StoreReportTest, FirstMonthLinesAddUpWithTheOpeningBalance) {
    exec(QStringLiteral("UPDATE Vorgaben SET RestUeberstunden = 5.5 WHERE Anwender = 'o''neil'"));
    const clsCurUser u = profile();
    WorkListOptions o;
    o.clockUnits = false;
    const MonthReport march = BuildMonthReport(db(), u, 3, 2024, o, QDate(2025, 6, 15));
    EXPECT_NEAR(march.figures.balancePrevious, 5.5, 1e-9);
    EXPECT_NEAR(march.figures.balancePrevious + march.figures.overtimeInMonth, march.figures.balanceCut, 1e-9);
    EXPECT_NEAR(march.figures.balanceCut, db().GetUeberstundenBis(u, 3, 2024, true), 1e-9);
    EXPECT_LT(march.figures.overtimeInMonth, -100);   // a month with four entries
    const MonthReport february = BuildMonthReport(db(), u, 2, 2024, o, QDate(2025, 6, 15));
    EXPECT_NEAR(february.figures.balancePrevious, 5.5, 1e-9);
    EXPECT_NEAR(february.figures.overtimeInMonth, 0, 1e-9);
    EXPECT_NEAR(february.figures.balanceCut, 5.5, 1e-9);
}

// The workbook sums what it shows: exact hours under a rounding format, so its totals row
// agrees with the summary; dates are date cells; project hours carry no day-number noise.
// April 2024: three days of 08:00:00 to 15:20:15 with 7 minutes' pause (7.22083 h each,
// "7,22 h" as text: three texts sum to 21.66, the hours to 21.6625) and a drive of 1:00:45.
TEST_P(StoreReportTest, WorkbookTotalsAgreeWithTheSummary) {
    for (int day : {1, 2, 3})
        entry(QDateTime(QDate(2024, 4, day), QTime(8, 0)), QDateTime(QDate(2024, 4, day), QTime(15, 20, 15)), {}, 7,
              QStringLiteral("P1"));
    entry(QDateTime(QDate(2024, 4, 4), QTime(8, 0)), QDateTime(QDate(2024, 4, 4), QTime(9, 0, 45)), QStringLiteral("F"), 0,
          QStringLiteral("P1"));
    const clsCurUser u = profile();
    WorkListOptions o;
    o.clockUnits = false;
    o.weekends = false;
    const MonthReport r = BuildMonthReport(db(), u, 4, 2024, o, QDate(2025, 6, 15));
    ASSERT_EQ(r.table.rows.size(), 4);
    const WorkbookModel wb = clsExcelExport([](int n) { return QStringLiteral("M") + QString::number(n); }).Build(r);
    const SheetModel& list = wb.sheets[0];
    const int totals = 4 + 4 + 1;   // header row 4, four rows
    const auto value = [&](int row, int column) {
        const SheetCell* c = list.find(row, column);
        return c ? c->number : -1.0;
    };
    ASSERT_EQ(list.find(totals, 6)->type, SheetCell::Type::Formula);
    EXPECT_NEAR(value(totals, 6), r.figures.workTime, 1e-6);              // work and credited drive
    EXPECT_NEAR(value(totals, 6), 3 * (7 + 20.25 / 60 - 7.0 / 60) + (1 + 0.75 / 60) / 2, 1e-6);
    EXPECT_NEAR(value(totals, 7), r.table.totals.pause, 1e-6);            // pause
    EXPECT_NEAR(value(totals, 7), 3 * 7.0 / 60, 1e-6);
    EXPECT_NEAR(value(totals, 11), r.table.totals.drive, 1e-6);           // drive
    EXPECT_NEAR(value(5, 6), 7 + 20.25 / 60 - 7.0 / 60, 1e-9);            // the hours, not their text
    const SheetCell* date = list.find(5, 1);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->type, SheetCell::Type::Number);
    EXPECT_EQ(date->style.numFormat, QStringLiteral("yyyy/mm/dd"));
    EXPECT_EQ(date->number, double(QDate(1899, 12, 30).daysTo(QDate(2024, 4, 1))));
    ASSERT_EQ(r.projects.size(), 1);
    // 3 x 25995 seconds of work and 3645 seconds of drive credited at 50 %, as the summary has them.
    EXPECT_DOUBLE_EQ(r.projects.at(0).hours, 3 * 25995 / 3600.0 + 3645 / 3600.0 * 0.5);
    EXPECT_NEAR(r.projects.at(0).hours, r.figures.workTime, 1e-12);
}

HF_INSTANTIATE_STORE_TESTS(StoreReportTest);

} // namespace
