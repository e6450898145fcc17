// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreFixture.h"

#include <QThread>

using namespace hf;
using hf::test::Backend;
using hf::test::StoreHelperProcess;

namespace {

class TransactionTest : public hf::test::StoreFixture {
protected:
    bool insert(const QString& project) {
        // The name is pasted into the SQL unquoted, so callers pass only names without single
        // quotes.
        return db().ExecSQL(QStringLiteral("INSERT INTO SimpleProjects (Project, Description) VALUES ('") + project + QStringLiteral("', '')"));
    }
    qlonglong projects() { return count(QStringLiteral("SELECT count(*) FROM SimpleProjects")); }
};

// Nested Transaction objects share one database transaction. After the inner commit the store is
// still in a transaction, a second store sees 0 rows, and only the outer commit makes both rows
// visible.
TEST_P(TransactionTest, NestedCommitsReachTheDatabaseOnlyAtTheOutermost) {
    {
        Transaction outer(db());
        ASSERT_TRUE(outer.active());
        ASSERT_TRUE(insert(QStringLiteral("A")));
        {
            Transaction inner(db());
            ASSERT_TRUE(inner.active());
            ASSERT_TRUE(insert(QStringLiteral("B")));
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_TRUE(db().inTransaction());
        // A second store does not see uncommitted rows.
        auto other = openStore();
        EXPECT_EQ(count(*other, QStringLiteral("SELECT count(*) FROM SimpleProjects")), 0);
        // The second store is released before the outer commit runs.
        other.reset();
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(projects(), 2);
}

// A statement that fails at any depth spoils the whole transaction: the inner and the outer commit
// both return false, and A and B are both gone.
TEST_P(TransactionTest, FailedStatementInsideRollsBackTheWhole) {
    {
        Transaction outer(db());
        ASSERT_TRUE(insert(QStringLiteral("A")));
        {
            Transaction inner(db());
            ASSERT_TRUE(insert(QStringLiteral("B")));
            EXPECT_FALSE(db().ExecSQL(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)")));
            EXPECT_FALSE(inner.commit());
        }
        EXPECT_FALSE(outer.commit());   // reported to the caller
    }
    EXPECT_EQ(projects(), 0);
    // The store works on afterwards, outside and inside a new transaction.
    Transaction again(db());
    ASSERT_TRUE(insert(QStringLiteral("C")));
    EXPECT_TRUE(again.commit());
    EXPECT_EQ(projects(), 1);
}

// An inner Transaction left without commit also dooms the outer one. A lone Transaction left
// without commit rolls back its row.
TEST_P(TransactionTest, InnerRollbackOrEarlyExitUndoesEverything) {
    {
        Transaction outer(db());
        ASSERT_TRUE(insert(QStringLiteral("A")));
        {
            Transaction inner(db());
            ASSERT_TRUE(insert(QStringLiteral("B")));
        }   // left without commit
        EXPECT_FALSE(outer.commit());
    }
    EXPECT_EQ(projects(), 0);
    {
        Transaction only(db());
        ASSERT_TRUE(insert(QStringLiteral("A")));
    }
    EXPECT_EQ(projects(), 0);
    // Committing with nothing open reports false, not success.
    EXPECT_FALSE(db().CommitTransaction());   // nothing open
}

TEST_P(TransactionTest, NoTransactionWithoutConnection) {
    db().CloseDatabase();
    Transaction tx(db());
    // Once the store is closed, a Transaction cannot begin, and its commit fails too.
    EXPECT_FALSE(tx.active());
    EXPECT_FALSE(tx.commit());
}

// A process killed in the middle of a multi-statement write leaves none of it.
TEST_P(TransactionTest, KilledWriterLeavesNothing) {
    // The helper inserts 40 rows inside one open transaction, prints "ready" and then waits; it is
    // killed before it ever commits.
    StoreHelperProcess writer({QStringLiteral("midtx"), location(), QStringLiteral("Killed"), QStringLiteral("40")});
    ASSERT_TRUE(writer.ready()) << writer.errors().toStdString();
    writer.kill();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Status WHERE Anwender='Killed'")), 0);
    // ... and the database is free for the next writer.
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO Status (Anwender) VALUES ('Danach')")));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Status")), 1);
}

// Two processes writing at the same time both get all their rows in.
TEST_P(TransactionTest, ConcurrentWritersBothSucceed) {
    // Both helpers start without waiting, so they run at once. Each writes 150 rows, alternating
    // lone statements and one-row transactions.
    StoreHelperProcess first({QStringLiteral("write"), location(), QStringLiteral("Eins"), QStringLiteral("150")}, false);
    StoreHelperProcess second({QStringLiteral("write"), location(), QStringLiteral("Zwei"), QStringLiteral("150")}, false);
    EXPECT_TRUE(first.waitReady());
    EXPECT_TRUE(second.waitReady());
    // Exit code 0 means every write in that helper succeeded; otherwise its stderr is shown.
    EXPECT_EQ(first.finish(), 0) << first.errors().toStdString();
    EXPECT_EQ(second.finish(), 0) << second.errors().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Status WHERE Anwender='Eins'")), 150);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Status WHERE Anwender='Zwei'")), 150);
}

// The server drops the connection (restart, network): a lone statement is retried, a
// transaction fails as a whole and is reported.
TEST_P(TransactionTest, LostServerConnection) {
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "server only";
    // The raw engine connects to the scratch database itself, and pg_backend_pid excludes it from
    // the termination below.
    auto admin = scratch().rawEngine();
    auto dropOthers = [&] {
        const DbError e = admin->execute(QStringLiteral(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()"));
        ASSERT_FALSE(e) << e.description.toStdString();
        // Termination is asynchronous: wait until the store's backend is really gone.
        const QString others = QStringLiteral(
            "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()");
        // Polls at most 100 times, 50 ms apart, so about 5 s. FAIL then returns only from the
        // lambda, but it still marks the test failed.
        for (int i = 0; i < 100; ++i) {
            ResultSetPtr rs;
            if (!admin->query(others, rs) && rs && rs->Fields(0).toInt() == 0)
                return;
            QThread::msleep(50);
        }
        FAIL() << "the store's connection did not end";
    };
    dropOthers();
    // A lone query after the drop is retried on a new connection and sees the 15 rows that a new
    // layout puts in Refferenztage.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Refferenztage")), 15);
    dropOthers();
    EXPECT_TRUE(insert(QStringLiteral("nach dem Abbruch")));
    {
        Transaction tx(db());
        ASSERT_TRUE(insert(QStringLiteral("A")));
        // With the connection lost inside the transaction, the next statement fails instead of
        // being retried, since a retry would run without the transaction that held A. The commit
        // then reports the failure.
        dropOthers();
        EXPECT_FALSE(insert(QStringLiteral("B")));
        EXPECT_FALSE(tx.commit());
    }
    // Only the row inserted after the second drop survives; A went with the lost connection.
    EXPECT_EQ(projects(), 1);
}

HF_INSTANTIATE_STORE_TESTS(TransactionTest);

// Two programs starting at once on a database that does not exist yet (or is empty).
class FirstOpeningTest : public hf::test::ScratchFixture {};

TEST_P(FirstOpeningTest, TwoProgramsCreatingAtOnceMakeOneLayout) {
    // Both helpers open the same location at once, with no file yet or an empty server database,
    // and each must end with exit code 0, i.e. opened.
    StoreHelperProcess first({QStringLiteral("hold"), location()}, false);
    StoreHelperProcess second({QStringLiteral("hold"), location()}, false);
    EXPECT_TRUE(first.waitReady()) << first.errors().toStdString();
    EXPECT_TRUE(second.waitReady()) << second.errors().toStdString();
    EXPECT_EQ(first.finish(), 0);
    EXPECT_EQ(second.finish(), 0);
    // A third store then checks that exactly one layout was made: 15 Refferenztage rows, one
    // Global row, and the Anwender column and the SimpleProjects table readable.
    clsDatabase db;
    db.SetDatabasePath(location());
    ASSERT_TRUE(db.isConnected());
    EXPECT_EQ(hf::test::QueryCount(db, QStringLiteral("SELECT count(*) FROM Refferenztage")), 15);
    EXPECT_EQ(hf::test::QueryCount(db, QStringLiteral("SELECT count(*) FROM Global")), 1);
    EXPECT_TRUE(db.QuerySQL(QStringLiteral("SELECT MaxUeberstunden FROM Anwender")));
    EXPECT_TRUE(db.QuerySQL(QStringLiteral("SELECT count(*) FROM SimpleProjects")));
}

HF_INSTANTIATE_STORE_TESTS(FirstOpeningTest);

} // namespace
