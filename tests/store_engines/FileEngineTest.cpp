// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/engines/CheckedFiles.h"
#include "store/engines/Engine.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <signal.h>

using namespace hf;

namespace {

// A second process that holds the database open until it is dropped.
class Holder {
public:
    // Exercises the file engine on real database files in a fresh temporary directory. It covers
    // typed values, the registered date functions, the password as encryption key, schema queries,
    // transactions, exclusive opening, password changes, concurrent writers, recovery after a
    // killed process and the record of sound files. Holder and raw QProcess objects run
    // HF_ENGINE_HELPER as a second process, so locking is tested across processes. Holder waits
    // for "ready" and its destructor closes the helper's stdin to end it. The fixture builds a
    // two-row Status table, reads single values and can query the file through the sqlcipher tool.
    Holder(const QString& path, const QString& password, const char* mode) {
        m_process.start(QStringLiteral(HF_ENGINE_HELPER), {QStringLiteral("hold"), path, password, QLatin1String(mode)});
        // If the helper cannot open the database it prints to stderr and exits 1, so stdout lacks
        // "ready" and m_ready stays false rather than the constructor failing.
        m_process.waitForReadyRead(20000);
        m_ready = m_process.readAllStandardOutput().startsWith("ready");
    }
    ~Holder() {
        // Closing stdin ends the helper's getline loop so it exits 0 and drops its handle. Only if
        // that takes over 10 seconds is it killed.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) m_process.kill();
        // Waiting again after a kill makes sure the process is gone, and its hold on the file with
        // it, before the test opens the database again.
        m_process.waitForFinished();
    }
    bool ready() const { return m_ready; }
    // The helper's Fail writes "what: number description", so callers can search this text for an
    // error number.
    QString errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

private:
    QProcess m_process;
    bool m_ready = false;
};

class FileEngineTest : public ::testing::Test {
protected:
    QString path(const char* name = "Horaflux.mdb") const { return m_dir.filePath(QLatin1String(name)); }

    // Returns the engine still open on the new file. A DbError tests true only on error, hence
    // EXPECT_FALSE. The doubled quote in 'O''Neil' stores a single apostrophe, and the second row
    // leaves Pause and Faktor NULL so both typed and empty values exist.
    std::unique_ptr<Engine> createWithRows(const QString& file, const QString& password) {
        auto engine = MakeFileEngine();
        EXPECT_FALSE(engine->create(file, password));
        EXPECT_FALSE(engine->execute(QStringLiteral(
            "CREATE TABLE Status (ID INTEGER PRIMARY KEY AUTOINCREMENT, Anwender VARCHAR(50), "
            "Angemeldet DATETIME, Abgemeldet DATETIME, Bemerkung TEXT, Pause DATETIME, Faktor DOUBLE)")));
        EXPECT_FALSE(engine->execute(QStringLiteral(
            "INSERT INTO Status (Anwender, Angemeldet, Abgemeldet, Bemerkung, Pause, Faktor) VALUES "
            "('O''Neil', '2004-03-05 08:00:00', '2004-03-05 12:30:00', NULL, '1899-12-30 00:30:00', 0.5), "
            "('Else', '2004-03-06 09:00:00', '2004-03-06 10:00:00', 'x', NULL, NULL)")));
        return engine;
    }

    // Returns the first column of the first row as a number. If the query fails, rs stays null and
    // -1 comes back, while the EXPECT records the failure without stopping the test.
    static qlonglong count(Engine& engine, const QString& sql) {
        ResultSetPtr rs;
        const DbError e = engine.query(sql, rs);
        EXPECT_FALSE(e) << e.description.toStdString();
        return rs ? rs->Fields(0).toLongLong() : -1;
    }

    // stdout and stderr are joined and trimmed, so an error from the tool shows up as a mismatch
    // in the comparison rather than as empty text.
    static QString cliQuery(const QString& file, const QString& sql) {
        QProcess p;
        p.start(QStringLiteral("sqlcipher"), {file, sql});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    }

    // Each test gets its own directory, removed with the fixture, so file names can repeat between
    // tests.
    QTemporaryDir m_dir;
};

TEST_F(FileEngineTest, ValuesComeBackTypedAndFieldsByAnyCase) {
    auto engine = createWithRows(path(), QStringLiteral("geheim"));
    ResultSetPtr rs;
    ASSERT_FALSE(engine->query(QStringLiteral("SELECT * FROM Status ORDER BY ID"), rs));
    ASSERT_EQ(rs->RecordCount(), 2);
    // Field names are looked up ignoring case. The INTEGER PRIMARY KEY comes back as LongLong.
    EXPECT_EQ(rs->Fields(QStringLiteral("id")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(rs->Fields(QStringLiteral("ANWENDER")).toString(), QStringLiteral("O'Neil"));
    // DATETIME columns hold text such as '2004-03-05 08:00:00' and are handed out as QDateTime.
    EXPECT_EQ(rs->Fields(QStringLiteral("Angemeldet")).typeId(), QMetaType::QDateTime);
    EXPECT_EQ(rs->Fields(QStringLiteral("Angemeldet")).toDateTime(), QDateTime(QDate(2004, 3, 5), QTime(8, 0)));
    EXPECT_EQ(rs->Fields(QStringLiteral("pause")).toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 30)));
    // SQL NULL comes back as an invalid QVariant, the same as an unknown column, which is why
    // hasColumn exists to tell them apart.
    EXPECT_FALSE(rs->Fields(QStringLiteral("Bemerkung")).isValid());
    EXPECT_EQ(rs->Fields(QStringLiteral("Faktor")).typeId(), QMetaType::Double);
    EXPECT_FALSE(rs->Fields(QStringLiteral("NoSuchColumn")).isValid());
    EXPECT_FALSE(rs->hasColumn(QStringLiteral("NoSuchColumn")));
    rs->MoveNext();
    EXPECT_EQ(rs->Fields(QStringLiteral("Bemerkung")).typeId(), QMetaType::QString);
    rs->MoveNext();
    EXPECT_TRUE(rs->isEOF());
    // Past the last row every field is invalid rather than an error.
    EXPECT_FALSE(rs->Fields(0).isValid());

    // Expressions over date columns have no declared type but still come back as dates.
    ASSERT_FALSE(engine->query(QStringLiteral("SELECT Max(Angemeldet) AS Last, Count(*) AS N FROM Status"), rs));
    // Max over Angemeldet picks the later text, 2004-03-06 09:00, which still converts to a date.
    EXPECT_EQ(rs->Fields(QStringLiteral("last")).toDateTime(), QDateTime(QDate(2004, 3, 6), QTime(9, 0)));

    ASSERT_FALSE(engine->query(QStringLiteral("SELECT * FROM Status WHERE ID < 0"), rs));
    EXPECT_TRUE(rs->isEOF());
    // An empty result still knows its columns, so hasColumn works without any row.
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_TRUE(rs->hasColumn(QStringLiteral("anwender")));

    qint64 affected = -1;
    ASSERT_FALSE(engine->execute(QStringLiteral("UPDATE Status SET Faktor = 2"), &affected));
    // Both rows are changed, so affected is 2. A CREATE TABLE touches no rows and reports 0.
    EXPECT_EQ(affected, 2);
    ASSERT_FALSE(engine->execute(QStringLiteral("CREATE TABLE Other (A INTEGER)"), &affected));
    EXPECT_EQ(affected, 0);

    const DbError bad = engine->execute(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"));
    EXPECT_EQ(bad.number, DbErr::Failed);
    // The engine's message names the missing table, so a caller can show what went wrong.
    EXPECT_TRUE(bad.description.contains(QLatin1String("NoSuchTable"))) << bad.description.toStdString();
    EXPECT_EQ(engine->query(QStringLiteral("SELECT nonsense FROM"), rs).number, DbErr::Failed);
    // A failed query resets rs to null even though it held the previous result.
    EXPECT_EQ(rs, nullptr);
}

TEST_F(FileEngineTest, SqlFunctionsOnStoredDates) {
    auto engine = createWithRows(path(), QString());
    struct Case { const char* expr; QVariant expected; };
    // The function names match in any case. A number argument is taken as a day number, so 38051
    // is 2004-03-05, and NULL stays NULL. MonthIndex counts months as year * 12 + month - 1, so
    // March 2004 is 2004 * 12 + 2. cdbl turns stored date text into its day number and passes
    // numbers and numeric text through.
    const Case cases[] = {
        {"Month('2004-03-05 14:07:09')", 3LL},
        {"Year('2004-03-05 14:07:09')", 2004LL},
        {"Day('2004-03-05 14:07:09')", 5LL},
        {"MONTH('2004-12-31')", 12LL},
        {"day(38051)", 5LL},                          // a day number is a date too
        {"cdbl('1899-12-30 00:00:00')", 0.0},
        {"cdbl('1899-12-30 12:00:00')", 0.5},
        {"cdbl('1899-12-31 06:00:00')", 1.25},
        {"cdbl('1899-12-29 06:00:00')", -1.25},
        {"cdbl('2004-03-05 00:00:00')", 38051.0},
        {"cdbl('1111-11-11 00:00:00')", -287861.0},  // NoDate
        {"CDBL(7)", 7.0},
        {"cdbl(7.5)", 7.5},
        {"cdbl('7.5')", 7.5},
        {"cdbl(NULL)", QVariant()},
        {"Month(NULL)", QVariant()},
        {"MonthIndex('2004-03-05 14:07:09')", 2004 * 12 + 2LL},   // the accounting's month number
        {"MonthIndex('2004-12-31')", 2004 * 12 + 11LL},
        {"MonthIndex(38051)", 2004 * 12 + 2LL},
        {"MonthIndex(NULL)", QVariant()},
    };
    for (const Case& c : cases) {
        ResultSetPtr rs;
        const QString sql = QStringLiteral("SELECT %1 AS V").arg(QLatin1String(c.expr));
        const DbError e = engine->query(sql, rs);
        ASSERT_FALSE(e) << c.expr << ": " << e.description.toStdString();
        const QVariant v = rs->Fields(QStringLiteral("V"));
        // An invalid expected value means SQL NULL. A double is compared with a tolerance, and
        // every other expectation must come back as LongLong, not as a double with the same value.
        if (!c.expected.isValid()) {
            EXPECT_FALSE(v.isValid()) << c.expr;
        } else if (c.expected.typeId() == QMetaType::Double) {
            EXPECT_EQ(v.typeId(), QMetaType::Double) << c.expr;
            EXPECT_NEAR(v.toDouble(), c.expected.toDouble(), 1e-9) << c.expr;
        } else {
            EXPECT_EQ(v.typeId(), QMetaType::LongLong) << c.expr;
            EXPECT_EQ(v.toLongLong(), c.expected.toLongLong()) << c.expr;
        }
    }
    ResultSetPtr rs;
    // Text that is neither a date nor a number makes the whole query fail rather than give NULL.
    EXPECT_EQ(engine->query(QStringLiteral("SELECT cdbl('no date')"), rs).number, DbErr::Failed);

    // The work-time sum of the store: 08:00-12:30 less 0:30 pause is 4 hours.
    ASSERT_FALSE(engine->query(QStringLiteral(
        "SELECT sum((cdbl([Abgemeldet])-cdbl([Angemeldet])-cdbl([Pause]))*24) AS Summe FROM Status "
        "WHERE Anwender = 'O''Neil' AND Month(Angemeldet) = 3 AND Year(Angemeldet) = 2004"), rs));
    EXPECT_NEAR(rs->Fields(QStringLiteral("summe")).toDouble(), 4.0, 1e-9);
}

TEST_F(FileEngineTest, PasswordIsTheKey) {
    createWithRows(path(), QStringLiteral("geheim"))->close();
    auto engine = MakeFileEngine();
    // A wrong or empty password is refused as InvalidPassword, and the engine is left closed.
    EXPECT_EQ(engine->open(path(), QStringLiteral("falsch"), false).number, DbErr::InvalidPassword);
    EXPECT_FALSE(engine->isOpen());
    EXPECT_EQ(engine->open(path(), QString(), false).number, DbErr::InvalidPassword);
    ASSERT_FALSE(engine->open(path(), QStringLiteral("geheim"), false));
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM Status")), 2);
    // For a file engine the connect text is just the path.
    EXPECT_EQ(engine->connectText(), path());
    EXPECT_EQ(engine->dialect(), Dialect::File);
    engine->close();

    QFile raw(path());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // With a password the file is encrypted, so the usual SQLite header is not readable at its
    // start.
    EXPECT_FALSE(raw.read(16).startsWith("SQLite format 3"));

    // Opening a missing file fails and does not create it. Creating over an existing database is
    // refused.
    EXPECT_EQ(engine->open(path("missing.mdb"), QString(), false).number, DbErr::FileNotFound);
    EXPECT_FALSE(QFile::exists(path("missing.mdb")));
    EXPECT_EQ(engine->create(path(), QString()).number, DbErr::DatabaseExists);
}

TEST_F(FileEngineTest, EmptyPasswordGivesAPlainSqliteFile) {
    createWithRows(path(), QString())->close();
    EXPECT_GT(QFile(path()).size(), 0);
    {
        QFile raw(path());
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        EXPECT_TRUE(raw.read(16).startsWith("SQLite format 3"));
    }
    // A plain file opens with the empty password only, so the store's current password tells the truth.
    auto engine = MakeFileEngine();
    // A non-empty password against a plain file is refused, so opening succeeds with the empty
    // password only.
    EXPECT_EQ(engine->open(path(), QStringLiteral("irgendwas"), false).number, DbErr::InvalidPassword);
    ASSERT_FALSE(engine->open(path(), QString(), false));
    EXPECT_FALSE(engine->hasPassword());
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM Status")), 2);
    // Changing from the empty password to 'jetzt' encrypts the file in place, which hasPassword
    // reflects at once.
    ASSERT_FALSE(engine->changePassword(QString(), QStringLiteral("jetzt")));
    EXPECT_TRUE(engine->hasPassword());
    engine->close();
    // Without the tool, the outside check and the change back to no password are both skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty()) GTEST_SKIP() << "no sqlcipher tool";
    EXPECT_EQ(cliQuery(path(), QStringLiteral("PRAGMA key = 'jetzt'; SELECT Anwender FROM Status WHERE ID = 1")), QStringLiteral("O'Neil"));
    ASSERT_FALSE(engine->open(path(), QStringLiteral("jetzt"), false));
    // Changing back to the empty password turns the file into a plain one that the tool reads
    // without a key.
    ASSERT_FALSE(engine->changePassword(QStringLiteral("jetzt"), QString()));
    engine->close();
    EXPECT_EQ(cliQuery(path(), QStringLiteral("SELECT Anwender FROM Status WHERE ID = 1")), QStringLiteral("O'Neil"));
}

TEST_F(FileEngineTest, NewEmptyDatabaseIsNotAZeroLengthFile) {
    auto engine = MakeFileEngine();
    // create leaves the engine open, and the file it writes has content even with no tables.
    ASSERT_FALSE(engine->create(path(), QStringLiteral("k")));
    EXPECT_TRUE(engine->isOpen());
    engine->close();
    EXPECT_GT(QFile(path()).size(), 0);
    ASSERT_FALSE(engine->open(path(), QStringLiteral("k"), false));
    EXPECT_TRUE(engine->tableNames().isEmpty());

    // A zero-length file (what a failed copy leaves) may be created over.
    QFile empty(path("empty.mdb"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // Unlike an existing database, a zero-length file does not count as one, so create succeeds
    // over it.
    EXPECT_FALSE(engine->create(path("empty.mdb"), QString()));
}

TEST_F(FileEngineTest, TableDefinitions) {
    auto engine = createWithRows(path(), QString());
    ASSERT_FALSE(engine->execute(QStringLiteral("CREATE VIEW Anwender AS SELECT Anwender, Max(Abgemeldet) AS LetzteAbmeldung FROM Status GROUP BY Anwender")));
    // AUTOINCREMENT makes SQLite add sqlite_sequence, and the view Anwender is not a table;
    // neither may be listed.
    EXPECT_EQ(engine->tableNames(), QStringList{QStringLiteral("Status")});  // no sqlite_sequence
    // The table name matches in any case, and columns come in declared order. An unknown table
    // gives an empty list.
    EXPECT_EQ(engine->columnNames(QStringLiteral("status")),
              (QStringList{"ID", "Anwender", "Angemeldet", "Abgemeldet", "Bemerkung", "Pause", "Faktor"}));
    EXPECT_TRUE(engine->columnNames(QStringLiteral("Nothing")).isEmpty());
    // viewExists ignores case and is false for a table of that name.
    EXPECT_TRUE(engine->viewExists(QStringLiteral("ANWENDER")));
    EXPECT_FALSE(engine->viewExists(QStringLiteral("Status")));
    // Only the SELECT body is returned, without the CREATE VIEW part. An unknown view gives empty
    // text.
    EXPECT_EQ(engine->viewDefinition(QStringLiteral("anwender")),
              QStringLiteral("SELECT Anwender, Max(Abgemeldet) AS LetzteAbmeldung FROM Status GROUP BY Anwender"));
    EXPECT_TRUE(engine->viewDefinition(QStringLiteral("Nothing")).isEmpty());
}

TEST_F(FileEngineTest, TransactionsCommitOrRollBack) {
    auto engine = createWithRows(path(), QString());
    ASSERT_FALSE(engine->begin());
    ASSERT_FALSE(engine->execute(QStringLiteral("DELETE FROM Status")));
    ASSERT_FALSE(engine->execute(QStringLiteral("INSERT INTO Status (Anwender) VALUES ('neu')")));
    // Rollback undoes both the delete and the insert, so the two original rows remain.
    ASSERT_FALSE(engine->rollback());
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM Status")), 2);

    ASSERT_FALSE(engine->begin());
    ASSERT_FALSE(engine->execute(QStringLiteral("INSERT INTO Status (Anwender) VALUES ('neu')")));
    ASSERT_FALSE(engine->commit());
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM Status")), 3);

    // Closing with an open transaction discards it.
    ASSERT_FALSE(engine->begin());
    ASSERT_FALSE(engine->execute(QStringLiteral("DELETE FROM Status")));
    // Closing during a transaction discards it, so the third row committed before survives the
    // reopening.
    engine->close();
    ASSERT_FALSE(engine->open(path(), QString(), false));
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM Status")), 3);
    EXPECT_FALSE(engine->rollback());  // nothing to roll back is no failure
}

TEST_F(FileEngineTest, ExclusiveOpeningAgainstOtherProcesses) {
    createWithRows(path(), QStringLiteral("pw"))->close();
    auto engine = MakeFileEngine();
    {
        // While the helper holds the file exclusively, neither a shared nor an exclusive opening
        // of ours gets in.
        Holder other(path(), QStringLiteral("pw"), "exclusive");
        ASSERT_TRUE(other.ready()) << other.errors().toStdString();
        EXPECT_EQ(engine->open(path(), QStringLiteral("pw"), false).number, DbErr::ExclusiveByOther);
        EXPECT_EQ(engine->open(path(), QStringLiteral("pw"), true).number, DbErr::ExclusiveByOther);
    }
    {
        Holder other(path(), QStringLiteral("pw"), "shared");
        ASSERT_TRUE(other.ready()) << other.errors().toStdString();
        // A shared holder blocks our exclusive opening but allows a shared one beside it.
        EXPECT_EQ(engine->open(path(), QStringLiteral("pw"), true).number, DbErr::ExclusiveByOther);
        ASSERT_FALSE(engine->open(path(), QStringLiteral("pw"), false));
        EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM Status")), 2);
    }
    // Ours exclusive: another process cannot come in, and engines of one process exclude each other too.
    ASSERT_FALSE(engine->open(path(), QStringLiteral("pw"), true));
    {
        Holder other(path(), QStringLiteral("pw"), "shared");
        // The helper's opening fails against ours. The number 3356 is searched for because the
        // helper prints the error number.
        EXPECT_FALSE(other.ready());
        EXPECT_TRUE(other.errors().contains(QLatin1String("3356")));
    }
    // A second engine in this process is kept out as well, and once ours closes an exclusive
    // opening succeeds.
    EXPECT_EQ(MakeFileEngine()->open(path(), QStringLiteral("pw"), false).number, DbErr::ExclusiveByOther);
    engine->close();
    EXPECT_FALSE(MakeFileEngine()->open(path(), QStringLiteral("pw"), true));
}

TEST_F(FileEngineTest, ChangePassword) {
    createWithRows(path(), QStringLiteral("alt"))->close();
    auto engine = MakeFileEngine();
    ASSERT_FALSE(engine->open(path(), QStringLiteral("alt"), false));
    // The old password is checked first and a wrong one is refused before anything is changed.
    EXPECT_EQ(engine->changePassword(QStringLiteral("wrong"), QStringLiteral("neu")).number, DbErr::InvalidPassword);

    {   // Another process has it open: the change must wait.
        Holder other(path(), QStringLiteral("alt"), "shared");
        ASSERT_TRUE(other.ready()) << other.errors().toStdString();
        // The change is refused as SharedOpen while another process holds the file, and our engine
        // keeps working.
        EXPECT_EQ(engine->changePassword(QStringLiteral("alt"), QStringLiteral("neu")).number, DbErr::SharedOpen);
        EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM Status")), 2);
    }
    // The refused change left the old password in force.
    EXPECT_FALSE(MakeFileEngine()->open(path(), QStringLiteral("alt"), false));

    // Alone it goes through, also from a shared opening, and the engine stays usable.
    struct Step { const char* from; const char* to; };
    // The steps go from one password to another, to none (a plain file), from none back to one,
    // and to the same password.
    const Step steps[] = {{"alt", "neu"}, {"neu", ""}, {"", "wieder"}, {"wieder", "wieder"}};
    for (const Step& s : steps) {
        const QString from = QString::fromUtf8(s.from), to = QString::fromUtf8(s.to);
        const DbError e = engine->changePassword(from, to);
        ASSERT_FALSE(e) << s.from << "->" << s.to << ": " << e.description.toStdString();
        EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM Status")), 2);
        // After each change the same engine can still read and write without reopening.
        ASSERT_FALSE(engine->execute(QStringLiteral("UPDATE Status SET Faktor = 1")));
        auto fresh = MakeFileEngine();
        EXPECT_FALSE(fresh->open(path(), to, false)) << s.to;
        // A fresh engine opens with the new password, hasPassword matches, and the old one is
        // refused when it differs.
        EXPECT_EQ(fresh->hasPassword(), !to.isEmpty());
        if (from != to) {
            EXPECT_EQ(MakeFileEngine()->open(path(), from, false).number, DbErr::InvalidPassword) << s.from;
        }
        {
            QFile raw(path());
            ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
            // The header is readable exactly when the new password is empty.
            EXPECT_EQ(raw.read(16).startsWith("SQLite format 3"), to.isEmpty());
        }
        // The O'Neil row with its date text is found by a fresh engine, so the data came through
        // the change unaltered.
        EXPECT_EQ(count(*fresh, QStringLiteral("SELECT count(*) FROM Status WHERE Anwender = 'O''Neil' AND Angemeldet = '2004-03-05 08:00:00'")), 1);
    }
    // The AUTOINCREMENT counter survives the copy into a new file.
    ASSERT_FALSE(engine->execute(QStringLiteral("DELETE FROM Status WHERE ID = 2; INSERT INTO Status (Anwender) VALUES ('n')")));
    // IDs were 1 and 2. After deleting 2, the insert gets 3, not 2 again, because the
    // AUTOINCREMENT counter was kept.
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT max(ID) FROM Status")), 3);
}

TEST_F(FileEngineTest, TwoWriterProcessesLoseNothing) {
    auto engine = MakeFileEngine();
    ASSERT_FALSE(engine->create(path(), QStringLiteral("pw")));
    ASSERT_FALSE(engine->execute(QStringLiteral(
        "CREATE TABLE Rows (Tag TEXT, N INTEGER); CREATE TABLE Loose (Tag TEXT); "
        "CREATE TABLE Counter (N INTEGER); INSERT INTO Counter VALUES (0)")));
    // Each helper makes 150 transactions that read Counter, insert a row and add 1, then one
    // insert outside a transaction.
    constexpr int kCount = 150;
    QProcess a, b;
    const QString helper = QStringLiteral(HF_ENGINE_HELPER);
    a.start(helper, {"write", path(), "pw", "a", QString::number(kCount)});
    b.start(helper, {"write", path(), "pw", "b", QString::number(kCount)});
    // Read concurrently from here as well.
    for (int i = 0; i < 50; ++i) count(*engine, QStringLiteral("SELECT count(*) FROM Rows"));
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    // Every row must have arrived: 150 per tag, 300 loose inserts, and the counter at 300 shows no
    // increment was lost to two writers reading the same value.
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM Rows WHERE Tag = 'a'")), kCount);
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM Rows WHERE Tag = 'b'")), kCount);
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM Loose")), 2 * kCount);
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT N FROM Counter")), 2 * kCount);
}

TEST_F(FileEngineTest, KilledInsideATransactionLeavesNothing) {
    auto engine = MakeFileEngine();
    ASSERT_FALSE(engine->create(path(), QStringLiteral("pw")));
    ASSERT_FALSE(engine->execute(QStringLiteral("CREATE TABLE Rows (Tag TEXT, N INTEGER); INSERT INTO Rows VALUES ('before', 0)")));
    engine->close();
    // The size of the file before the killed transaction, to see that its pages reached the file.
    const qint64 emptySize = QFileInfo(path()).size();
    ResultSetPtr rs;
    QProcess p;
    // The helper inserts 2000 rows in one transaction with a five-page cache, then prints "inside"
    // and waits to be killed.
    p.start(QStringLiteral(HF_ENGINE_HELPER), {"killme", path(), "pw", "2000"});
    ASSERT_TRUE(p.waitForReadyRead(60000)) << p.readAllStandardError().toStdString();
    ASSERT_TRUE(p.readAllStandardOutput().startsWith("inside"));
    EXPECT_GT(QFileInfo(path()).size(), emptySize);  // the transaction reached the file
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished();
    EXPECT_TRUE(QFileInfo::exists(path() + QStringLiteral("-journal")));
    // Opening rolls back the leftover journal. The integrity check must report ok and only the
    // 'before' row may remain.
    ASSERT_FALSE(engine->open(path(), QStringLiteral("pw"), false));
    ASSERT_FALSE(engine->query(QStringLiteral("PRAGMA integrity_check"), rs));
    EXPECT_EQ(rs->Fields(0).toString(), QStringLiteral("ok"));
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM Rows")), 1);
    // After the recovery the file takes writes again.
    ASSERT_FALSE(engine->execute(QStringLiteral("INSERT INTO Rows VALUES ('after', 1)")));
    EXPECT_EQ(count(*engine, QStringLiteral("SELECT count(*) FROM Rows")), 2);
}

} // namespace

// Every page is read at an opening only when the file changed since it was last found
// sound: a file damaged after a sound opening is found damaged again, and the record of a
// sound state is what lets an opening skip the reading.
TEST_F(FileEngineTest, PagesAreCheckedAgainOnlyAfterAChange) {
    const QString file = path();
    {
        auto engine = createWithRows(file, QString());
        // 100 rows of 400 characters make the file many pages long, so the damage below falls
        // inside the data and not at the file's ends.
        for (int i = 0; i < 100; ++i)   // pages enough to damage some in the middle
            ASSERT_FALSE(engine->execute(QStringLiteral("INSERT INTO Status (Anwender, Bemerkung) VALUES ('x', '%1')")
                                             .arg(QString(400, QLatin1Char('a' + i % 26)))));
    }
    {
        auto engine = MakeFileEngine();
        // A clean opening reads every page and records the file as sound under its current stamp.
        ASSERT_FALSE(engine->open(file, QString(), false));
    }
    EXPECT_TRUE(checkedfiles::KnownSound(file, checkedfiles::Stamp(file)));

    const auto damage = [&] {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray header = f.read(100);
        // In the SQLite header, bytes 16 and 17 hold the page size big-endian, where 1 stands for
        // 65536.
        const int size = uchar(header[16]) << 8 | uchar(header[17]);
        const qint64 pageSize = size == 1 ? 65536 : size;
        ASSERT_GT(f.size(), 8 * pageSize);
        // Two pages from a page boundary in the middle are overwritten. With 4096-byte pages and
        // 20 pages the write starts at 10 * 4096.
        f.seek((f.size() / pageSize / 2) * pageSize);
        f.write(QByteArray(2 * pageSize, char(0xA5)));
    };
    damage();
    // The write changed the stamp, so the earlier record no longer applies.
    EXPECT_FALSE(checkedfiles::KnownSound(file, checkedfiles::Stamp(file)));
    {
        auto engine = MakeFileEngine();
        // Without a matching record the opening reads the pages again and reports the damage.
        EXPECT_EQ(engine->open(file, QString(), false).number, DbErr::Damaged);
    }
    // Recorded as sound in this very state (as a check that missed nothing would), the
    // opening trusts the record.
    checkedfiles::RememberSound(file, checkedfiles::Stamp(file));
    {
        auto engine = MakeFileEngine();
        // The record matches the damaged file's stamp, so the opening skips the pages and
        // succeeds.
        EXPECT_FALSE(engine->open(file, QString(), false));
    }
    // A write-ahead log beside the file: its pages are not all in the file, never trusted.
    {
        // An empty -wal file is enough for Stamp to come back empty.
        QFile wal(file + QStringLiteral("-wal"));
        ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(checkedfiles::Stamp(file).isEmpty());
    // An empty stamp is never known sound, so the pages would be read again.
    EXPECT_FALSE(checkedfiles::KnownSound(file, checkedfiles::Stamp(file)));
}
