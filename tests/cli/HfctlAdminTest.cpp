// SPDX-License-Identifier: GPL-3.0-or-later
// The administrators' commands of hfctl, on every back end: each writes in one
// transaction, refuses with a clear message, and reports success only for a write.
#include "HfctlRun.h"
#include "StoreFixture.h"

#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

using namespace hf::test;

namespace {

class HfctlAdmin : public ScratchFixture {
protected:
    // Every command goes to the fixture's own store location. Commands that need another database,
    // such as the plain file in CopyIntoAPlainFileAndBack, call hfctl directly instead.
    CliRun run(const QStringList& args) { return hfctl(args, location()); }
    // Parses the output of entry list --json for one user and month. A failed command or output
    // that is not a JSON array parses to an empty array, so a size check fails cleanly, and
    // indexing [0] on it yields an undefined value that reads as 0 or an empty string.
    QJsonArray entries(const QString& user, const char* month) {
        const CliRun r = run(QStringList{QStringLiteral("--json"), QStringLiteral("entry"), QStringLiteral("list"), user,
                                         QLatin1String(month)});
        return QJsonDocument::fromJson(r.out.toUtf8()).array();
    }
    // If an ASSERT in SetUp fails, gtest skips the test body, so no test runs against a store
    // without init or without anna.
    void SetUp() override {
        ScratchFixture::SetUp();
        // init must come first: user set below writes into the store it creates.
        ASSERT_EQ(run(L({"init"})).exitCode, 0);
        // Bayern (102): Ascension, Thursday 20 May 2004, is a public holiday.
        ASSERT_EQ(run(L({"user", "set", "anna", "--state", "102"})).exitCode, 0);
    }
};

// May 2004          A week of vacation is one command: the weekend and the holiday
// Mo 17 ... Fr 21   in it are skipped, and all of it lands or nothing does.
// Sa 22 Su 23 Mo 24
TEST_P(HfctlAdmin, SeriesIsOneEntryPerWorkingDay) {
    // The range 17 to 24 May holds eight days. Sat 22, Sun 23 and Ascension on Thu 20 are skipped
    // (3), which leaves Mo 17, Tu 18, We 19, Fr 21 and Mo 24 (5). The JSON result reports both
    // lists.
    const CliRun series = run(L({"--json", "entry", "series", "anna", "2004-05-17", "2004-05-24", "--kind", "U"}));
    ASSERT_EQ(series.exitCode, 0) << series.err.toStdString();
    EXPECT_EQ(series.json()[QStringLiteral("Entries")].toArray().size(), 5);
    EXPECT_EQ(series.json()[QStringLiteral("Skipped")].toArray().size(), 3);
    const QJsonArray may = entries(QStringLiteral("anna"), "2004-05");
    ASSERT_EQ(may.size(), 5);
    QStringList starts;
    // With no --start or --end given, each day is stored from 08:00 to 16:00 here, as the start
    // list and the end check show.
    for (const QJsonValue& e : may) {
        starts << e[QStringLiteral("Angemeldet")].toString();
        // mid(11) drops the 10-character date and the space, leaving only the time of the end.
        EXPECT_EQ(e[QStringLiteral("Abgemeldet")].toString().mid(11), QStringLiteral("16:00:00"));
        EXPECT_EQ(e[QStringLiteral("Spezial")].toString(), QStringLiteral("U"));
    }
    EXPECT_EQ(starts, L({"2004-05-17 08:00:00", "2004-05-18 08:00:00", "2004-05-19 08:00:00", "2004-05-21 08:00:00",
                         "2004-05-24 08:00:00"}));
    // Five vacation days count as 5.0 in HolidayInMonth; the skipped holiday adds nothing.
    const CliRun s = run(L({"--json", "summary", "anna", "2004-05"}));
    EXPECT_DOUBLE_EQ(s.json()[QStringLiteral("HolidayInMonth")].toDouble(), 5.0) << s.out.toStdString();

    // One day of the next series is taken: refused whole, unless --replace.
    ASSERT_EQ(run(L({"entry", "add", "anna", "2004-06-02 09:00", "2004-06-02 10:00"})).exitCode, 0);
    // June 1 to 4, 2004 are Tuesday to Friday, four working days. The 2 June entry, 09:00 to
    // 10:00, lies inside 08:30 to 12:00, so the whole series is refused with exit code 1 and the
    // clashing date is named. June still holds only the one entry.
    const CliRun refused = run(L({"entry", "series", "anna", "2004-06-01", "2004-06-04", "--start", "08:30", "--end", "12:00"}));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QLatin1String("2004-06-02"))) << refused.err.toStdString();
    EXPECT_EQ(entries(QStringLiteral("anna"), "2004-06").size(), 1);
    // With --replace, the four series entries land and the overlapping 2 June entry gives way,
    // hence 4 entries and not 5.
    EXPECT_EQ(run(L({"entry", "series", "anna", "2004-06-01", "2004-06-04", "--start", "08:30", "--end", "12:00",
                     "--replace"})).exitCode, 0);
    EXPECT_EQ(entries(QStringLiteral("anna"), "2004-06").size(), 4);

    // Each case pairs arguments with an exit code and a fragment the error text must contain. Here
    // 2 comes with malformed ranges (TO before FROM, --end before --start), and 1 with refusals of
    // the data: a weekend-only range, a sick day of 08:00 to 20:00, an unknown user.
    struct Case { QStringList args; int exitCode; const char* message; };
    const Case cases[] = {
        {L({"entry", "series", "anna", "2004-05-22", "2004-05-23"}), 1, "no working day"},
        {L({"entry", "series", "anna", "2004-05-28", "2004-05-25"}), 2, "before FROM"},
        {L({"entry", "series", "anna", "2004-07-05", "2004-07-06", "--start", "10:00", "--end", "09:00"}), 2, "--end"},
        {L({"entry", "series", "anna", "2004-07-05", "2004-07-06", "--end", "20:00", "--kind", "K"}), 1, "one working day"},
        {L({"entry", "series", "nobody", "2004-07-05", "2004-07-06"}), 1, "unknown user"},
    };
    for (const Case& c : cases) {
        const CliRun r = run(c.args);
        // The joined arguments are printed so a failing case can be told apart from the others.
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString() << '\n' << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
    }
    // None of the July cases stored anything, so a refused series leaves no partial days behind.
    EXPECT_EQ(entries(QStringLiteral("anna"), "2004-07").size(), 0);
}

TEST_P(HfctlAdmin, ModifyChangesWhatIsGiven) {
    ASSERT_EQ(run(L({"entry", "add", "anna", "2004-06-07 08:00", "2004-06-07 16:00", "--project", "Alt", "--remark", "bleibt"})).exitCode, 0);
    // The only June entry; its ID addresses it in modify and must survive the change.
    const int id = entries(QStringLiteral("anna"), "2004-06")[0][QStringLiteral("ID")].toInt();
    const QString ids = QString::number(id);
    // Only --end and --project are given; the start and the remark "bleibt" must stay as they
    // were.
    const CliRun m = run(QStringList{QStringLiteral("--json"), QStringLiteral("entry"), QStringLiteral("modify"), ids,
                                     QStringLiteral("--end"), QStringLiteral("2004-06-07 12:30"), QStringLiteral("--project"),
                                     QStringLiteral("Neu")});
    ASSERT_EQ(m.exitCode, 0) << m.err.toStdString();
    const QJsonObject e = entries(QStringLiteral("anna"), "2004-06")[0].toObject();
    // The same ID shows the row was edited where it is, not stored anew under a new number.
    EXPECT_EQ(e[QStringLiteral("ID")].toInt(), id);
    EXPECT_EQ(e[QStringLiteral("Abgemeldet")].toString(), QStringLiteral("2004-06-07 12:30:00"));
    EXPECT_EQ(e[QStringLiteral("Projekt")].toString(), QStringLiteral("Neu"));
    EXPECT_EQ(e[QStringLiteral("Bemerkung")].toString(), QStringLiteral("bleibt"));

    // 999 names no entry. Ending at 01:00 the next day crosses the date and is an argument error.
    // K from 08:00 to 20:00 exceeds one working day. The year 1204 is outside 1900 to 2099.
    struct Case { QStringList args; int exitCode; const char* message; };
    const Case cases[] = {
        {L({"entry", "modify", "999"}), 1, "no entry"},
        {QStringList{QStringLiteral("entry"), QStringLiteral("modify"), ids, QStringLiteral("--end"), QStringLiteral("2004-06-08 01:00")}, 2, "same date"},
        {QStringList{QStringLiteral("entry"), QStringLiteral("modify"), ids, QStringLiteral("--end"), QStringLiteral("2004-06-07 20:00"),
                     QStringLiteral("--kind"), QStringLiteral("K")}, 1, "one working day"},
        {QStringList{QStringLiteral("entry"), QStringLiteral("modify"), ids, QStringLiteral("--start"), QStringLiteral("1204-06-07 08:00"),
                     QStringLiteral("--end"), QStringLiteral("1204-06-07 09:00")}, 2, "1900 to 2099"},
    };
    for (const Case& c : cases) {
        const CliRun r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString() << '\n' << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
    }
    // After all four refusals, the end is still the 12:30 set above, so no refused modify wrote
    // anything.
    EXPECT_EQ(entries(QStringLiteral("anna"), "2004-06")[0][QStringLiteral("Abgemeldet")].toString(),
              QStringLiteral("2004-06-07 12:30:00"));
}

// The same interval with another project or remark is an overlap: refused without
// --replace, nothing lost; the very same entry again is a retry that changes nothing.
TEST_P(HfctlAdmin, IdenticalIntervalIsNeverReplacedUnasked) {
    // The same start and end are reused with different extra options, so only project and remark
    // differ between the attempts.
    const QStringList slot{QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("anna"),
                           QStringLiteral("2004-06-09 08:00"), QStringLiteral("2004-06-09 12:00")};
    ASSERT_EQ(run(slot + L({"--project", "CUST-A", "--remark", "billable"})).exitCode, 0);
    const int id = entries(QStringLiteral("anna"), "2004-06")[0][QStringLiteral("ID")].toInt();
    // The same interval with CUST-B instead of CUST-A is an overlap: exit 1, and the message
    // points to --replace.
    const CliRun other = run(slot + L({"--project", "CUST-B"}));
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_TRUE(other.err.contains(QStringLiteral("--replace"))) << other.err.toStdString();
    // An exact repeat of project and remark exits 0 but adds no row; the single entry keeps its ID
    // and texts.
    const CliRun again = run(slot + L({"--project", "CUST-A", "--remark", "billable"}));
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    QJsonArray e = entries(QStringLiteral("anna"), "2004-06");
    ASSERT_EQ(e.size(), 1);
    EXPECT_EQ(e[0][QStringLiteral("ID")].toInt(), id);
    EXPECT_EQ(e[0][QStringLiteral("Projekt")].toString(), QStringLiteral("CUST-A"));
    EXPECT_EQ(e[0][QStringLiteral("Bemerkung")].toString(), QStringLiteral("billable"));

    // Moving another entry onto that exact interval is refused as well.
    ASSERT_EQ(run(L({"entry", "add", "anna", "2004-06-10 08:00", "2004-06-10 12:00"})).exitCode, 0);
    // Index 1 is taken to be the 10 June entry; the test relies on the list being in order of
    // start.
    const QString moved = QString::number(entries(QStringLiteral("anna"), "2004-06")[1][QStringLiteral("ID")].toInt());
    const CliRun move = run(QStringList{QStringLiteral("entry"), QStringLiteral("modify"), moved, QStringLiteral("--start"),
                                        QStringLiteral("2004-06-09 08:00"), QStringLiteral("--end"), QStringLiteral("2004-06-09 12:00")});
    // A modify onto the occupied 9 June slot is refused like an add, and both entries remain.
    EXPECT_EQ(move.exitCode, 1);
    EXPECT_EQ(entries(QStringLiteral("anna"), "2004-06").size(), 2);
}

// Eight modifies move eight entries onto one slot at the same moment: one moves, the
// others are refused (no --replace); no entry is lost.
TEST_P(HfctlAdmin, ParallelMovesOntoOneSlotDeleteNothing) {
    // One entry per day from 11 to 18 June, 08:00 to 09:00. Each gets its own project P0 to P7, so
    // once one has moved, the others differ from it in more than the time.
    constexpr int kMovers = 8;
    for (int i = 0; i < kMovers; ++i)
        ASSERT_EQ(run(QStringList{QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("anna"),
                                  QStringLiteral("2004-06-%1 08:00").arg(11 + i), QStringLiteral("2004-06-%1 09:00").arg(11 + i),
                                  QStringLiteral("--project"), QStringLiteral("P%1").arg(i)})
                      .exitCode,
                  0);
    const QJsonArray before = entries(QStringLiteral("anna"), "2004-06");
    ASSERT_EQ(before.size(), kMovers);
    // All eight processes are started before any is waited on, so their modifies contend for the
    // 30 June slot at once.
    QProcess movers[kMovers];
    // The child inherits the test's environment. HORAFLUX_DB names this store and HORAFLUX_NOW
    // fixes the clock. HORAFLUX_PASSWORD is removed, so no password set outside the test reaches
    // the processes.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HORAFLUX_DB"), location());
    env.insert(QStringLiteral("HORAFLUX_NOW"), QStringLiteral("2004-07-01T09:00:00"));
    env.remove(QStringLiteral("HORAFLUX_PASSWORD"));
    for (int i = 0; i < kMovers; ++i) {
        movers[i].setProcessEnvironment(env);
        // Anything a child reads from standard input gets end of file at once, so no process waits
        // on a terminal.
        movers[i].setStandardInputFile(QProcess::nullDevice());
        // HFCTL_PATH is a compile-time string macro giving the hfctl binary to start.
        movers[i].start(QStringLiteral(HFCTL_PATH),
                        {QStringLiteral("entry"), QStringLiteral("modify"), QString::number(before[i][QStringLiteral("ID")].toInt()),
                         QStringLiteral("--start"), QStringLiteral("2004-06-30 10:00"), QStringLiteral("--end"),
                         QStringLiteral("2004-06-30 11:00")});
    }
    int moved = 0;
    for (QProcess& p : movers) {
        // Each process gets up to 120 s. A timeout ends the test through ASSERT, before the counts
        // are checked.
        ASSERT_TRUE(p.waitForFinished(120000));
        moved += p.exitCode() == 0 ? 1 : 0;
    }
    // Exactly one modify may succeed; the other seven find the slot taken.
    EXPECT_EQ(moved, 1);
    const QJsonArray after = entries(QStringLiteral("anna"), "2004-06");
    // Still eight entries, so no refused or competing move deleted anything.
    EXPECT_EQ(after.size(), kMovers);
    int onSlot = 0;
    for (const QJsonValue& e : after)
        onSlot += e[QStringLiteral("Angemeldet")].toString() == QLatin1String("2004-06-30 10:00:00") ? 1 : 0;
    EXPECT_EQ(onSlot, 1);
}

// The user is set in SetUp; rights 1 are given to anna before the rename, so the rights can be
// checked on the new name.
TEST_P(HfctlAdmin, RenameRightsAndParameters) {
    ASSERT_EQ(run(L({"entry", "add", "anna", "2004-06-07 08:00", "2004-06-07 16:00"})).exitCode, 0);
    ASSERT_EQ(run(L({"user", "set", "bert"})).exitCode, 0);
    ASSERT_EQ(run(L({"user", "rights", "anna", "1"})).exitCode, 0);
    // bert exists, so the rename onto that name is refused.
    EXPECT_EQ(run(L({"user", "rename", "anna", "bert"})).exitCode, 1);   // taken
    EXPECT_EQ(run(L({"user", "rename", "nobody", "x"})).exitCode, 1);
    // The apostrophe in O'Brien must pass through to the store unchanged.
    const CliRun r = run(L({"user", "rename", "anna", "O'Brien"}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The entry follows the user to the new name, and the old name is unknown afterwards.
    EXPECT_EQ(entries(QStringLiteral("O'Brien"), "2004-06").size(), 1);
    EXPECT_EQ(run(L({"summary", "anna", "2004-06"})).exitCode, 1);
    const QJsonArray users = QJsonDocument::fromJson(run(L({"--json", "user", "list"})).out.toUtf8()).array();
    // -9 stays if O'Brien is missing from the list, so the check then fails with the message
    // below.
    int rights = -9;
    for (const QJsonValue& u : users)
        if (u[QStringLiteral("Anwender")].toString() == QLatin1String("O'Brien"))
            rights = u[QStringLiteral("Rechte")].toInt();
    EXPECT_EQ(rights, 1) << "the rights did not follow the rename";

    // Rights 4 is an argument error (2); an unknown user is a refusal of the data (1).
    EXPECT_EQ(run(L({"user", "rights", "bert", "4"})).exitCode, 2);
    EXPECT_EQ(run(L({"user", "rights", "nobody", "2"})).exitCode, 1);

    // A second set overwrites the first, and a value with an apostrophe reads back exactly.
    ASSERT_EQ(run(L({"parameter", "set", "projectDef", "it's 2"})).exitCode, 0);
    ASSERT_EQ(run(L({"parameter", "set", "projectDef", "it's 3"})).exitCode, 0);
    const CliRun get = run(L({"--json", "parameter", "get", "projectDef"}));
    EXPECT_EQ(get.json()[QStringLiteral("Value")].toString(), QStringLiteral("it's 3"));
    EXPECT_EQ(run(L({"parameter", "get", "nothing"})).exitCode, 1);
    // The 19-character parameter name is refused as an argument error.
    EXPECT_EQ(run(L({"parameter", "set", "a-name-of-seventeen", "1"})).exitCode, 2);
}

// Out into a plain file under another name, and back: the entries arrive unchanged.
TEST_P(HfctlAdmin, CopyIntoAPlainFileAndBack) {
    // Two days from 08:00 to 16:00, each with a 0:45 pause and a remark holding an apostrophe, so
    // pause and quoting are part of the round trip.
    for (const char* day : {"2004-06-07", "2004-06-08"})
        ASSERT_EQ(run(QStringList{QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("anna"),
                                  QLatin1String(day) + QStringLiteral(" 08:00"), QLatin1String(day) + QStringLiteral(" 16:00"),
                                  QStringLiteral("--pause"), QStringLiteral("0:45"), QStringLiteral("--remark"), QStringLiteral("O'Day")})
                      .exitCode, 0);
    // The directory and the file in it are removed when dir goes out of scope at the end of the
    // test.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("anna.mdb"));
    // On PostgreSQL, copy out is refused. hfctl then builds the file itself, with carla holding
    // the same two entries, so the import below sees the same data on every back end.
    if (backend() == Backend::PostgreSQL) {
        // A server cannot attach a file: refused; the file is filled from a file database.
        const CliRun out = run(QStringList{QStringLiteral("user"), QStringLiteral("copy"), QStringLiteral("anna"), file});
        EXPECT_EQ(out.exitCode, 1);
        EXPECT_TRUE(out.err.contains(QLatin1String("server"))) << out.err.toStdString();
        ASSERT_EQ(hfctl(L({"init"}), file).exitCode, 0);
        ASSERT_EQ(hfctl(L({"user", "set", "carla"}), file).exitCode, 0);
        for (const char* day : {"2004-06-07", "2004-06-08"})
            ASSERT_EQ(hfctl(QStringList{QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("carla"),
                                        QLatin1String(day) + QStringLiteral(" 08:00"), QLatin1String(day) + QStringLiteral(" 16:00"),
                                        QStringLiteral("--pause"), QStringLiteral("0:45"), QStringLiteral("--remark"),
                                        QStringLiteral("O'Day")}, file).exitCode, 0);
    } else {
        // --as carla stores anna's entries in the file under the name carla; anna herself does not
        // exist there, hence exit 1 for her summary.
        const CliRun out = run(QStringList{QStringLiteral("user"), QStringLiteral("copy"), QStringLiteral("anna"), file,
                                           QStringLiteral("--as"), QStringLiteral("carla")});
        ASSERT_EQ(out.exitCode, 0) << out.err.toStdString();
        EXPECT_EQ(hfctl(L({"summary", "anna", "2004-06"}), file).exitCode, 1);
    }
    // The import reads carla from the file and stores her entries here as dora.
    const CliRun back = run(QStringList{QStringLiteral("user"), QStringLiteral("copy"), QStringLiteral("carla"), file,
                                        QStringLiteral("--import"), QStringLiteral("--as"), QStringLiteral("dora")});
    ASSERT_EQ(back.exitCode, 0) << back.err.toStdString();
    // Takes the array by value and returns the changed copy. ID and Anwender differ between anna
    // and dora by design; every other field must match.
    auto strip = [](QJsonArray a) {
        for (qsizetype i = 0; i < a.size(); ++i) {
            QJsonObject o = a[i].toObject();
            o.remove(QStringLiteral("ID"));
            o.remove(QStringLiteral("Anwender"));
            a[i] = o;
        }
        return a;
    };
    const QJsonArray dora = entries(QStringLiteral("dora"), "2004-06");
    ASSERT_EQ(dora.size(), 2);
    EXPECT_EQ(strip(dora), strip(entries(QStringLiteral("anna"), "2004-06")));
    // Importing a user the file does not hold is refused.
    EXPECT_EQ(run(QStringList{QStringLiteral("user"), QStringLiteral("copy"), QStringLiteral("nobody"), file,
                              QStringLiteral("--import")}).exitCode, 1);
}

// The new password is passed in HORAFLUX_NEW_PASSWORD, not as an argument, and the clock is fixed
// as in the other runs.
TEST_P(HfctlAdmin, DatabasePassword) {
    const QList<std::pair<QString, QString>> newPwd = {{QStringLiteral("HORAFLUX_NEW_PASSWORD"), QStringLiteral("geheim")}};
    const CliRun r = hfctl(L({"db", "password"}), location(), {}, {}, QStringLiteral("2004-07-01T09:00:00"), newPwd);
    // A server database has no file password to change: refused, naming the server, and the rest
    // of the test applies only to file back ends.
    if (backend() == Backend::PostgreSQL) {
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QLatin1String("server"))) << r.err.toStdString();
        return;
    }
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The new password is not printed on standard output.
    EXPECT_FALSE(r.out.contains(QLatin1String("geheim")));
    // Without the password, the store no longer opens; with it, it does.
    EXPECT_EQ(run(L({"states"})).exitCode, 1);
    EXPECT_EQ(hfctl(L({"states"}), location(), {}, QStringLiteral("geheim")).exitCode, 0);
    // A wrong password says so once.
    const CliRun wrong = hfctl(L({"states"}), location(), {}, QStringLiteral("falsch"));
    EXPECT_EQ(wrong.exitCode, 1);
    // Counting the phrase checks that the failure to open is reported exactly once.
    EXPECT_EQ(wrong.err.count(QLatin1String("cannot be opened")), 1) << wrong.err.toStdString();
    // The same password again changes nothing and says so.
    const CliRun same = hfctl(L({"db", "password"}), location(), {}, QStringLiteral("geheim"),
                              QStringLiteral("2004-07-01T09:00:00"), newPwd);
    // Setting the password the store already has is refused with exit 1.
    EXPECT_EQ(same.exitCode, 1);
    // Back to none, through an opening that holds the file alone.
    const CliRun none = hfctl(L({"db", "password", "--next-opening"}), location(), {}, QStringLiteral("geheim"),
                              QStringLiteral("2004-07-01T09:00:00"), {{QStringLiteral("HORAFLUX_NEW_PASSWORD"), QString()}});
    ASSERT_EQ(none.exitCode, 0) << none.err.toStdString();
    EXPECT_EQ(run(L({"states"})).exitCode, 0);
}

// Every TEST_P above runs once for each back end from StoreBackends(), named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, HfctlAdmin, ::testing::ValuesIn(StoreBackends()), BackendName);

} // namespace
