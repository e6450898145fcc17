// SPDX-License-Identifier: GPL-3.0-or-later
#include "HfctlRun.h"
#include "StoreFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

using namespace hf::test;

namespace {

// Usage errors exit 2 with a hint, failures exit 1 with a message; none writes.
TEST(Hfctl, ExitStatusAndMessages) {
    // The database file lives in a temporary folder that is removed when the test ends.
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("t.mdb"));
    ASSERT_EQ(hfctl({QStringLiteral("init")}, db).exitCode, 0);
    // A profile whose name contains a quote character; the cases below that need a user use it.
    ASSERT_EQ(hfctl({QStringLiteral("user"), QStringLiteral("set"), QStringLiteral("O'Neil")}, db).exitCode, 0);
    // The SHA-256 digest of the file is taken after the set-up. Every refused case below must
    // leave the file with the same digest.
    const QByteArray before = digest(db);

    // A null inMessage means the case checks only the exit code.
    struct Case {
        QStringList args;
        int exitCode;
        const char* inMessage;
    };
    // Exit 0 is for help, 2 for a malformed command line and 1 for a command that fails when run.
    // For example, 2024-02-30 exits 2 because February 2024 has 29 days, and "nobody" exits 1
    // because such a profile does not exist in this database.
    const Case cases[] = {
        {{QStringLiteral("--help")}, 0, nullptr},
        {{QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("--help")}, 0, nullptr},
        {{}, 2, "no command"},
        {{QStringLiteral("frobnicate")}, 2, "unknown command"},
        {{QStringLiteral("--colour"), QStringLiteral("states")}, 2, "unknown option"},
        {{QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("O'Neil"), QStringLiteral("2024-02-30 08:00"),
          QStringLiteral("2024-03-01 09:00")}, 2, "not a valid date"},
        {{QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("O'Neil"), QStringLiteral("2024-03-01 10:00"),
          QStringLiteral("2024-03-01 09:00")}, 2, "after START"},
        {{QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("O'Neil"), QStringLiteral("2024-03-01 08:00"),
          QStringLiteral("2024-03-01 09:00"), QStringLiteral("--kind"), QStringLiteral("X")}, 2, "--kind"},
        {{QStringLiteral("user"), QStringLiteral("set"), QStringLiteral("O'Neil"), QStringLiteral("--days"), QStringLiteral("8")}, 2, "--days"},
        {{QStringLiteral("summary"), QStringLiteral("nobody"), QStringLiteral("2004-05")}, 1, "unknown user"},
        {{QStringLiteral("summary"), QStringLiteral("O'Neil"), QStringLiteral("2004-13")}, 2, "not a month"},
        {{QStringLiteral("entry"), QStringLiteral("delete"), QStringLiteral("999")}, 1, "no entry"},
        {{QStringLiteral("holidays"), QStringLiteral("99999"), QStringLiteral("2024")}, 1, "no country or state"},
        // The store's "no date" cannot start an entry (it would list with an empty start).
        {{QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("O'Neil"), QStringLiteral("1111-11-11 00:00"),
          QStringLiteral("1111-11-11 01:00")}, 2, "no date"},
        // Blanks the store would drop are refused, not dropped silently.
        {{QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("O'Neil"), QStringLiteral("2024-03-01 08:00"),
          QStringLiteral("2024-03-01 09:00"), QStringLiteral("--project"), QStringLiteral(" X")}, 2, "blanks"},
        {{QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("O'Neil"), QStringLiteral("2024-03-01 08:00"),
          QStringLiteral("2024-03-01 09:00"), QStringLiteral("--remark"), QStringLiteral("note ")}, 2, "blanks"},
        {{QStringLiteral("user"), QStringLiteral("set"), QStringLiteral("O'Neil"), QStringLiteral("--name"), QStringLiteral(" Tom")}, 2, "blanks"},
    };
    // All cases run in turn against the same file. Any of them that wrote would show up in the
    // final digest check.
    for (const Case& c : cases) {
        const CliRun r = hfctl(c.args, db);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString() << '\n' << r.err.toStdString();
        if (c.inMessage) {
            EXPECT_TRUE(r.err.contains(QLatin1String(c.inMessage))) << r.err.toStdString();
        }
        // A case must never end with an abort message, whatever its exit code.
        EXPECT_FALSE(r.err.contains(QLatin1String("Aborted")));
    }
    // Even the help runs and the failing lookups must leave every byte of the file as it was.
    EXPECT_EQ(digest(db), before) << "a refused command changed the database";
}

TEST(Hfctl, RefusesWhatIsNoDatabase) {
    QTemporaryDir dir;
    const QString notDb = dir.filePath(QStringLiteral("notes.mdb"));
    {
        QFile f(notDb);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file holds 4096 bytes of 'x', so it has the .mdb name but none of the content of a
        // database.
        f.write(QByteArray(4096, 'x'));
    }
    const QByteArray before = digest(notDb);
    // Reading the file must fail with a message and must not rewrite it.
    const CliRun r = hfctl({QStringLiteral("states")}, notDb);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_EQ(digest(notDb), before);

    // When the file is missing, hfctl must not create it; the message points to init instead.
    const CliRun missing = hfctl({QStringLiteral("states")}, dir.filePath(QStringLiteral("none.mdb")));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QLatin1String("hfctl init")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.mdb"))));

    // Port 1 on the loopback address gives a connection failure, and the message must not repeat
    // the password.
    const CliRun down = hfctl({QStringLiteral("states")},
                           QStringLiteral("ODBC;DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=1;DATABASE=x;UID=x;PWD=secret"));
    EXPECT_EQ(down.exitCode, 1);
    EXPECT_FALSE(down.err.contains(QLatin1String("secret"))) << "a password reached the terminal";
}

// No output of hfctl holds a password, and none is taken where other users see it.
TEST(Hfctl, KeepsPasswordsOffTheTerminalAndTheProcessList) {
    // In an ODBC connection string a '}' inside a braced value is written as '}}'. Both halves of
    // the password around that brace are checked for below.
    const QString server = QStringLiteral("ODBC;DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=1;DATABASE=x;UID=x;PWD={Srv}}Wrong}");
    QProcess p;
    // A plain QProcess passes the connection string through --db. hfctl must refuse it as a usage
    // error (exit 2) and point to HORAFLUX_DB, without echoing the password.
    p.start(QStringLiteral(HFCTL_PATH), {QStringLiteral("--db"), server, QStringLiteral("states")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.contains(QLatin1String("HORAFLUX_DB"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QLatin1String("Wrong"))) << err.toStdString();

    // Through the environment it is used, and the failure keeps its reason but not the password.
    const CliRun down = hfctl({QStringLiteral("states")}, server);
    // Given through the environment, the connection is tried and fails (exit 1). The message keeps
    // PORT=1, so the reason stays readable.
    EXPECT_EQ(down.exitCode, 1);
    EXPECT_FALSE(down.err.contains(QLatin1String("Wrong"))) << down.err.toStdString();
    EXPECT_FALSE(down.err.contains(QLatin1String("Srv"))) << down.err.toStdString();
    EXPECT_TRUE(down.err.contains(QLatin1String("PORT=1"))) << down.err.toStdString();

    // The desktop programs' saved location, read back, shows no password.
    QTemporaryDir dir;
    // XDG_CONFIG_HOME is set through the "NAME=value" overload of hfctl(), so the settings land in
    // this temporary folder.
    const QString cfg = dir.filePath(QStringLiteral("cfg"));
    const QStringList home{QStringLiteral("XDG_CONFIG_HOME=") + cfg};
    ASSERT_EQ(hfctl({QStringLiteral("setting"), QStringLiteral("set"), QStringLiteral("Horaflux"), QStringLiteral("Datenbank"),
                     QStringLiteral("ODBC;DSN=x;PWD=geheim")}, {}, home).exitCode, 0);
    const CliRun get = hfctl({QStringLiteral("setting"), QStringLiteral("get"), QStringLiteral("Horaflux"), QStringLiteral("Datenbank")},
                             {}, home);
    EXPECT_EQ(get.exitCode, 0);
    // When read back, the stored location shows its password masked as ***.
    EXPECT_EQ(get.out.trimmed(), QStringLiteral("ODBC;DSN=x;PWD=***"));

    // The settings hold the enciphered password: the owner's alone, and tightened when
    // found readable by others.
    const QString folder = cfg + QStringLiteral("/Velmora");
    const QString file = folder + QStringLiteral("/Velmora.conf");
    // This mask covers every group and other permission bit.
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                        | QFile::ExeOther;
    ASSERT_TRUE(QFile::exists(file));
    // A newly written settings file and its folder must carry none of those bits.
    EXPECT_FALSE(QFile::permissions(file) & others);
    EXPECT_FALSE(QFile::permissions(folder) & others);
    // The file and the folder are opened up to others on purpose. Any following hfctl settings
    // read must close them again.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::permissions(file) | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ReadOther | QFile::ExeOther));
    ASSERT_EQ(hfctl({QStringLiteral("setting"), QStringLiteral("get"), QStringLiteral("Horaflux"), QStringLiteral("Sprache")},
                    {}, home).exitCode, 0);
    EXPECT_FALSE(QFile::permissions(file) & others);
    EXPECT_FALSE(QFile::permissions(folder) & others);
}

// A small tmpfs of its own, filled up: every failed write says the disk is full.
TEST(Hfctl, FullDiskIsNamed) {
    // Mounting a file system requires root.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    QTemporaryDir dir;
    const QString mnt = dir.filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(mnt));
    // A 4 MiB tmpfs gives a full disk quickly, and only this one file system fills. When mounting
    // fails, the test is skipped rather than failed.
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                     QStringLiteral("size=4m"), QStringLiteral("tmpfs"), mnt}) != 0)
        GTEST_SKIP() << "this machine does not allow mounting a tmpfs";
    // The Unmount struct runs umount on every way out of the test, ASSERT failures included. It is
    // declared after dir, so it is destroyed first and the mount is gone before QTemporaryDir
    // removes the folder.
    struct Unmount {
        QString at;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {at}); }
    } unmount{mnt};
    // The database and the settings folder both sit on the small file system.
    const QString db = mnt + QStringLiteral("/t.mdb");
    ASSERT_EQ(hfctl({QStringLiteral("init")}, db).exitCode, 0);
    ASSERT_EQ(hfctl({QStringLiteral("user"), QStringLiteral("set"), QStringLiteral("O'Neil")}, db).exitCode, 0);
    const QStringList home{QStringLiteral("XDG_CONFIG_HOME=") + mnt + QStringLiteral("/cfg")};
    // The settings file is written once before the disk fills, so the later write has to grow an
    // existing file.
    ASSERT_EQ(hfctl({QStringLiteral("setting"), QStringLiteral("set"), QStringLiteral("Horaflux"), QStringLiteral("A"),
                     QStringLiteral("1")}, {}, home).exitCode, 0);
    {
        // 4096-byte blocks are written until a write comes back short or a flush fails. At that
        // point the tmpfs has no room left, and the filler stays on disk.
        QFile filler(mnt + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    // A one-hour entry must fail, with a message that says the disk is full.
    const CliRun add = hfctl({QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("O'Neil"),
                              QStringLiteral("2004-06-01 08:00"), QStringLiteral("2004-06-01 09:00")}, db);
    EXPECT_EQ(add.exitCode, 1);
    EXPECT_TRUE(add.err.contains(QLatin1String("full"))) << add.err.toStdString();
    // The 5000-character value is larger than a 4096-byte block, so saving it needs more room on
    // the full file system.
    const CliRun set = hfctl({QStringLiteral("setting"), QStringLiteral("set"), QStringLiteral("Horaflux"), QStringLiteral("B"),
                              QString(5000, QLatin1Char('y'))}, {}, home);
    EXPECT_EQ(set.exitCode, 1);
    EXPECT_TRUE(set.err.contains(QLatin1String("disk is full"))) << set.err.toStdString();
}

// A database file another program made is refused and left byte for byte as it was; one
// of ours from before the mark is recognised by its tables.
TEST(Hfctl, ForeignDatabaseFilesAreRefusedUntouched) {
    // The three cases are: another application ID with foreign tables, a foreign application ID
    // with our table names, and ID 0 with our Status and Global tables, which is accepted. Only
    // the first two must be refused.
    QTemporaryDir dir;
    struct Case {
        const char* name;
        const char* sql;
        int exitCode;
    } cases[] = {
        {"another program's tables", "PRAGMA application_id = 0; CREATE TABLE notes (x TEXT); INSERT INTO notes VALUES ('a')", 1},
        {"another program's mark", "PRAGMA application_id = 1234; CREATE TABLE Status (x); CREATE TABLE Global (x)", 1},
        {"ours before the mark", "PRAGMA application_id = 0; CREATE TABLE Status (x); CREATE TABLE Global (version char(255))", 0},
    };
    // A counter gives each case a file of its own, f1.mdb to f3.mdb.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QStringLiteral("f%1.mdb").arg(++n));
        {
            // create and execute return a false value on success, which is what the asserts
            // require.
            std::unique_ptr<hf::Engine> e = hf::MakeFileEngine();
            ASSERT_FALSE(e->create(file, {}));
            ASSERT_FALSE(e->execute(QString::fromUtf8(c.sql)));
            e->close();
        }
        // The digest is taken after the engine is closed, so it holds the whole file as the case
        // left it.
        const QByteArray before = digest(file);
        const CliRun r = hfctl({QStringLiteral("user"), QStringLiteral("list")}, file);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        if (c.exitCode != 0) {
            // A refused file must be named as another program's and must stay byte for byte as it
            // was.
            EXPECT_TRUE(r.err.contains(QLatin1String("another program"))) << r.err.toStdString();
            EXPECT_EQ(digest(file), before);
        }
    }
}

// A damaged page is found at the opening: reported as damage, never as missing users, and
// nothing is written into the file.
TEST(Hfctl, DamagedDatabaseIsReportedAsDamaged) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("d.mdb"));
    ASSERT_EQ(hfctl({QStringLiteral("init")}, file).exitCode, 0);
    // The demo fills the file with a year of entries, so the middle pages hold data.
    ASSERT_EQ(hfctl({QStringLiteral("demo"), QStringLiteral("--users"), QStringLiteral("1"), QStringLiteral("--years"),
                     QStringLiteral("1"), QStringLiteral("--seed"), QStringLiteral("3")}, file).exitCode, 0);
    // The undamaged file must pass db check first, so the later failure can only come from the
    // damage.
    const CliRun sound = hfctl({QStringLiteral("db"), QStringLiteral("check")}, file);
    EXPECT_EQ(sound.exitCode, 0) << sound.err.toStdString();
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray header = f.read(100);
        // The page size is read from header bytes 16 and 17, big-endian, where the value 1 stands
        // for 65536. Bytes 0x10 and 0x00, for example, give 4096.
        const int pageSize = (uchar(header[16]) << 8 | uchar(header[17])) == 1 ? 65536 : (uchar(header[16]) << 8 | uchar(header[17]));
        // More than eight pages are required, so the middle of the file lies well away from its
        // first pages.
        ASSERT_GT(f.size(), 8 * pageSize);
        // Pages in the middle of the file, where the entries lie.
        f.seek((f.size() / pageSize / 2) * pageSize);
        // The write starts at a page-aligned offset in the middle and fills three whole pages with
        // one byte value. With 40 pages of 4096 bytes, for example, it starts at page 20, byte
        // 81920, and covers pages 20 to 22.
        f.write(QByteArray(3 * pageSize, char(0xA5)));
    }
    // The digest is taken after the damage. Neither command below may write into the file.
    const QByteArray before = digest(file);
    for (const QStringList& args : {QStringList{QStringLiteral("user"), QStringLiteral("list")},
                                    QStringList{QStringLiteral("db"), QStringLiteral("check")}}) {
        const CliRun r = hfctl(args, file);
        EXPECT_EQ(r.exitCode, 1) << args.join(u' ').toStdString();
        // Both a plain read and db check must report damage, and not a missing user.
        EXPECT_TRUE(r.err.contains(QLatin1String("damaged"))) << r.err.toStdString();
    }
    EXPECT_EQ(digest(file), before);
}

// This fixture runs each test once per store backend and gives it a scratch location.
class HfctlBackends : public ScratchFixture {};

// May 2004: 20 and 31 May are public holidays, 1 May a Saturday: 19 working days of
// 8 hours, target 152; 20 days of 8 hours worked give +8.
TEST_P(HfctlBackends, MonthSummaryOfTheWorkedExample) {
    const QString db = location();
    ASSERT_EQ(hfctl({QStringLiteral("init")}, db).exitCode, 0);
    const CliRun states = hfctl({QStringLiteral("--json"), QStringLiteral("states")}, db);
    // The ID of the state is looked up by its name in the states list. It stays 0 when the name is
    // not found, and the assert below catches that.
    int bayern = 0;
    for (const QJsonValue& v : QJsonDocument::fromJson(states.out.toUtf8()).array())
        if (v[QStringLiteral("Bundesland")].toString() == QLatin1String("Bayern"))
            bayern = v[QStringLiteral("ID")].toInt();
    ASSERT_GT(bayern, 0) << states.out.toStdString();
    // 40 hours over 5 days makes a target of 8 hours per working day.
    ASSERT_EQ(hfctl({QStringLiteral("user"), QStringLiteral("set"), QStringLiteral("O'Neil"), QStringLiteral("--hours"),
                     QStringLiteral("40"), QStringLiteral("--days"), QStringLiteral("5"), QStringLiteral("--state"),
                     QString::number(bayern)}, db).exitCode, 0);
    int added = 0;
    // Weekends are skipped. May 2004 has 21 weekdays, from 3 May to 31 May, and the first 20 of
    // them run up to 28 May, including the holiday on 20 May. Each day is 08:00 to 16:30 with a
    // 0:30 pause, so 8.5 − 0.5 = 8 hours.
    for (QDate d(2004, 5, 1); added < 20; d = d.addDays(1)) {
        if (d.dayOfWeek() > 5)
            continue;
        const QString day = d.toString(Qt::ISODate);
        const CliRun r = hfctl({QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("O'Neil"), day + QStringLiteral(" 08:00"),
                             day + QStringLiteral(" 16:30"), QStringLiteral("--pause"), QStringLiteral("0:30")}, db);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ++added;
    }
    const CliRun s = hfctl({QStringLiteral("--json"), QStringLiteral("summary"), QStringLiteral("O'Neil"), QStringLiteral("2004-05")}, db);
    ASSERT_EQ(s.exitCode, 0) << s.err.toStdString();
    const QJsonObject o = s.json();
    // 20 days × 8 hours = 160 worked; 160 − 152 target = 8 over; the pause is 20 × 0.5 = 10 hours.
    EXPECT_DOUBLE_EQ(o[QStringLiteral("WorkTimeInMonth")].toDouble(), 160.0);
    EXPECT_DOUBLE_EQ(o[QStringLiteral("OverHours")].toDouble(), 8.0);
    EXPECT_DOUBLE_EQ(o[QStringLiteral("BalanceCut")].toDouble(), 8.0);
    EXPECT_DOUBLE_EQ(o[QStringLiteral("PauseInMonth")].toDouble(), 10.0);

    const CliRun list = hfctl({QStringLiteral("--json"), QStringLiteral("entry"), QStringLiteral("list"), QStringLiteral("O'Neil"),
                            QStringLiteral("2004-05")}, db);
    const QJsonArray entries = QJsonDocument::fromJson(list.out.toUtf8()).array();
    ASSERT_EQ(entries.size(), 20);
    // 1 and 2 May fall on a weekend, so the first entry is on Monday 3 May.
    EXPECT_EQ(entries[0][QStringLiteral("Angemeldet")].toString(), QStringLiteral("2004-05-03 08:00:00"));
    // An entry added without --project is listed under the project NN.
    EXPECT_EQ(entries[0][QStringLiteral("Projekt")].toString(), QStringLiteral("NN"));

    // An overlap is refused without --replace and leaves the month as it was.
    const CliRun overlap = hfctl({QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("O'Neil"),
                               QStringLiteral("2004-05-03 10:00"), QStringLiteral("2004-05-03 12:00")}, db);
    // 10:00–12:00 lies inside the 08:00–16:30 entry of 3 May, so it is refused.
    EXPECT_EQ(overlap.exitCode, 1);
    const CliRun balance = hfctl({QStringLiteral("--json"), QStringLiteral("balance"), QStringLiteral("O'Neil"), QStringLiteral("2004-05")}, db);
    // The balance is still +8, which shows the refused overlap wrote nothing.
    EXPECT_DOUBLE_EQ(balance.json()[QStringLiteral("Balance")].toDouble(), 8.0);
}

TEST_P(HfctlBackends, DemoIsDeterministicForASeed) {
    const QString db = location();
    const CliRun first = hfctl({QStringLiteral("--json"), QStringLiteral("demo"), QStringLiteral("--users"), QStringLiteral("2"),
                             QStringLiteral("--years"), QStringLiteral("1"), QStringLiteral("--seed"), QStringLiteral("42")}, db);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QJsonObject o = first.json();
    ASSERT_EQ(o[QStringLiteral("Users")].toArray().size(), 2);
    // Two users over one year must produce more than 400 entries.
    EXPECT_GT(o[QStringLiteral("Entries")].toInt(), 400);
    const QString user = o[QStringLiteral("Users")].toArray()[0].toString();
    // The demo's people administer nothing: they edit their own entries.
    const CliRun users = hfctl({QStringLiteral("--json"), QStringLiteral("user"), QStringLiteral("list")}, db);
    int demoUsers = 0;
    // Only profiles that the demo reported as its own are counted, and each of them must have
    // level 1.
    for (const QJsonValue& v : QJsonDocument::fromJson(users.out.toUtf8()).array())
        if (o[QStringLiteral("Users")].toArray().contains(v.toObject()[QStringLiteral("Anwender")])) {
            ++demoUsers;
            EXPECT_EQ(v.toObject()[QStringLiteral("Rechte")].toInt(), 1) << v.toObject()[QStringLiteral("Anwender")].toString().toStdString();
        }
    EXPECT_EQ(demoUsers, 2);
    const CliRun list1 = hfctl({QStringLiteral("--json"), QStringLiteral("entry"), QStringLiteral("list"), user, QStringLiteral("2004-03")}, db);

    // The second run goes into a fresh scratch location of the same backend, so the two runs
    // cannot share any state.
    ScratchLocation other(backend());
    ASSERT_TRUE(other.error().isEmpty());
    const CliRun second = hfctl({QStringLiteral("--json"), QStringLiteral("demo"), QStringLiteral("--users"), QStringLiteral("2"),
                              QStringLiteral("--years"), QStringLiteral("1"), QStringLiteral("--seed"), QStringLiteral("42")},
                             other.location());
    ASSERT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.json()[QStringLiteral("Entries")], o[QStringLiteral("Entries")]);
    const CliRun list2 = hfctl({QStringLiteral("--json"), QStringLiteral("entry"), QStringLiteral("list"), user, QStringLiteral("2004-03")},
                            other.location());
    // Entry IDs are assigned by each store, so they are left out and only the contents of the
    // entries are compared.
    auto stripIds = [](const QString& json) {
        QJsonArray out;
        for (const QJsonValue& v : QJsonDocument::fromJson(json.toUtf8()).array()) {
            QJsonObject e = v.toObject();
            e.remove(QStringLiteral("ID"));
            out.append(e);
        }
        return out;
    };
    // An empty list would make the comparison pass without showing anything, so the first list
    // must not be empty.
    EXPECT_FALSE(stripIds(list1.out).isEmpty());
    EXPECT_EQ(stripIds(list1.out), stripIds(list2.out));
}

// HfctlBackends is instantiated over every backend that StoreBackends lists.
INSTANTIATE_TEST_SUITE_P(Backends, HfctlBackends, ::testing::ValuesIn(StoreBackends()), BackendName);

} // namespace
