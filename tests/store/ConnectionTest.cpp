// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreFixture.h"
#include "services/Crypt.h"
#include "services/SecretStore.h"
#include "services/modConst.h"
#include "store/engines/SqlCipherEngine.h"
#include "store/modDAO.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace hf;
using hf::test::Backend;

namespace {

QString cipher(const QString& t) { return clsCrypt().Crypt(SettingsCipherKey(), t); }

// ---- both back ends ------------------------------------------------------------------------

class ConnectionTest : public hf::test::StoreFixture {};

// 08:00-12:30 with a pause of 0:30: 4 hours of work, in days and in hours.
TEST_P(ConnectionTest, WorkTimeSumsOnTheDatabase) {
    const QDate day(2004, 5, 17);
    const QString insert = QStringLiteral("INSERT INTO Status (Anwender, Angemeldet, Abgemeldet, Pause) VALUES ('Meier', %1, %2, %3)")
                               .arg(db().formatDate(QDateTime(day, QTime(8, 0))), db().formatDate(QDateTime(day, QTime(12, 30))),
                                    db().formatDate(QDateTime(QDate(1899, 12, 30), QTime(0, 30))));
    ASSERT_TRUE(db().ExecSQL(insert));
    EXPECT_EQ(db().RowsAffected(), 1);
    struct Case { QString select; double expected; } cases[] = {
        {db().sqlWorktime(), 4.0 / 24.0},
        {db().sqlWorktime24(), 4.0},
        {db().sqlPause24(), 0.5},
    };
    for (const Case& c : cases) {
        ResultSetPtr rs = db().QuerySQL(QStringLiteral("SELECT ") + c.select + QStringLiteral(" FROM Status WHERE Anwender='Meier'"));
        ASSERT_TRUE(rs) << c.select.toStdString();
        EXPECT_NEAR(rs->Fields(QStringLiteral("Summe")).toDouble(), c.expected, 1e-9) << c.select.toStdString();
    }
    // The stored dates compare with formatDate's literals.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Status WHERE Angemeldet >= ") + db().formatDate(QDateTime(day, QTime(8, 0)))
                    + QStringLiteral(" AND Angemeldet < ") + db().formatDate(QDateTime(day, QTime(8, 0, 1)))),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Status WHERE Month(Angemeldet) = 5 AND Year(Angemeldet) = 2004 AND Day(Angemeldet) = 17")), 1);
}

TEST_P(ConnectionTest, FailedStatementsYieldNothing) {
    EXPECT_FALSE(db().ExecSQL(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)")));
    EXPECT_EQ(db().QuerySQL(QStringLiteral("SELECT nothing FROM NoSuchTable")), nullptr);
    // The connection works on after failures.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Refferenztage")), 15);
    db().CloseDatabase();
    EXPECT_FALSE(db().isConnected());
    EXPECT_FALSE(db().ExecSQL(QStringLiteral("DELETE FROM Status")));
    EXPECT_EQ(db().QuerySQL(QStringLiteral("SELECT * FROM Status")), nullptr);
    EXPECT_EQ(db().GetDatabasePath(), location());
}

// Enciphered, and a server's password kept apart from it: the settings name no password.
TEST_P(ConnectionTest, LocationSavedEncipheredAfterOpening) {
    const QString stored = ReadSetting(kApplication, ProgramName(), QStringLiteral("Datenbank"));
    EXPECT_EQ(DecipherLocation(stored), location());
    const QString plain = clsCrypt().DeCrypt(SettingsCipherKey(), stored);
    if (location().contains(QLatin1String("PWD="), Qt::CaseInsensitive)) {
        EXPECT_TRUE(plain.endsWith(QLatin1String("PWD=")) || plain.contains(QLatin1String("PWD=;"))) << plain.toStdString();
    }
    if (GetParam() == Backend::File) {
        EXPECT_EQ(stored, cipher(location()));
    }
}

TEST_P(ConnectionTest, TextWithApostropheRoundTrips) {
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO Vorgaben (Anwender, Name) VALUES ('") + clsDatabase::quote(QStringLiteral("O'Neil"))
                             + QStringLiteral("', '") + clsDatabase::quote(QStringLiteral("Ö'Brien, Zoë")) + QStringLiteral("')")));
    ResultSetPtr rs = db().QuerySQL(QStringLiteral("SELECT Name FROM Vorgaben WHERE Anwender='O''Neil'"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(clsDatabase::deQuote(rs->Fields(QStringLiteral("name"))), QStringLiteral("Ö'Brien, Zoë"));
}

// A connect string in any letter case names a server: the store and hfctl share the
// rule, and no file named after a connect string is ever made.
TEST_P(ConnectionTest, ConnectStringInAnyCaseIsNoFile) {
    struct Case { const char* location; bool server; } cases[] = {
        {"ODBC;DSN=Zeit", true}, {"odbc;DSN=Zeit", true}, {"Odbc;dsn=Zeit", true},
        {"/srv/zeit/Horaflux.mdb", false}, {"odbc.mdb", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOdbcLocation(QLatin1String(c.location)), c.server) << c.location;
    EXPECT_EQ(OdbcConnectPart(QStringLiteral("odbc;DSN=Zeit")), QStringLiteral("DSN=Zeit"));

    QTemporaryDir cwd;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(cwd.path()));
    for (const QString& location : {QStringLiteral("odbc;DSN=horaflux_no_such_source"),
                                    QStringLiteral("oDbC;DSN=horaflux_no_such_source")}) {
        clsDatabase other;
        other.SetDatabasePath(location);
        EXPECT_FALSE(other.isConnected()) << location.toStdString();
        EXPECT_EQ(other.GetDatabaseVersion(), 2);
        other.SetDatabasePathInSecure(location);
        EXPECT_FALSE(other.isConnected());
    }
    EXPECT_TRUE(QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(QDir::setCurrent(before));

    if (backend() == Backend::PostgreSQL) {   // the lower-case form reaches the server
        const QString lower = QStringLiteral("odbc;") + OdbcConnectPart(location());
        clsDatabase server;
        server.SetDatabasePath(lower);
        EXPECT_TRUE(server.isConnected());
        EXPECT_EQ(server.GetDatabaseVersion(), 2);
    }
}

// Reads sent along with an earlier message: each serves its first use only, a write in
// between sends it again, and one that fails costs the read it rode with nothing.
TEST_P(ConnectionTest, ReadsAlongServeTheirFirstUseBeforeAnyWrite) {
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("INSERT INTO Parameter (Parameter, Value) VALUES ('ahead', 'one')")));
    const QString later = QStringLiteral("SELECT Value FROM Parameter WHERE Parameter='ahead'");
    QStringList sent;
    db().SetStatementObserver([&sent](const QString& sql) { sent << sql; });
    auto valueOf = [this](const QString& sql) {
        ResultSetPtr rs = db().QuerySQL(sql);
        return rs && !rs->isEOF() ? clsDatabase::deQuote(rs->Fields(0)) : QStringLiteral("<none>");
    };
    const QString count = QStringLiteral("SELECT count(*) FROM Parameter");

    db().ReadAlongNextRead([&later](const clsDatabase&) { return QStringList{later}; });
    ASSERT_TRUE(db().QuerySQL(count));
    sent.clear();
    EXPECT_EQ(valueOf(later), QStringLiteral("one"));
    // On a server it came with the count; the file has no round trip to save.
    EXPECT_EQ(sent.size(), backend() == Backend::PostgreSQL ? 0 : 1);
    sent.clear();
    EXPECT_EQ(valueOf(later), QStringLiteral("one"));
    EXPECT_EQ(sent.size(), 1) << "served twice";

    db().ReadAlongNextRead([&later](const clsDatabase&) { return QStringList{later}; });
    ASSERT_TRUE(db().QuerySQL(count));
    ASSERT_TRUE(db().ExecSQL(QStringLiteral("UPDATE Parameter SET Value='two' WHERE Parameter='ahead'")));
    EXPECT_EQ(valueOf(later), QStringLiteral("two"));

    db().ForgetLastError();
    db().ReadAlongNextRead([](const clsDatabase&) { return QStringList{QStringLiteral("SELECT x FROM NoSuchTable")}; });
    EXPECT_EQ(valueOf(later), QStringLiteral("two"));
    EXPECT_TRUE(db().LastErrorText().isEmpty()) << db().LastErrorText().toStdString();
    db().SetStatementObserver({});
}

HF_INSTANTIATE_STORE_TESTS(ConnectionTest);

// ---- the file database: passwords, completion, the plain file ----------------------------------

class FileConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteSetting(kApplication, kSharedSection, QStringLiteral("DatabasePwd"));
        DeleteSetting(kApplication, ProgramName(), QStringLiteral("DatabasePwd"));
    }
    void TearDown() override { SetUp(); }
    // A file protected by pwd.
    void makeProtected(const QString& pwd) {
        clsDatabase maker;
        maker.SetDatabasePathInSecure(path, pwd);
        ASSERT_TRUE(maker.isConnected());
    }
    static bool opensWith(const QString& file, const QString& pwd) {
        auto e = MakeFileEngine();
        return !e->open(file, pwd, false);
    }

    hf::test::ScriptedUi ui;
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Horaflux.mdb"));
};

TEST_F(FileConnectionTest, NewFileOpensWithoutAPrompt) {
    clsDatabase db;
    db.SetDatabasePath(path);
    EXPECT_TRUE(db.isConnected());
    EXPECT_TRUE(ui.passwordPrompts.isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(db.GetCurrentPassword(), QString());
}

TEST_F(FileConnectionTest, SavedPasswordOpensWithoutAPrompt) {
    makeProtected(QStringLiteral("Geheim!"));
    SaveSetting(kApplication, kSharedSection, QStringLiteral("DatabasePwd"), cipher(QStringLiteral("Geheim!")));
    clsDatabase db;
    db.SetDatabasePath(path);
    EXPECT_TRUE(db.isConnected());
    EXPECT_TRUE(ui.passwordPrompts.isEmpty());
    EXPECT_EQ(db.GetCurrentPassword(), QStringLiteral("Geheim!"));
    EXPECT_EQ(db.GetStandardPasswords().value(2), QStringLiteral("Geheim!"));
}

TEST_F(FileConnectionTest, WrongTypedPasswordPromptsAgain) {
    makeProtected(QStringLiteral("Geheim!"));
    ui.typePassword(QStringLiteral("falsch"));
    ui.typePassword(QStringLiteral("Geheim!"), true);
    clsDatabase db;
    db.SetDatabasePath(path);
    EXPECT_TRUE(db.isConnected());
    EXPECT_EQ(ui.passwordPrompts, QStringList({path, path}));
    ASSERT_EQ(ui.messages.size(), 1);   // message 1 after the wrong one
    EXPECT_EQ(ui.messages[0].flags, Msg::Critical);
    // Ticked "save": stored enciphered for the next start.
    EXPECT_EQ(ReadSetting(kApplication, ProgramName(), QStringLiteral("DatabasePwd")), cipher(QStringLiteral("Geheim!")));
    EXPECT_EQ(db.GetStandardPasswords().value(3), QString());   // the one-opening candidate is gone
}

TEST_F(FileConnectionTest, CancelledPromptFails) {
    makeProtected(QStringLiteral("Geheim!"));
    clsDatabase db;
    db.SetDatabasePath(path);
    EXPECT_FALSE(db.isConnected());
    EXPECT_EQ(ui.passwordPrompts.size(), 1);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].flags, Msg::Critical);
    // Message 1, a blank and the engine's reason.
    EXPECT_TRUE(ui.messages[0].prompt.startsWith(QStringLiteral("Die Datenbank kann nicht geöffnet werden. ")))
        << ui.messages[0].prompt.toStdString();
    EXPECT_GT(ui.messages[0].prompt.size(), 45);
    EXPECT_EQ(db.GetDatabasePath(), path);
    EXPECT_EQ(db.GetDatabaseVersion(), 1);
}

TEST_F(FileConnectionTest, StandardPasswordOfThisComputerOpens) {
    clsDatabase probe;
    const QString local = probe.GetStandardPasswords().value(0);
    ASSERT_FALSE(local.isEmpty());
    EXPECT_LE(local.size(), 16);
    makeProtected(local);
    clsDatabase db;
    db.SetDatabasePath(path);
    EXPECT_TRUE(db.isConnected());
    EXPECT_TRUE(ui.passwordPrompts.isEmpty());
}

// Every wrong key costs a key derivation, most of the time of opening an enciphered file:
// the saved password goes before the guesses, and once the store has seen which kind of key
// opens a file, the next opening derives that one alone. A saved password's raw key (made
// once, at the first opening) opens the file without any.
TEST_F(FileConnectionTest, OneKeyDerivationPerOpening) {
    const QString local = clsDatabase().GetStandardPasswords().value(0);
    struct Case {
        const char* name;
        QString key;
        bool saved;
        bool typed;
    };
    const Case cases[] = {
        {"saved password", QStringLiteral("Geheim!"), true, false},
        {"standard password of this computer", local, false, false},
        {"typed password", QStringLiteral("Getippt!"), false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString file = dir.filePath(QStringLiteral("case%1.mdb").arg(++n));
        {
            clsDatabase maker;
            maker.SetDatabasePathInSecure(file, c.key);
            ASSERT_TRUE(maker.isConnected()) << c.name;
        }
        if (c.saved)
            SaveSetting(kApplication, kSharedSection, QStringLiteral("DatabasePwd"), cipher(c.key));
        else
            DeleteSetting(kApplication, kSharedSection, QStringLiteral("DatabasePwd"));
        ui.passwordPrompts.clear();
        int derived[2] = {};
        for (int& count : derived) {
            if (c.typed)
                ui.typePassword(c.key);
            const int before = SqlCipherEngine::keyDerivations();
            clsDatabase db;
            db.SetDatabasePath(file);
            ASSERT_TRUE(db.isConnected()) << c.name;
            EXPECT_EQ(db.GetCurrentPassword(), c.key) << c.name;
            count = SqlCipherEngine::keyDerivations() - before;
        }
        if (c.saved) {
            EXPECT_EQ(derived[0], 1 + 1) << c.name;   // the password, and its raw key once
            EXPECT_EQ(derived[1], 0) << c.name;
        } else {
            EXPECT_EQ(derived[1], 1) << c.name;
        }
        EXPECT_EQ(ui.passwordPrompts.size(), c.typed ? 2 : 0) << c.name;
    }
}

// The remembered kind is a hint only: when another key opens the file now, the others are
// still tried (and a refused prompt does not end the opening), and the new kind is kept.
TEST_F(FileConnectionTest, AWrongRememberedKindStillOpens) {
    const QString local = clsDatabase().GetStandardPasswords().value(0);
    makeProtected(QStringLiteral("Getippt!"));
    ui.typePassword(QStringLiteral("Getippt!"));
    {
        clsDatabase db;
        db.SetDatabasePath(path);
        ASSERT_TRUE(db.isConnected());
        ASSERT_TRUE(db.SetPassword(QStringLiteral("Gespeichert!")));
    }
    SaveSetting(kApplication, kSharedSection, QStringLiteral("DatabasePwd"), cipher(QStringLiteral("Gespeichert!")));
    {
        clsDatabase db;   // asked first, as last time: refused, then the saved one
        db.SetDatabasePath(path);
        EXPECT_TRUE(db.isConnected());
        EXPECT_EQ(db.GetCurrentPassword(), QStringLiteral("Gespeichert!"));
    }
    EXPECT_EQ(ui.passwordPrompts.size(), 2);
    {
        const int before = SqlCipherEngine::keyDerivations();
        clsDatabase db;
        db.SetDatabasePath(path);
        EXPECT_TRUE(db.isConnected());
        EXPECT_EQ(SqlCipherEngine::keyDerivations() - before, 0);   // the saved password's raw key
        EXPECT_EQ(db.GetCurrentPassword(), QStringLiteral("Gespeichert!"));
        ASSERT_TRUE(db.SetPassword(local));   // the old password proven against the raw key
    }
    DeleteSetting(kApplication, kSharedSection, QStringLiteral("DatabasePwd"));
    {
        clsDatabase db;   // the saved password is gone: found among the guesses
        db.SetDatabasePath(path);
        EXPECT_TRUE(db.isConnected());
        EXPECT_EQ(db.GetCurrentPassword(), local);
    }
    EXPECT_EQ(ui.passwordPrompts.size(), 2);
    EXPECT_TRUE(ui.messages.isEmpty());
}

// The sqlite3 tool reads a file without a password, and not one with a password.
TEST_F(FileConnectionTest, PlainFileIsReadableByTheSqliteTool) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (tool.isEmpty())
        GTEST_SKIP() << "sqlite3 not installed";
    {
        clsDatabase db;
        db.SetDatabasePath(path);
        ASSERT_TRUE(db.isConnected());
    }
    QProcess p;
    p.start(tool, {path, QStringLiteral("SELECT count(*) FROM Refferenztage;")});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("15"));

    const QString other = dir.filePath(QStringLiteral("geschuetzt.mdb"));
    {
        clsDatabase db;
        db.SetDatabasePathInSecure(other, QStringLiteral("Geheim!"));
        ASSERT_TRUE(db.isConnected());
    }
    p.start(tool, {other, QStringLiteral("SELECT count(*) FROM Refferenztage;")});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_NE(p.exitCode(), 0);

    // ... while the protected one is an ordinary SQLCipher file for its key.
    const QString cipherTool = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (cipherTool.isEmpty())
        return;
    p.start(cipherTool, {other});
    ASSERT_TRUE(p.waitForStarted(20000));
    p.write("PRAGMA key = 'Geheim!';\nSELECT count(*) FROM Refferenztage;\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).trimmed().endsWith(QStringLiteral("15")))
        << p.readAllStandardError().toStdString();
}

TEST_F(FileConnectionTest, ExistsDatabaseCompletesAFolder) {
    clsDatabase db;
    QString folder = dir.path();
    EXPECT_FALSE(db.ExistsDatabase(folder));
    EXPECT_EQ(folder, dir.path() + QStringLiteral("/Horaflux.mdb"));
    ASSERT_EQ(ui.messages.size(), 1);   // message 7 with the location
    EXPECT_TRUE(ui.messages[0].prompt.contains(folder));
    EXPECT_EQ(ui.messages[0].flags, Msg::Critical);

    QFile empty(folder);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));   // length 0 counts as existing
    empty.close();
    QString again = dir.path() + QLatin1Char('/');
    EXPECT_TRUE(db.ExistsDatabase(again));
    EXPECT_EQ(again, folder);

    QString server = QStringLiteral("odbc;DSN=nirgends");
    EXPECT_TRUE(db.ExistsDatabase(server));
    EXPECT_EQ(server, QStringLiteral("odbc;DSN=nirgends"));
    QString nothing;
    EXPECT_FALSE(db.ExistsDatabase(nothing));
    EXPECT_EQ(ui.messages.size(), 1);

    // A file not ending in ".mdb" is that file, as hfctl takes it, not a folder.
    QFile other(dir.filePath(QStringLiteral("last.db")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    QString file = other.fileName();
    EXPECT_TRUE(db.ExistsDatabase(file));
    EXPECT_EQ(file, other.fileName());
}

TEST_F(FileConnectionTest, FileHeldExclusivelyReportsMessagesTwoAndThree) {
    {
        clsDatabase maker;
        maker.SetDatabasePath(path);
        ASSERT_TRUE(maker.isConnected());
    }
    auto holder = MakeFileEngine();
    ASSERT_FALSE(holder->open(path, QString(), true));
    clsDatabase db;
    db.SetDatabasePath(path);
    EXPECT_FALSE(db.isConnected());
    EXPECT_TRUE(ui.passwordPrompts.isEmpty());   // not a password matter
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].flags, Msg::Information);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Information"));
    EXPECT_TRUE(ui.messages[0].prompt.contains(QStringLiteral("\n\n")));
    holder->close();
    db.SetDatabasePath(path);
    EXPECT_TRUE(db.isConnected());
}

TEST_F(FileConnectionTest, SplashShowsTheProgressUnlessWatcher) {
    { clsDatabase db; }
    ASSERT_EQ(ui.splashes.size(), 5);
    EXPECT_TRUE(ui.splashes.first().endsWith(QStringLiteral(" 0%")));
    EXPECT_TRUE(ui.splashes.last().endsWith(QStringLiteral(" 100%")));
    ui.splashes.clear();
    SetProgram(Program::Watcher);
    { clsDatabase db; }
    SetProgram(Program::Tool);
    EXPECT_TRUE(ui.splashes.isEmpty());
}

TEST_F(FileConnectionTest, UnreachableFileReportsMessageOne) {
    clsDatabase db;
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));   // not a database at all
    junk.close();
    db.SetDatabasePath(path);
    EXPECT_FALSE(db.isConnected());
    EXPECT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages.last().flags, Msg::Critical);
    EXPECT_EQ(QFileInfo(path).size(), 4096);   // nothing written over it
}

} // namespace
