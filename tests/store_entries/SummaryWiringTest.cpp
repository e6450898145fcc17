// SPDX-License-Identifier: GPL-3.0-or-later
// The entry and rules operations keep the monthly summaries in step.
#include "EntryHelpers.h"
#include "accounting/clsCurUser.h"
#include "accounting/clsSummary.h"
#include "services/Clock.h"
#include "session/Session.h"
#include "store/StoreEvents.h"

#include <QScopeGuard>

namespace hf::test {
namespace {

using R = clsDatabase::EntryResult;
// The apostrophe tests quoting; stored() spells the same name as 'O''Neil' in its SQL, so the two
// must change together.
const QString kUser = QStringLiteral("O'Neil");

class SummaryWiring : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        if (HasFatalFailure())
            return;
        // With the clock at 15 April 2004, April is the current month and March a past one, which
        // RulesChangeReachesTheCurrentMonthOnly relies on; TearDown puts back an invalid
        // QDateTime.
        Clock::setNow(QDateTime(QDate(2004, 4, 15), QTime(12, 0)));
        // Weekly hours 40 come first; the rules test reads them back as HoursInWeek() of March.
        ASSERT_TRUE(db().SetRegeln(kUser, 40, 5, 30, 0, 0));
    }
    void TearDown() override {
        Clock::setNow(QDateTime());
        StoreFixture::TearDown();
    }
    // Each call builds a fresh clsCurUser, so equal pointers in the tests mean GetSummary handed
    // back the same cached object, and unequal ones mean a new object.
    std::shared_ptr<clsSummary> summary(int month, int year) {
        clsCurUser profile;
        profile.Init(db(), kUser);
        return db().GetSummary(profile, month, year);
    }
    // Counts the summary rows kept in Zusammenfassung for a month of 2004, as opposed to the
    // cached objects that summary() returns.
    qlonglong stored(int month) {
        return count(QStringLiteral("SELECT count(*) FROM Zusammenfassung WHERE Anwender='O''Neil' AND Jahr=2004 AND Monat=")
                     + QString::number(month));
    }
};

TEST_P(SummaryWiring, EntriesRecalculateTheirMonthAndDropLaterOnes) {
    const auto april = summary(4, 2004);
    const auto may = summary(5, 2004);
    EXPECT_DOUBLE_EQ(april->WorkTimeInMonth(), 0.0);
    QString pause;
    // 08:00 to 16:00 with no pause gives 8.0 hours; the april pointer fetched before the write is
    // checked again below, so the cached object itself must change.
    ASSERT_EQ(db().AddNewEntry(kUser, apr(5, 8), apr(5, 16), QStringLiteral("P"), {}, pause, {}, true, false), R::Stored);
    EXPECT_NEAR(april->WorkTimeInMonth(), 8.0, 1e-9);   // the cached month was recalculated
    EXPECT_EQ(stored(4), 1);
    EXPECT_NE(summary(5, 2004), may);                    // May was dropped and made anew
    EXPECT_EQ(summary(4, 2004), april);

    const int id = entriesOf(db(), kUser).value(0).id;
    ASSERT_EQ(db().ModifyEntry(id, kUser, apr(5, 8), apr(5, 12), QStringLiteral("P"), {}, pause, {}, false), R::Stored);
    EXPECT_NEAR(summary(4, 2004)->WorkTimeInMonth(), 4.0, 1e-9);

    // Moved into May: April is left empty and forgets its stored summary.
    ASSERT_EQ(db().ModifyEntry(id, kUser, QDateTime(QDate(2004, 5, 3), QTime(8, 0)), QDateTime(QDate(2004, 5, 3), QTime(10, 0)),
                               QStringLiteral("P"), {}, pause, {}, false),
              R::Stored);
    // Once the only entry has moved to May, April has no entries left and its stored row is gone,
    // while summary(4, 2004) still answers with 0 hours.
    EXPECT_EQ(stored(4), 0);
    EXPECT_NEAR(summary(5, 2004)->WorkTimeInMonth(), 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(summary(4, 2004)->WorkTimeInMonth(), 0.0);

    ASSERT_TRUE(db().DeleteItem(id, kUser, true));
    EXPECT_EQ(stored(5), 0);
    EXPECT_DOUBLE_EQ(summary(5, 2004)->WorkTimeInMonth(), 0.0);
}

TEST_P(SummaryWiring, RulesChangeReachesTheCurrentMonthOnly) {
    put(db(), kUser, QDateTime(QDate(2004, 3, 1), QTime(8, 0)), QDateTime(QDate(2004, 3, 1), QTime(16, 0)));
    put(db(), kUser, apr(5, 8), apr(5, 16));
    ASSERT_DOUBLE_EQ(summary(3, 2004)->HoursInWeek(), 40.0);   // March is stored with 40 hours
    ASSERT_EQ(stored(3), 1);
    // Dropping the cache makes the next summary() build March and April afresh, so the rules read
    // below are the ones in force at that moment.
    db().ClearSummary();
    ASSERT_TRUE(db().SetRegeln(kUser, 20, 5, 30, 50, 0));
    EXPECT_DOUBLE_EQ(summary(4, 2004)->HoursInWeek(), 20.0);
    EXPECT_DOUBLE_EQ(summary(4, 2004)->DriveTimeSetting(), 50.0);
    db().ClearSummary();
    // March keeps 40 hours after the change to 20, because the clock puts the change in April.
    EXPECT_DOUBLE_EQ(summary(3, 2004)->HoursInWeek(), 40.0);
}

// A process that opens a store without its events wired would keep stale months and
// holidays in silence: the opening says so in the log, and only then.
QStringList g_warnings;
void collectWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && context.category && QLatin1String(context.category) == QLatin1String("horaflux.store"))
        g_warnings << text;
}

TEST_P(SummaryWiring, OpeningUnwiredIsToldInTheLog) {
    // The guard wires the events again however the test ends, because SetStoreEvents({}) would
    // otherwise leave later tests unwired.
    const auto rewire = qScopeGuard([] { WireStoreEvents(); });
    for (const bool wired : {false, true}) {
        if (wired)
            WireStoreEvents();
        else
            SetStoreEvents({});
        g_warnings.clear();
        // The handler is in place only while the store opens, so each pass sees only the warnings
        // of that opening; "not wired" must appear only in the unwired pass.
        const QtMessageHandler previous = qInstallMessageHandler(collectWarning);
        db().SetDatabasePath(location());
        qInstallMessageHandler(previous);
        ASSERT_TRUE(db().isConnected());
        EXPECT_EQ(g_warnings.filter(QStringLiteral("not wired")).isEmpty(), wired)
            << (wired ? "wired" : "unwired") << ": " << g_warnings.join(QLatin1Char('\n')).toStdString();
    }
}

HF_INSTANTIATE_STORE_TESTS(SummaryWiring);

} // namespace
} // namespace hf::test
