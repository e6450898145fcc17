// SPDX-License-Identifier: GPL-3.0-or-later
// Faults found by running hfctl as users and administrators do: each case failed before.
#include "HfctlRun.h"
#include "StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <sys/stat.h>

using namespace hf::test;

namespace {

// The fixture only runs init; each test creates the users it needs.
class HfctlFaults : public ScratchFixture {
protected:
    CliRun run(const QStringList& args) { return hfctl(args, location()); }
    void SetUp() override {
        ScratchFixture::SetUp();
        ASSERT_EQ(run({QStringLiteral("init")}).exitCode, 0);
    }
};

// A new profile has no balances row: its name used to be "saved" into nothing.
TEST_P(HfctlFaults, NameOfANewUserIsStored) {
    // The profile and its display name are created in one command.
    const CliRun set = run({QStringLiteral("user"), QStringLiteral("set"), QStringLiteral("neu"), QStringLiteral("--name"),
                            QStringLiteral("Nina Neu")});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    const CliRun list = run({QStringLiteral("--json"), QStringLiteral("user"), QStringLiteral("list")});
    const QJsonArray users = QJsonDocument::fromJson(list.out.toUtf8()).array();
    // Exactly one user exists, so users[0] is the new one.
    ASSERT_EQ(users.size(), 1) << list.out.toStdString();
    EXPECT_EQ(users[0][QStringLiteral("Name")].toString(), QStringLiteral("Nina Neu"));
    // The balances read as before: the annual vacation, no overtime.
    const CliRun s = run({QStringLiteral("--json"), QStringLiteral("summary"), QStringLiteral("neu"), QStringLiteral("2004-06")});
    // With no balances written yet, the full annual vacation of 30 days remains.
    EXPECT_DOUBLE_EQ(s.json()[QStringLiteral("HolidayRestUntilNow")].toDouble(), 30.0) << s.out.toStdString();
}

// Rules of the store that hfctl checks first, with messages that name the rule.
TEST_P(HfctlFaults, EntriesBreakingTheRulesAreRefused) {
    ASSERT_EQ(run({QStringLiteral("user"), QStringLiteral("set"), QStringLiteral("anna")}).exitCode, 0);
    // Builds entry add anna FROM TO and appends the extra options of a case.
    auto add = [&](const char* from, const char* to, const QStringList& more = {}) {
        return run(QStringList{QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("anna"), QLatin1String(from),
                               QLatin1String(to)} + more);
    };
    struct Case { const char* name; const char* from; const char* to; QStringList more; int exitCode; const char* message; };
    // Every case has END after START: a five-day vacation entry, a twelve-hour sick entry, the
    // years 1204 and 2100, a date two years ahead without --force, and 50 seconds across midnight.
    // Only the year cases are argument errors (2).
    const Case cases[] = {
        {"a week of vacation as one entry", "2004-06-07 08:00", "2004-06-11 16:00", {QStringLiteral("--kind"), QStringLiteral("U")}, 1, "8:00 h"},
        {"twelve hours sick", "2004-06-07 06:00", "2004-06-07 18:00", {QStringLiteral("--kind"), QStringLiteral("K")}, 1, "one working day"},
        {"the year 1204", "1204-06-07 08:00", "1204-06-07 16:00", {}, 2, "1900 to 2099"},
        {"the year 2100", "2100-06-07 08:00", "2100-06-07 16:00", {}, 2, "1900 to 2099"},
        {"two years ahead", "2006-06-07 08:00", "2006-06-07 16:00", {}, 1, "--force"},
        {"under a minute across midnight", "2004-06-07 23:59:30", "2004-06-08 00:00:20", {}, 1, "nothing to store"},
    };
    for (const Case& c : cases) {
        const CliRun r = add(c.from, c.to, c.more);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << '\n' << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << c.name << '\n' << r.err.toStdString();
        // Since END is after START in every case, a message about END after START would name the
        // wrong rule.
        EXPECT_FALSE(r.err.contains(QLatin1String("after START"))) << c.name;
    }
    // All cases were refused, so June is still empty.
    const CliRun list = run({QStringLiteral("--json"), QStringLiteral("entry"), QStringLiteral("list"), QStringLiteral("anna"),
                             QStringLiteral("2004-06")});
    EXPECT_TRUE(QJsonDocument::fromJson(list.out.toUtf8()).array().isEmpty()) << list.out.toStdString();
    // The date two years ahead is accepted once --force is given.
    const CliRun forced = add("2006-06-07 08:00", "2006-06-07 16:00", {QStringLiteral("--force")});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    // A single vacation day from 08:00 to 16:00 is accepted, so the week case was refused for its
    // length only.
    const CliRun day = add("2004-06-07 08:00", "2004-06-07 16:00", {QStringLiteral("--kind"), QStringLiteral("U")});
    EXPECT_EQ(day.exitCode, 0) << day.err.toStdString();
}

// A write the database fails says what failed and why, changes nothing, and leaves the
// database's words in the store's log.
TEST_P(HfctlFaults, AFailedWriteSaysWhyAndIsLogged) {
    ASSERT_EQ(run({QStringLiteral("user"), QStringLiteral("set"), QStringLiteral("anna")}).exitCode, 0);
    {
        // The raw engine handle lives only in this block and is gone before hfctl opens the store.
        const auto raw = scratch().rawEngine();
        // A trigger makes every insert into Status fail with 'the disk is full'. On the file back
        // end, SQLite's RAISE(ABORT) does this in one statement. On PostgreSQL, it takes a plpgsql
        // function and a trigger that calls it.
        const QStringList full =
            backend() == Backend::File
                ? QStringList{QStringLiteral("CREATE TRIGGER disk_full BEFORE INSERT ON Status BEGIN SELECT RAISE(ABORT, 'the disk is full'); END")}
                : QStringList{QStringLiteral("CREATE FUNCTION full_disk() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'the disk is full'; "
                                             "END $$ LANGUAGE plpgsql"),
                              QStringLiteral("CREATE TRIGGER disk_full BEFORE INSERT ON Status FOR EACH ROW EXECUTE FUNCTION full_disk()")};
        // If execute returns a true value, the test stops and prints the statement.
        for (const QString& sql : full)
            ASSERT_FALSE(raw->execute(sql)) << sql.toStdString();
    }
    // QT_MESSAGE_PATTERN prints each log line as "category: message", and QT_LOGGING_RULES enables
    // warnings of horaflux.store, so the store's log appears on stderr beside the user message.
    const CliRun r = hfctl({QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("anna"), QStringLiteral("2004-06-07 08:00"),
                            QStringLiteral("2004-06-07 16:00")},
                           location(), QStringList{QStringLiteral("QT_MESSAGE_PATTERN=%{category}: %{message}"),
                                                   QStringLiteral("QT_LOGGING_RULES=horaflux.store.warning=true")});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    // The message must carry the database's cause in parentheses and end with "nothing was
    // changed"; DotMatchesEverything lets the cause span lines.
    static const QRegularExpression told(QStringLiteral("the entry could not be stored \\(.*the disk is full.*\\); nothing was changed"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression logged(QStringLiteral("horaflux.store: failed: the entry could not be stored \\| cause: .*the disk is full"));
    EXPECT_TRUE(r.err.contains(told)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(logged)) << r.err.toStdString();
    const CliRun list = run({QStringLiteral("--json"), QStringLiteral("entry"), QStringLiteral("list"), QStringLiteral("anna"),
                             QStringLiteral("2004-06")});
    // The failed insert left no entry behind.
    EXPECT_TRUE(QJsonDocument::fromJson(list.out.toUtf8()).array().isEmpty()) << list.out.toStdString();
}

// Whole numbers print as such; amounts carry no noise of the day arithmetic.
TEST_P(HfctlFaults, SummaryPrintsNumbersAsTheyAre) {
    // With 38.5 hours a week, the daily hours are not whole.
    ASSERT_EQ(run({QStringLiteral("user"), QStringLiteral("set"), QStringLiteral("anna"), QStringLiteral("--hours"),
                   QStringLiteral("38.5"), QStringLiteral("--state"), QStringLiteral("102")}).exitCode, 0);
    // 1 June 2004 is a Tuesday, so 1 to 25 June gives 19 weekdays with entries.
    for (int d = 1; d <= 25; ++d) {
        const QDate day(2004, 6, d);
        if (day.dayOfWeek() > 5)
            continue;
        const QString t = day.toString(Qt::ISODate);
        // Each day works from 07:47:13 to 16:02:51, which is 8:15:38, minus a 0:33:07 pause,
        // giving 7:42:31 or 27751 s. These odd seconds show any leftover floating noise.
        ASSERT_EQ(run({QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("anna"), t + QStringLiteral(" 07:47:13"),
                       t + QStringLiteral(" 16:02:51"), QStringLiteral("--pause"), QStringLiteral("0:33:07")}).exitCode, 0);
    }
    const CliRun text = run({QStringLiteral("summary"), QStringLiteral("anna"), QStringLiteral("2004-06")});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    const std::pair<const char*, const char*> whole[] = {{"Month", "6"}, {"Year", "2004"}, {"Bundesland", "102"},
                                                         {"DaysInWeek", "5"}, {"holiday", "30"}};
    for (const auto& [key, value] : whole) {
        // Text summary lines are two spaces, the key padded to 28 characters, a space, then the
        // value; whole numbers must appear without a decimal part.
        const QString line = QStringLiteral("  %1 %2\n").arg(QString::fromLatin1(key).leftJustified(28), QLatin1String(value));
        EXPECT_TRUE(text.out.contains(line)) << key << '\n' << text.out.toStdString();
    }
    const QJsonObject o = run({QStringLiteral("--json"), QStringLiteral("summary"), QStringLiteral("anna"),
                               QStringLiteral("2004-06")}).json();
    // Each amount in hours must be a whole number of seconds. For example, 27751 s is 27751/3600
    // h, and v*3600 must round to itself.
    for (const char* key : {"WorkTimeInMonth", "PauseInMonth", "OverHours", "BalanceCut", "BalanceUncut"}) {
        const double v = o[QLatin1String(key)].toDouble();
        EXPECT_EQ(v, std::round(v * 3600) / 3600) << key << ' ' << v;
    }
    const double balance = run({QStringLiteral("--json"), QStringLiteral("balance"), QStringLiteral("anna"),
                                QStringLiteral("2004-06")}).json()[QStringLiteral("Balance")].toDouble();
    EXPECT_EQ(balance, std::round(balance * 3600) / 3600);
}

INSTANTIATE_TEST_SUITE_P(Backends, HfctlFaults, ::testing::ValuesIn(StoreBackends()), BackendName);

// A connect string in lower case is a server location for hfctl as for the store: no
// file is made under its name, and the failure says so.
TEST(HfctlLocations, ConnectStringInAnyCaseMakesNoFile) {
    // cwd is the working directory handed to hfctl, so any file it made under the connect string's
    // name would appear there.
    QTemporaryDir cwd;
    // Both a lower-case and a mixed-case prefix are tried, and each with init and states; all must
    // exit 1.
    for (const QString& location : {QStringLiteral("odbc;DSN=horaflux_no_such_source"),
                                    QStringLiteral("Odbc;DSN=horaflux_no_such_source")}) {
        for (const QString& command : {QStringLiteral("init"), QStringLiteral("states")}) {
            const CliRun r = hfctl({command}, location, cwd.path());
            EXPECT_EQ(r.exitCode, 1) << location.toStdString() << ' ' << r.err.toStdString();
        }
    }
    // Hidden entries are counted too, so a lock or journal file would also fail the check.
    EXPECT_TRUE(QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(QLatin1Char(' ')).toStdString();
}

// A file that is no database is left as it was, without a lock file beside it.
TEST(HfctlLocations, NoDatabaseLeavesNoLockFile) {
    // 4096 bytes of 'x' carry no database header.
    QTemporaryDir dir;
    const QString notDb = dir.filePath(QStringLiteral("notes.mdb"));
    {
        QFile f(notDb);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const CliRun r = hfctl({QStringLiteral("states")}, notDb);
    EXPECT_EQ(r.exitCode, 1);
    // Only notes.mdb remains, hidden files included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("notes.mdb")});
}

// Remarks and names reach an administrator's terminal with their control characters shown,
// never raw; texts longer than the store takes are refused where they are typed.
TEST_P(HfctlFaults, TextsAreBoundedAndShownEscaped) {
    ASSERT_EQ(run({QStringLiteral("user"), QStringLiteral("set"), QStringLiteral("anna")}).exitCode, 0);
    // The remark holds ESC, BEL, CR and LF characters mixed with text.
    const QString remark = QStringLiteral("\x1b]0;owned\x07\x1b[31mrot\rfalsch\nzweite");
    const CliRun add = run({QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("anna"), QStringLiteral("2004-06-02 08:00"),
                            QStringLiteral("2004-06-02 12:00"), QStringLiteral("--remark"), remark});
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    const CliRun list = run({QStringLiteral("entry"), QStringLiteral("list"), QStringLiteral("anna"), QStringLiteral("2004-06")});
    ASSERT_EQ(list.exitCode, 0);
    EXPECT_FALSE(list.out.contains(QChar(0x1b)));
    EXPECT_FALSE(list.out.contains(QLatin1Char('\r')));
    EXPECT_FALSE(list.out.contains(QChar(0x07)));
    // In text output, the control characters appear as backslash escapes such as \e, \x07, \r and
    // \n.
    EXPECT_TRUE(list.out.contains(QStringLiteral("\\e]0;owned\\x07\\e[31mrot\\rfalsch\\nzweite"))) << list.out.toStdString();
    // One newline for one entry: the LF inside the remark did not break the line.
    EXPECT_EQ(list.out.count(QLatin1Char('\n')), 1);   // one entry, one line
    // JSON keeps the text as stored, escaped by JSON itself.
    const CliRun json = run({QStringLiteral("--json"), QStringLiteral("entry"), QStringLiteral("list"), QStringLiteral("anna"),
                             QStringLiteral("2004-06")});
    // JSON output gives back the exact stored string, control characters included.
    EXPECT_EQ(QJsonDocument::fromJson(json.out.toUtf8()).array()[0][QStringLiteral("Bemerkung")].toString(), remark);

    // 40000 characters exceed the 2000 the remark takes and 33 exceed the 32 the project takes;
    // both are argument errors naming their limit, and only the first entry is stored.
    const CliRun tooLong = run({QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("anna"), QStringLiteral("2004-06-03 08:00"),
                                QStringLiteral("2004-06-03 12:00"), QStringLiteral("--remark"), QString(40000, QLatin1Char('x'))});
    EXPECT_EQ(tooLong.exitCode, 2);
    EXPECT_TRUE(tooLong.err.contains(QLatin1String("2000"))) << tooLong.err.toStdString();
    const CliRun project = run({QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("anna"), QStringLiteral("2004-06-03 08:00"),
                                QStringLiteral("2004-06-03 12:00"), QStringLiteral("--project"), QString(33, QLatin1Char('p'))});
    EXPECT_EQ(project.exitCode, 2);
    EXPECT_TRUE(project.err.contains(QLatin1String("32"))) << project.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(run({QStringLiteral("--json"), QStringLiteral("entry"), QStringLiteral("list"), QStringLiteral("anna"),
                                           QStringLiteral("2004-06")}).out.toUtf8()).array().size(), 1);
}

// The data folder and every database file made are the owner's alone; a password given at
// creation enciphers the file from its first byte; older open files are reported.
TEST(HfctlFiles, MadePrivateAndEncipheredFromTheStart) {
    // HOME points to a temporary directory and both XDG variables are empty, so the default
    // location falls under HOME/.local/share/horaflux.
    QTemporaryDir home;
    const QList<std::pair<QString, QString>> env = {{QStringLiteral("HOME"), home.path()},
                                                   {QStringLiteral("XDG_DATA_HOME"), QString()},
                                                   {QStringLiteral("XDG_CONFIG_HOME"), QString()}};
    // No location is given, so init makes the default folder and file.
    const CliRun init = hfctl({QStringLiteral("init")}, {}, {}, {}, QStringLiteral("2004-07-01T09:00:00"), env);
    ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    const QString folder = home.filePath(QStringLiteral(".local/share/horaflux"));
    const QString file = folder + QStringLiteral("/Horaflux.mdb");
    // Returns the permission bits of a path, or -1 if stat fails.
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    // The folder is the owner's alone (0700), and so is the file (0600).
    EXPECT_EQ(mode(folder), 0700);
    EXPECT_EQ(mode(file), 0600);

    const QString secret = home.filePath(QStringLiteral("secret.mdb"));
    // A file made with a password must not start with the plain SQLite header.
    ASSERT_EQ(hfctl({QStringLiteral("init")}, secret, {}, QStringLiteral("geheim")).exitCode, 0);
    QFile f(secret);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.read(16).startsWith("SQLite format 3"));
    f.close();
    // Without the password the file cannot be opened; with it, it can.
    EXPECT_EQ(hfctl({QStringLiteral("states")}, secret).exitCode, 1);
    EXPECT_EQ(hfctl({QStringLiteral("states")}, secret, {}, QStringLiteral("geheim")).exitCode, 0);

    // A file readable by others keeps its mode and is named by the check.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    // The check reports a file readable by others as a warning, exits 0, and leaves the mode 0644
    // untouched.
    const CliRun check = hfctl({QStringLiteral("db"), QStringLiteral("check")}, file);
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_TRUE(check.out.contains(QLatin1String("Warning"))) << check.out.toStdString();
    EXPECT_EQ(mode(file), 0644);
    // The enciphered file made at 0600 draws no warning.
    const CliRun quiet = hfctl({QStringLiteral("db"), QStringLiteral("check")}, secret, {}, QStringLiteral("geheim"));
    EXPECT_FALSE(quiet.out.contains(QLatin1String("Warning"))) << quiet.out.toStdString();
    // A password change copies the file; the copy keeps the mode the owner gave it.
    const CliRun pwd = hfctl({QStringLiteral("db"), QStringLiteral("password")}, file, {}, {}, QStringLiteral("2004-07-01T09:00:00"),
                             {{QStringLiteral("HORAFLUX_NEW_PASSWORD"), QStringLiteral("neu")}});
    // After the password change the file keeps the 0644 the owner set, not the 0600 of new files.
    ASSERT_EQ(pwd.exitCode, 0) << pwd.err.toStdString();
    EXPECT_EQ(mode(file), 0644);
}

} // namespace
