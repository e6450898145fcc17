// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/engines/Engine.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <unistd.h>

using namespace hf;

namespace {

// A local port nobody listens on.
quint16 UnusedPort() {
    // Binding to port 0 on loopback lets the kernel pick a free port, and getsockname reads that
    // port back. The socket is closed before returning, so nothing listens there and a connection
    // to it is refused rather than left waiting.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Every test works in a schema of its own, named after the process, and drops it after.
class OdbcEngineTest : public ::testing::Test {
protected:
    // The schema name joins the process id with a random number, so parallel test processes and
    // repeated runs never share a schema. m_admin stays open on the base connection for the whole
    // test, so TearDown can drop the schema and tests can look at the engine's work from a second
    // session.
    void SetUp() override {
        m_base = test::OdbcConnectString();
        // A skip in SetUp still runs TearDown, where the null m_admin is caught by its first
        // check.
        if (m_base.isEmpty()) GTEST_SKIP() << "HORAFLUX_TEST_ODBC is not set";
        m_schema = QStringLiteral("hf_engines_%1_%2").arg(::getpid()).arg(QRandomGenerator::global()->bounded(1000000));
        m_admin = MakeOdbcEngine();
        const DbError e = m_admin->open(m_base, QString(), false);
        // A fatal failure in SetUp stops gtest from running the test body.
        ASSERT_FALSE(e) << e.description.toStdString();
        ASSERT_FALSE(m_admin->execute(QStringLiteral("CREATE SCHEMA ") + m_schema));
        // Every engine made by open() gets this ConnSettings clause, so its unqualified table
        // names resolve in the test's schema. m_admin lacks it, which is why its counts name the
        // table as schema.T.
        m_location = m_base + QStringLiteral(";ConnSettings=SET search_path TO ") + m_schema;
    }
    void TearDown() override {
        // CASCADE takes every table and view the test made along with the schema. It is skipped
        // when the admin connection never opened.
        if (m_admin && m_admin->isOpen()) m_admin->execute(QStringLiteral("DROP SCHEMA ") + m_schema + QStringLiteral(" CASCADE"));
    }

    std::unique_ptr<Engine> open() {
        auto engine = MakeOdbcEngine();
        // EXPECT rather than ASSERT, because an ASSERT cannot sit in a function returning a value.
        // The engine is returned even when opening failed.
        const DbError e = engine->open(m_location, QString(), false);
        EXPECT_FALSE(e) << e.description.toStdString();
        return engine;
    }

    static qlonglong count(Engine& engine, const QString& sql) {
        ResultSetPtr rs;
        const DbError e = engine.query(sql, rs);
        EXPECT_FALSE(e) << e.description.toStdString();
        // Yields the first column of the first row, or -1 when the query failed or returned no
        // row, so -1 stays distinct from a real count of 0.
        return rs && !rs->isEOF() ? rs->Fields(0).toLongLong() : -1;
    }

    QString m_base, m_schema, m_location;
    std::unique_ptr<Engine> m_admin;
};

TEST_F(OdbcEngineTest, ConnectsAndReportsPostgreSQL) {
    auto engine = open();
    ASSERT_TRUE(engine->isOpen());
    EXPECT_EQ(engine->dialect(), Dialect::PostgreSQL);
    EXPECT_TRUE(engine->connectText().startsWith(QLatin1String("ODBC;")));
    EXPECT_TRUE(engine->connectText().contains(QLatin1String("horaflux_test"))) << engine->connectText().toStdString();
    // The text after "ODBC;" is accepted as well, and the completed text connects again.
    auto bare = MakeOdbcEngine();
    // mid(5) drops the first five characters, the "ODBC;" the comment above expects the location
    // to start with.
    EXPECT_FALSE(bare->open(m_location.mid(5), QString(), false));
    auto again = MakeOdbcEngine();
    // The text connectText reports is itself a valid location: opening a second engine with it
    // must work.
    EXPECT_FALSE(again->open(engine->connectText(), QString(), false));
    EXPECT_EQ(count(*again, QStringLiteral("SELECT 1")), 1);
    engine->close();
    EXPECT_FALSE(engine->isOpen());
    // After close, a statement reports NotOpen instead of opening the connection again.
    EXPECT_EQ(engine->execute(QStringLiteral("SELECT 1")).number, DbErr::NotOpen);
}

TEST_F(OdbcEngineTest, ValuesComeBackTyped) {
    auto engine = open();
    // The columns mix padded char, timestamps, text, double and int. The second row below carries
    // NULLs and a 20000-character text so that long values and nulls both pass through the reader.
    ASSERT_FALSE(engine->execute(QStringLiteral(
        "CREATE TABLE Status (ID serial PRIMARY KEY, Anwender char(50), Angemeldet timestamp, Abgemeldet timestamp, "
        "Bemerkung text, Pause timestamp, Faktor double precision, Rechte int)")));
    qint64 affected = -1;
    // The doubled quote is SQL's escape for the apostrophe in the name.
    ASSERT_FALSE(engine->execute(QStringLiteral(
        "INSERT INTO Status (Anwender, Angemeldet, Abgemeldet, Bemerkung, Pause, Faktor, Rechte) VALUES "
        "('O''Neil', '2004-03-05 08:00:00', '2004-03-05 12:30:00', NULL, '1899-12-30 00:30:00', 0.5, 2), "
        "('Else', '2004-03-06 09:00:00', '2004-03-06 10:00:00', repeat('x', 20000), NULL, NULL, NULL)"), &affected));
    EXPECT_EQ(affected, 2);
    ResultSetPtr rs;
    ASSERT_FALSE(engine->query(QStringLiteral("SELECT * FROM Status ORDER BY ID"), rs));
    ASSERT_EQ(rs->RecordCount(), 2);
    // A serial (int4) key comes back widened to qlonglong.
    EXPECT_EQ(rs->Fields(QStringLiteral("ID")).typeId(), QMetaType::LongLong);
    // The lowercase name finds the column, so field lookup does not depend on case. trimmed()
    // removes the blanks that char(50) pads with.
    EXPECT_EQ(rs->Fields(QStringLiteral("anwender")).toString().trimmed(), QStringLiteral("O'Neil"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Angemeldet")).toDateTime(), QDateTime(QDate(2004, 3, 5), QTime(8, 0)));
    EXPECT_EQ(rs->Fields(QStringLiteral("Pause")).toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 30)));
    EXPECT_EQ(rs->Fields(QStringLiteral("Faktor")).typeId(), QMetaType::Double);
    EXPECT_EQ(rs->Fields(QStringLiteral("Rechte")).toLongLong(), 2);
    // SQL NULL arrives as an invalid QVariant, not as an empty string or zero.
    EXPECT_FALSE(rs->Fields(QStringLiteral("Bemerkung")).isValid());
    rs->MoveNext();
    EXPECT_EQ(rs->Fields(QStringLiteral("Bemerkung")).toString(), QString(20000, QLatin1Char('x')));
    EXPECT_FALSE(rs->Fields(QStringLiteral("Rechte")).isValid());

    // In PostgreSQL, count(*) is bigint, sum of a bigint is numeric and avg of double is double.
    // The checks below show how each of these is mapped.
    ASSERT_FALSE(engine->query(QStringLiteral(
        "SELECT count(*) AS N, sum(Rechte::bigint) AS Total, avg(Faktor) AS Mean, max(Abgemeldet) AS Last, "
        "sum(EXTRACT(EPOCH FROM (Abgemeldet - Angemeldet)) / 3600) AS Hours FROM Status"), rs));
    EXPECT_EQ(rs->Fields(QStringLiteral("n")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(rs->Fields(QStringLiteral("n")).toLongLong(), 2);
    EXPECT_EQ(rs->Fields(QStringLiteral("total")).toLongLong(), 2);  // numeric without fraction
    EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("mean")).toDouble(), 0.5);
    EXPECT_EQ(rs->Fields(QStringLiteral("last")).toDateTime(), QDateTime(QDate(2004, 3, 6), QTime(10, 0)));
    // 08:00 to 12:30 is 4.5 hours and 09:00 to 10:00 is 1 hour: 5.5. EXTRACT(EPOCH) returns
    // seconds, hence the division by 3600.
    EXPECT_NEAR(rs->Fields(QStringLiteral("hours")).toDouble(), 5.5, 1e-9);

    // affected still holds 2 from the insert, so reading 0 shows it was overwritten for an update
    // that matched no row.
    ASSERT_FALSE(engine->execute(QStringLiteral("UPDATE Status SET Faktor = 1 WHERE ID < 0"), &affected));
    EXPECT_EQ(affected, 0);
}

// A date or time column of a table is recognised without asking the server: the driver's
// way costs a catalog query and two statement_timeout switches, three round trips a query.
// The server shows the last statement of a session: it must be the query itself.
TEST_F(OdbcEngineTest, DateColumnsAreReadWithoutCatalogQueries) {
    auto engine = open();
    ASSERT_FALSE(engine->execute(QStringLiteral(
        "CREATE TABLE Feiertage (ID serial PRIMARY KEY, FixDate date, Beginn time, Stempel timestamp)")));
    ASSERT_FALSE(engine->execute(QStringLiteral(
        "INSERT INTO Feiertage (FixDate, Beginn, Stempel) VALUES ('2004-03-06', '07:30:00', '2004-03-06 10:00:00')")));
    // The backend pid is taken first, because pg_stat_activity is looked up by it below.
    const qlonglong pid = count(*engine, QStringLiteral("SELECT pg_backend_pid()"));
    const QString sql = QStringLiteral("SELECT FixDate, Beginn, Stempel FROM Feiertage");
    ResultSetPtr rs;
    ASSERT_FALSE(engine->query(sql, rs));
    // A date column becomes a QDateTime at midnight.
    EXPECT_EQ(rs->Fields(QStringLiteral("FixDate")).toDateTime(), QDateTime(QDate(2004, 3, 6), QTime(0, 0)));
    // A time column comes back on the date 1899-12-30, the same form the Pause column was stored
    // in above.
    EXPECT_EQ(rs->Fields(QStringLiteral("Beginn")).toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(7, 30)));
    EXPECT_EQ(rs->Fields(QStringLiteral("Stempel")).toDateTime(), QDateTime(QDate(2004, 3, 6), QTime(10, 0)));
    ResultSetPtr last;
    // m_admin reads the engine's row from another session. Had the engine sent any catalog lookup
    // after the query, that statement would show here instead.
    ASSERT_FALSE(m_admin->query(QStringLiteral("SELECT query FROM pg_stat_activity WHERE pid = %1").arg(pid), last));
    ASSERT_FALSE(last->isEOF());
    EXPECT_EQ(last->Fields(0).toString().trimmed(), sql);
}

TEST_F(OdbcEngineTest, FailuresCarryTheServersMessage) {
    auto engine = open();
    const DbError e = engine->execute(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"));
    EXPECT_EQ(e.number, DbErr::Failed);
    // The server folds the unquoted table name to lowercase, and the description carries its
    // message unchanged.
    EXPECT_TRUE(e.description.contains(QLatin1String("nosuchtable"))) << e.description.toStdString();
    ResultSetPtr rs;
    // A failing query returns a true DbError and leaves the result pointer null.
    EXPECT_TRUE(engine->query(QStringLiteral("SELECT FROM WHERE"), rs));
    EXPECT_EQ(rs, nullptr);
    // In autocommit a failed statement leaves no aborted transaction behind, so the next one runs.
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT 2")), 2);  // the connection carries on
}

TEST_F(OdbcEngineTest, WrongLoginAndServerDown) {
    QString wrong = m_base;
    // Only the password value up to the next semicolon is replaced; a rejected login must map to
    // InvalidPassword, not to a generic failure.
    wrong.replace(QRegularExpression(QStringLiteral("PWD=[^;]*")), QStringLiteral("PWD=wrong"));
    auto engine = MakeOdbcEngine();
    EXPECT_EQ(engine->open(wrong, QString(), false).number, DbErr::InvalidPassword);
    EXPECT_FALSE(engine->isOpen());

    const quint16 port = UnusedPort();
    QString down = m_base;
    // Points the same string at the port nothing listens on.
    down.replace(QRegularExpression(QStringLiteral("PORT=\\d+")), QStringLiteral("PORT=%1").arg(port));
    QElapsedTimer timer;
    timer.start();
    const DbError e = engine->open(down, QString(), false);
    EXPECT_TRUE(e);
    EXPECT_FALSE(engine->isOpen());
    // A refused port should fail quickly; the 20 s bound catches an open that waits through long
    // timeouts or retries.
    EXPECT_LT(timer.elapsed(), 20000);
    // An engine left closed by a failed open still refuses statements with NotOpen.
    EXPECT_EQ(engine->execute(QStringLiteral("SELECT 1")).number, DbErr::NotOpen);
}

TEST_F(OdbcEngineTest, Transactions) {
    auto engine = open();
    ASSERT_FALSE(engine->execute(QStringLiteral("CREATE TABLE T (A int)")));
    ASSERT_FALSE(engine->begin());
    ASSERT_FALSE(engine->execute(QStringLiteral("INSERT INTO T VALUES (1)")));
    // The insert is uncommitted, so the admin's separate session still counts 0.
    EXPECT_EQ(count(*m_admin, QStringLiteral("SELECT count(*) FROM %1.T").arg(m_schema)), 0);  // not visible yet
    ASSERT_FALSE(engine->rollback());
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM T")), 0);

    ASSERT_FALSE(engine->begin());
    ASSERT_FALSE(engine->execute(QStringLiteral("INSERT INTO T VALUES (1)")));
    ASSERT_FALSE(engine->execute(QStringLiteral("INSERT INTO T VALUES (2)")));
    ASSERT_FALSE(engine->commit());
    EXPECT_EQ(count(*m_admin, QStringLiteral("SELECT count(*) FROM %1.T").arg(m_schema)), 2);

    // A failing statement spoils the transaction; rolling back undoes the statements before it.
    ASSERT_FALSE(engine->begin());
    ASSERT_FALSE(engine->execute(QStringLiteral("DELETE FROM T")));
    // The failure puts the PostgreSQL transaction in an aborted state, yet rollback below must
    // still succeed.
    EXPECT_TRUE(engine->execute(QStringLiteral("INSERT INTO Nowhere VALUES (1)")));
    EXPECT_FALSE(engine->rollback());
    // Two rows again: the DELETE before the failure was undone too.
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM T")), 2);
    // Back in autocommit: a single statement is visible to others at once.
    ASSERT_FALSE(engine->execute(QStringLiteral("INSERT INTO T VALUES (3)")));
    EXPECT_EQ(count(*m_admin, QStringLiteral("SELECT count(*) FROM %1.T").arg(m_schema)), 3);
}

TEST_F(OdbcEngineTest, LostConnectionIsTransientOutsideATransaction) {
    auto engine = open();
    ASSERT_FALSE(engine->execute(QStringLiteral("CREATE TABLE T (A int)")));
    // Reads the engine's own backend pid, has the admin session terminate it, then waits 200 ms so
    // the closed socket is noticed by the next call. An ASSERT in the lambda returns only from the
    // lambda.
    auto terminate = [&] {
        const qlonglong pid = count(*engine, QStringLiteral("SELECT pg_backend_pid()"));
        ASSERT_FALSE(m_admin->execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)));
        QThread::msleep(200);
    };
    terminate();
    const DbError lost = engine->execute(QStringLiteral("INSERT INTO T VALUES (1)"));
    // Outside a transaction, the first statement after the loss reports CallFailed, which marks
    // the failure as one worth retrying.
    EXPECT_EQ(lost.number, DbErr::CallFailed) << lost.source.toStdString() << ": " << lost.description.toStdString();
    EXPECT_FALSE(engine->execute(QStringLiteral("INSERT INTO T VALUES (1)")));  // the retry runs on a new connection
    // One row: the insert that hit the dead connection left nothing.
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM T")), 1);

    ASSERT_FALSE(engine->begin());
    ASSERT_FALSE(engine->execute(QStringLiteral("INSERT INTO T VALUES (2)")));
    terminate();
    const DbError e = engine->execute(QStringLiteral("INSERT INTO T VALUES (3)"));
    EXPECT_EQ(e.number, DbErr::Failed);  // not to be retried: the transaction is gone
    // The result is ignored, since the connection under the transaction is already gone.
    engine->rollback();
    // Still 1: the insert of 2 died with the transaction.
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM T")), 1);
}

// Settings of the session ride with the next statement instead of costing a round trip
// each, and a new connection after a lost one gets them again.
TEST_F(OdbcEngineTest, SessionSettingsComeWithTheNextStatementAndAfterAReconnection) {
    auto engine = open();
    // The apostrophe in the value checks that the setting is quoted when it is sent.
    engine->setSessionSetting(QStringLiteral("application_name"), QStringLiteral("hf-test's"));
    const QString sql = QStringLiteral("SELECT current_setting('application_name') AS a, current_setting('statement_timeout') AS t, "
                                       "pg_backend_pid() AS p");
    auto settings = [&](qlonglong* pid) {
        ResultSetPtr rs;
        const DbError e = engine->query(sql, rs);
        // Maps a CallFailed error to "lost", any other error to its description, and success to
        // "application_name|statement_timeout".
        if (e) return e.number == DbErr::CallFailed ? QStringLiteral("lost") : e.description;
        if (pid) *pid = rs->Fields(2).toLongLong();
        return rs->Fields(0).toString() + QLatin1Char('|') + rs->Fields(1).toString();
    };
    qlonglong pid = 0;
    // This test never sets statement_timeout, so the 2min comes from the engine or the
    // connection's own settings.
    EXPECT_EQ(settings(&pid), QStringLiteral("hf-test's|2min"));
    ASSERT_FALSE(m_admin->execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)));
    QThread::msleep(200);
    EXPECT_EQ(settings(nullptr), QStringLiteral("lost"));
    qlonglong next = 0;
    EXPECT_EQ(settings(&next), QStringLiteral("hf-test's|2min"));
    // A different backend pid proves a new connection, and the expected text proves the settings
    // were applied to it again.
    EXPECT_NE(next, pid);
    // A command that no transaction may hold still runs with settings pending.
    engine->setSessionSetting(QStringLiteral("application_name"), QStringLiteral("second"));
    // VACUUM cannot run inside a transaction block, so the pending setting must not wrap it in
    // one.
    EXPECT_FALSE(engine->execute(QStringLiteral("VACUUM pg_class")));
    // The new value is in force by the next query.
    EXPECT_EQ(settings(nullptr), QStringLiteral("second|2min"));
}

// Reads sent together come back in order, each with its columns; one failure fails all.
TEST_F(OdbcEngineTest, ReadsInOneMessage) {
    auto engine = open();
    ASSERT_FALSE(engine->execute(QStringLiteral("CREATE TABLE T (A int)")));
    ASSERT_FALSE(engine->execute(QStringLiteral("INSERT INTO T VALUES (2), (1)")));
    std::vector<ResultSetPtr> rs;
    // The third query matches no row, which checks that an empty result still keeps its columns.
    ASSERT_FALSE(engine->queryBatch({QStringLiteral("SELECT count(*) AS n FROM T"), QStringLiteral("SELECT A FROM T ORDER BY A"),
                                     QStringLiteral("SELECT 'x' AS x WHERE false")},
                                    rs));
    ASSERT_EQ(rs.size(), 3u);
    EXPECT_EQ(rs[0]->Fields(QStringLiteral("n")).toInt(), 2);
    EXPECT_EQ(rs[1]->RecordCount(), 2);
    // Ordered by A, so the first row holds 1.
    EXPECT_EQ(rs[1]->Fields(QStringLiteral("A")).toInt(), 1);
    EXPECT_TRUE(rs[2]->isEOF());
    EXPECT_TRUE(rs[2]->hasColumn(QStringLiteral("x")));
    // The first query is valid, yet the whole batch fails and the output vector is emptied.
    EXPECT_TRUE(engine->queryBatch({QStringLiteral("SELECT 1"), QStringLiteral("SELECT * FROM Nowhere")}, rs));
    EXPECT_TRUE(rs.empty());
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT 2")), 2);
}

// A transaction for writes holds nothing on the server until its first write; a full one
// inside it starts it at once, so a query that writes is undone with the rest.
TEST_F(OdbcEngineTest, ATransactionForWritesStartsWithItsFirstWrite) {
    auto engine = open();
    ASSERT_FALSE(engine->execute(QStringLiteral("CREATE TABLE T (A int)")));
    const qlonglong pid = count(*engine, QStringLiteral("SELECT pg_backend_pid()"));
    // Counts 1 while the engine's backend has a server transaction open (xact_start set), and 0
    // otherwise.
    const QString open = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1 AND xact_start IS NOT NULL").arg(pid);
    ASSERT_FALSE(engine->beginForWrites());
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM T")), 0);
    // The read inside beginForWrites opened no transaction on the server.
    EXPECT_EQ(count(*m_admin, open), 0);
    // Committing when nothing was started still succeeds.
    EXPECT_FALSE(engine->commit());

    ASSERT_FALSE(engine->beginForWrites());
    ASSERT_FALSE(engine->execute(QStringLiteral("INSERT INTO T VALUES (1)")));
    // The first write opened the transaction on the server.
    EXPECT_EQ(count(*m_admin, open), 1);
    EXPECT_EQ(count(*m_admin, QStringLiteral("SELECT count(*) FROM %1.T").arg(m_schema)), 0);
    EXPECT_FALSE(engine->rollback());

    ASSERT_FALSE(engine->beginForWrites());
    // startDeferred opens the server transaction at once. The INSERT ... RETURNING below goes
    // through query(), which would otherwise not count as the first write.
    ASSERT_FALSE(engine->startDeferred());
    ResultSetPtr rs;
    ASSERT_FALSE(engine->query(QStringLiteral("INSERT INTO T VALUES (2) RETURNING A"), rs));
    EXPECT_FALSE(engine->rollback());
    // 0 rows: the insert made through query() was rolled back with the transaction.
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM T")), 0);
}

TEST_F(OdbcEngineTest, TableDefinitions) {
    auto engine = open();
    ASSERT_FALSE(engine->execute(QStringLiteral("CREATE TABLE Status (ID int, Anwender char(50), Angemeldet timestamp)")));
    ASSERT_FALSE(engine->execute(QStringLiteral("CREATE VIEW Anwender AS SELECT Anwender, max(Angemeldet) AS Erste FROM Status GROUP BY Anwender")));
    // The view is not listed, so tableNames returns base tables only; this schema holds exactly
    // one.
    const QStringList tables = engine->tableNames();
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables.first().toLower(), QStringLiteral("status"));
    // The name is matched regardless of case, and the columns come back in the order they were
    // defined.
    EXPECT_EQ(engine->columnNames(QStringLiteral("STATUS")).join(QLatin1Char(',')).toLower(), QStringLiteral("id,anwender,angemeldet"));
    EXPECT_TRUE(engine->columnNames(QStringLiteral("Nothing")).isEmpty());
    EXPECT_TRUE(engine->viewExists(QStringLiteral("ANWENDER")));
    EXPECT_FALSE(engine->viewExists(QStringLiteral("Status")));
    // The definition is the server's stored text, which names the table in lowercase.
    EXPECT_TRUE(engine->viewDefinition(QStringLiteral("anwender")).contains(QLatin1String("FROM status"), Qt::CaseInsensitive));
    // Tables of other schemas do not count: the admin connection works in another one.
    const QString own = m_schema + QStringLiteral("_only");
    ASSERT_FALSE(engine->execute(QStringLiteral("CREATE TABLE ") + own + QStringLiteral(" (A int)")));
    EXPECT_TRUE(engine->tableNames().contains(own, Qt::CaseInsensitive));
    // The admin connection uses the default search path, so neither names nor columns of the test
    // schema reach it.
    EXPECT_FALSE(m_admin->tableNames().contains(own, Qt::CaseInsensitive));
    EXPECT_TRUE(m_admin->columnNames(own).isEmpty());
}

TEST_F(OdbcEngineTest, TwoWriterProcessesAndAKilledOne) {
    auto engine = open();
    // One execute call carries several statements separated by semicolons.
    ASSERT_FALSE(engine->execute(QStringLiteral(
        "CREATE TABLE Rows (Tag text, N int); CREATE TABLE Loose (Tag text); CREATE TABLE Counter (N int); INSERT INTO Counter VALUES (0)")));
    constexpr int kCount = 60;
    const QString helper = QStringLiteral(HF_ENGINE_HELPER);
    QProcess a, b;
    // The two helper processes write to the same schema at the same time, each tagging its rows
    // with its own letter.
    a.start(helper, {"write", m_location, "", "a", QString::number(kCount)});
    b.start(helper, {"write", m_location, "", "b", QString::number(kCount)});
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    // Each writer adds kCount rows to Rows and kCount to Loose.
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM Rows")), 2 * kCount);
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM Loose")), 2 * kCount);
    // The counter starts at 0 and must reach 120, so neither process overwrote an increment of the
    // other.
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT N FROM Counter")), 2 * kCount);

    QProcess p;
    p.start(helper, {"killme", m_location, "", "300"});
    // Output from the helper shows it has started its work. SIGKILL then ends it with no chance to
    // commit or close.
    ASSERT_TRUE(p.waitForReadyRead(60000)) << p.readAllStandardError().toStdString();
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished();
    // No row tagged 'killed' survives: the killed process's open transaction leaves nothing
    // behind.
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM Rows WHERE Tag = 'killed'")), 0);
}

} // namespace
