// SPDX-License-Identifier: GPL-3.0-or-later
// The store keeps a closed month as it was closed, whichever program writes: below level 3
// every write into it is refused in the server's words and leaves nothing behind.
#include "EntryHelpers.h"
#include "services/Clock.h"
#include "services/Identity.h"
#include "store/ClosedMonths.h"
#include "store/StoreRefusal.h"

#include <functional>

namespace hf::test {
namespace {

// Every date in this file falls in 2024.
QDateTime at(int month, int day, int hour) { return QDateTime(QDate(2024, month, day), QTime(hour, 0)); }

class ClosedMonthWrites : public StoreFixture {
public:
    using StoreFixture::db;

protected:
    // Leaves one entry in March and one in April, then closes March, so each test starts with a
    // closed month beside an open one.
    void SetUp() override {
        StoreFixture::SetUp();
        if (HasFatalFailure())
            return;
        me = GetWinBenutzer();
        // A server without the set-up has no table of its own; the store's guard does not
        // depend on the server's triggers, so a bare table shows it there too.
        if (backend() != Backend::File) {
            ASSERT_TRUE(db().ExecSQL(QStringLiteral(
                "CREATE TABLE Monatsabschluss (Anwender VARCHAR(50) NOT NULL, Jahr INTEGER NOT NULL, Monat INTEGER NOT NULL, "
                "Zeit TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, Rolle VARCHAR(64) DEFAULT CURRENT_USER, Werte TEXT, "
                "PRIMARY KEY (Anwender, Jahr, Monat))")));
            db().SetClosedMonthsSeen();   // as the set-up tells the connection that made it
        }
        // The rules are set while no month is closed yet.
        ASSERT_TRUE(db().SetRegeln(me, 40, 5, 30, 0, 0));
        march = add(at(3, 11, 8), at(3, 11, 12));
        april = add(at(4, 2, 8), at(4, 2, 12));
        ASSERT_TRUE(months::Close(db(), me, 3, 2024, QStringLiteral("{}")).ok);
    }
    int add(const QDateTime& from, const QDateTime& to) {
        QString pause = QStringLiteral("00:00:00");
        // Also writes through AddNewEntry, but expects it to succeed.
        EXPECT_EQ(db().AddNewEntry(me, from, to, QStringLiteral("P1"), {}, pause, {}, false, false), clsDatabase::EntryResult::Stored);
        // Takes the largest ID in Status as the new entry's id.
        return int(count(QStringLiteral("SELECT max(ID) FROM Status")));
    }

public:
    // Returns the outcome instead of expecting success, so refused writes can be checked.
    bool addEntry(const QDateTime& from, const QDateTime& to) {
        QString pause = QStringLiteral("00:00:00");
        return db().AddNewEntry(me, from, to, QStringLiteral("P2"), {}, pause, {}, false, false) == clsDatabase::EntryResult::Stored;
    }
    bool modify(int id, const QDateTime& from, const QDateTime& to, const QString& remark) {
        QString pause = QStringLiteral("00:00:00");
        return db().ModifyEntry(id, me, from, to, QStringLiteral("P1"), remark, pause, {}, false) == clsDatabase::EntryResult::Stored;
    }
    // A snapshot of the user's entries and opening balances. Comparing it before and after a
    // refused write proves the write left nothing behind.
    QString rows() {
        QStringList out;
        for (const StoredEntry& e : entriesOf(db(), me))
            out << span(e) + QLatin1Char(' ') + e.remark.toString();
        double rest = 0, over = 0, sick = 0;
        db().GetVorgaben(me, rest, over, sick);
        out << QStringLiteral("balances %1 %2 %3").arg(rest).arg(over).arg(sick);
        return out.join(QLatin1Char('\n'));
    }

    QString me;
    int march = 0;
    int april = 0;
};

struct Write {
    const char* name;
    std::function<bool(ClosedMonthWrites&)> run;
    // True when the write must be refused below level 3.
    bool intoClosed;   // touches the closed month
};

TEST_P(ClosedMonthWrites, OnlyTheAdministratorWritesIntoAClosedMonth) {
    // Moving an entry out of March still touches March, and so does changing the opening balances.
    const Write writes[] = {
        {"add into it", [](ClosedMonthWrites& t) { return t.addEntry(at(3, 12, 8), at(3, 12, 9)); }, true},
        {"add across its end", [](ClosedMonthWrites& t) { return t.addEntry(at(3, 31, 22), at(4, 1, 2)); }, true},
        {"change an entry of it", [](ClosedMonthWrites& t) { return t.modify(t.march, at(3, 11, 8), at(3, 11, 12), QStringLiteral("x")); }, true},
        {"move an entry into it", [](ClosedMonthWrites& t) { return t.modify(t.april, at(3, 13, 8), at(3, 13, 9), {}); }, true},
        {"move an entry out of it", [](ClosedMonthWrites& t) { return t.modify(t.march, at(4, 3, 8), at(4, 3, 9), {}); }, true},
        {"delete an entry of it", [](ClosedMonthWrites& t) { return t.db().DeleteItem(t.march, t.me); }, true},
        {"change the opening balances", [](ClosedMonthWrites& t) { return t.db().SetVorgaben(t.me, 5, 2, 1); }, true},
        {"add beside it", [](ClosedMonthWrites& t) { return t.addEntry(at(4, 4, 8), at(4, 4, 9)); }, false},
        {"change an entry beside it", [](ClosedMonthWrites& t) { return t.modify(t.april, at(4, 2, 8), at(4, 2, 12), QStringLiteral("y")); }, false},
    };
    // Another user is given level 3, and the user's own level is lowered to 1.
    ASSERT_TRUE(db().SetUserRights(QStringLiteral("stand-in.admin"), 3));
    ASSERT_TRUE(db().SetUserRights(me, 1));
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        const QString before = rows();
        // Clearing the last error makes refusal::Of below report this write's refusal, not an
        // earlier one.
        db().ForgetLastError();
        // A write succeeds exactly when it stays out of the closed month.
        EXPECT_EQ(w.run(*this), !w.intoClosed);
        if (w.intoClosed) {
            EXPECT_EQ(rows(), before);
            const refusal::Refusal r = refusal::Of(db());
            EXPECT_EQ(r.kind, refusal::Kind::MonthClosed);
            // The refused month is given as year and month, "yyyy-MM".
            EXPECT_EQ(r.month, QStringLiteral("2024-03"));
            EXPECT_FALSE(refusal::Message(r).isEmpty());
        }
    }
    // At level 3 the same writes run again in list order, each on the data the one before left,
    // and all must succeed.
    ASSERT_TRUE(db().SetUserRights(me, 3));
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        EXPECT_TRUE(w.run(*this)) << db().LastErrorText().toStdString();
    }
}

// A series is written in the caller's transaction: one day in the closed month and none of
// the series is kept.
TEST_P(ClosedMonthWrites, ASeriesReachingIntoItKeepsNothing) {
    ASSERT_TRUE(db().SetUserRights(QStringLiteral("stand-in.admin"), 3));
    ASSERT_TRUE(db().SetUserRights(me, 1));
    const QString before = rows();
    {
        // The series shares this one transaction.
        Transaction tx(db());
        bool ok = tx.active();
        // The second day, 29 March, is in the closed month; once ok is false, the short-circuit
        // skips the day after it.
        for (const QDateTime& day : {at(4, 8, 8), at(3, 29, 8), at(4, 9, 8)})
            ok = ok && addEntry(day, day.addSecs(3600));
        EXPECT_FALSE(ok);
        // Commit must fail after the refusal.
        EXPECT_FALSE(tx.commit());
    }
    // Even 8 April, written before the refusal, is gone.
    EXPECT_EQ(rows(), before);
}

// The profile's rules reach the current month at once: while it is closed they are an
// administrator's to change.
TEST_P(ClosedMonthWrites, RulesWaitForTheCurrentMonth) {
    const QDate today = Clock::today();
    // The month closed here is the current one, taken from Clock.
    ASSERT_TRUE(months::Close(db(), me, today.month(), today.year(), QStringLiteral("{}")).ok);
    ASSERT_TRUE(db().SetUserRights(QStringLiteral("stand-in.admin"), 3));
    ASSERT_TRUE(db().SetUserRights(me, 1));
    clsDatabase::WorkingRules rules = db().GetRules(me);
    rules.hours = 20;
    // At level 1 both ways of setting the rules are refused.
    EXPECT_FALSE(db().SetRules(me, rules));
    EXPECT_EQ(refusal::Of(db()).kind, refusal::Kind::MonthClosed);
    EXPECT_FALSE(db().SetRegeln(me, 20, 5, 30, 0, 0));
    // The stored hours are still the 40 set in SetUp.
    EXPECT_EQ(db().GetRules(me).hours, 40);
    ASSERT_TRUE(db().SetUserRights(me, 3));
    EXPECT_TRUE(db().SetRules(me, rules));
    EXPECT_EQ(db().GetRules(me).hours, 20);
}

} // namespace

// Runs these tests once for each store backend.
HF_INSTANTIATE_STORE_TESTS(ClosedMonthWrites);

} // namespace hf::test
