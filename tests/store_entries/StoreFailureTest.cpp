// SPDX-License-Identifier: GPL-3.0-or-later
// A failed write reaches the person as one message and the log as its cause: a refusal in
// plain words, any other failure in the caller's words, the database's text logged once.
#include "EntryHelpers.h"
#include "services/Identity.h"
#include "store/ClosedMonths.h"
#include "store/StoreRefusal.h"
#include "store/StoreResult.h"

namespace hf::test {
namespace {

QStringList g_logged;

void Collect(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    g_logged << QStringLiteral("%1 %2 %3").arg(int(type)).arg(QString::fromLatin1(context.category), text);
}

// The log lines of one call, and nothing of what ran before it.
Result failureLogged(const clsDatabase& db, const QString& message) {
    g_logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    Result r = store::Failure(db, message);
    qInstallMessageHandler(previous);
    return r;
}

void expectLoggedOnce(const Result& r) {
    ASSERT_EQ(g_logged.size(), 1) << g_logged.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(g_logged[0].startsWith(QStringLiteral("%1 horaflux.store ").arg(int(QtWarningMsg)))) << g_logged[0].toStdString();
    EXPECT_TRUE(g_logged[0].contains(r.cause())) << g_logged[0].toStdString();
}

class StoreFailure : public StoreFixture {};

TEST_P(StoreFailure, AWriteIntoAClosedMonthIsToldAsTheRefusal) {
    const QString me = GetWinBenutzer();
    if (backend() != Backend::File) {   // a server without the set-up: the store's own guard
        ASSERT_TRUE(db().ExecSQL(QStringLiteral(
            "CREATE TABLE Monatsabschluss (Anwender VARCHAR(50) NOT NULL, Jahr INTEGER NOT NULL, Monat INTEGER NOT NULL, "
            "Zeit TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, Rolle VARCHAR(64) DEFAULT CURRENT_USER, Werte TEXT, "
            "PRIMARY KEY (Anwender, Jahr, Monat))")));
        db().SetClosedMonthsSeen();
    }
    ASSERT_TRUE(months::Close(db(), me, 3, 2024, QStringLiteral("{}")).ok);
    ASSERT_TRUE(db().SetUserRights(QStringLiteral("stand-in.admin"), 3));
    ASSERT_TRUE(db().SetUserRights(me, 1));
    QString pause = QStringLiteral("00:00:00");
    ASSERT_EQ(db().AddNewEntry(me, QDateTime(QDate(2024, 3, 12), QTime(8, 0)), QDateTime(QDate(2024, 3, 12), QTime(9, 0)),
                               QStringLiteral("P"), {}, pause, {}, false, false),
              clsDatabase::EntryResult::Failed);

    const QString mine = QStringLiteral("the entry could not be stored");
    const Result r = failureLogged(db(), mine);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.message(), refusal::MessageOf(db()));
    EXPECT_NE(r.message(), mine);
    EXPECT_FALSE(r.message().isEmpty());
    EXPECT_TRUE(r.cause().contains(QStringLiteral("2024-03"))) << r.cause().toStdString();
    EXPECT_TRUE(store::Refused(db()));
    expectLoggedOnce(r);
}

// A failed batch of reads is told by its own cause, not by the failure before it (a stale
// SQLSTATE read as a refusal would tell the person "no right").
TEST_P(StoreFailure, AFailedBatchIsToldByItsOwnCause) {
    if (backend() == Backend::PostgreSQL) {
        ASSERT_EQ(db().QuerySQL(QStringLiteral("SELECT 1/0 AS n")), nullptr);
        ASSERT_EQ(db().LastErrorState(), QStringLiteral("22012"));
    } else {
        ASSERT_FALSE(db().ExecSQL(QStringLiteral("INSERT INTO Elsewhere (n) VALUES (1)")));
    }
    EXPECT_TRUE(db().QueryBatch({QStringLiteral("SELECT 1 AS n"), QStringLiteral("SELECT n FROM Nowhere")}).empty());
    EXPECT_TRUE(db().LastErrorText().contains(QStringLiteral("nowhere"), Qt::CaseInsensitive)) << db().LastErrorText().toStdString();
    if (backend() == Backend::PostgreSQL) {
        EXPECT_EQ(db().LastErrorState(), QStringLiteral("42P01"));
    }
}

TEST_P(StoreFailure, AnyOtherFailureKeepsTheCallersMessage) {
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("CREATE TABLE Fleeting (n INTEGER)")));
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("DROP TABLE Fleeting")));
    ASSERT_FALSE(db().ExecSQL(QStringLiteral("INSERT INTO Fleeting (n) VALUES (1)")));

    const QString mine = QStringLiteral("the number could not be stored");
    const Result r = failureLogged(db(), mine);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.message(), mine);
    EXPECT_TRUE(r.cause().contains(QStringLiteral("fleeting"), Qt::CaseInsensitive)) << r.cause().toStdString();
    EXPECT_FALSE(store::Refused(db()));
    expectLoggedOnce(r);
    if (backend() == Backend::PostgreSQL) {   // undefined table
        EXPECT_TRUE(g_logged.value(0).contains(QStringLiteral("SQLSTATE 42P01"))) << g_logged.value(0).toStdString();
    }
}

} // namespace

HF_INSTANTIATE_STORE_TESTS(StoreFailure);

} // namespace hf::test
