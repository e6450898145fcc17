// SPDX-License-Identifier: GPL-3.0-or-later
// Rights on the command line: hfctl runs as a real second operating-system account
// ("nobody") on a database that root created, and that account's level governs every
// command as it governs the windows. Needs root (to run as another account); skipped
// otherwise.
#include "HfctlRun.h"
#include "StoreFixture.h"
#include "store/clsDatabase.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hf::test;

namespace {

// Hands a folder and everything in it to the account.
void handOver(const QString& path, uid_t uid, gid_t gid) {
    // The folder itself is handed over first, then each entry inside it. Every hfctl run as root
    // can leave root-owned files in the scratch folder, and the second account could not open or
    // write them without this. A failed ASSERT here only returns from this call; the fatal failure
    // is still recorded for the test.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid, gid), 0) << path.toStdString();
    QDir dir(path);
    for (const QFileInfo& f : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        // A symbolic link to a folder is not descended into. It falls to the else branch, where
        // lchown changes the owner of the link itself and not of its target.
        if (f.isDir() && !f.isSymLink())
            handOver(f.filePath(), uid, gid);
        else
            ASSERT_EQ(::lchown(QFile::encodeName(f.filePath()).constData(), uid, gid), 0) << f.filePath().toStdString();
    }
}

// Each test starts from a database that root created with init. It holds two profiles, the other
// profile and the second account's, with one June 2004 entry each, and the whole scratch folder
// belongs to the second account. Tests change that account's level through setLevel and then run
// commands as it through asNobody. Every root run is followed by a hand-over, so the folder stays
// the second account's between calls.
class HfctlRights : public ScratchFixture {
protected:
    // The two skips come before ScratchFixture::SetUp, so a skipped test never builds a scratch
    // store.
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "runs hfctl as another account: needs root";
        const passwd* pw = ::getpwnam("nobody");
        if (!pw)
            GTEST_SKIP() << "no account 'nobody'";
        m_uid = pw->pw_uid;
        m_gid = pw->pw_gid;
        // The base SetUp can fail fatally, for example when a server backend is not reachable; the
        // check stops here before anything is built on it.
        ScratchFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        m_home = m_dir.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(m_home));
        // For the file backend the database is placed under data/ inside m_dir, so handOver
        // reaches both the file and its folder. Other backends keep the fixture's location.
        m_location = backend() == Backend::File ? m_dir.filePath(QStringLiteral("data/Horaflux.mdb")) : location();
        ASSERT_EQ(root(L({"init"})).exitCode, 0);
        // Both profiles are made while root is still the only account with rights. The profile
        // named after the operating-system account is the one whose level setLevel changes.
        for (const char* user : {"anna", "nobody"})
            ASSERT_EQ(root(QStringList{QStringLiteral("user"), QStringLiteral("set"), QLatin1String(user)}).exitCode, 0);
        ASSERT_EQ(root(L({"entry", "add", "anna", "2004-06-01 08:00", "2004-06-01 12:00", "--project", "CUST-A"})).exitCode, 0);
        ASSERT_EQ(root(L({"entry", "add", "nobody", "2004-06-02 08:00", "2004-06-02 12:00"})).exitCode, 0);
        // At this point each profile has exactly one entry in June 2004, so the first row idOf
        // reads is that entry.
        m_annaEntry = idOf(QStringLiteral("anna"));
        m_ownEntry = idOf(QStringLiteral("nobody"));
    }

    // root: the creator of the database, and so its administrator.
    CliRun root(const QStringList& args) {
        // The run uses the default pinned clock of hfctl(). The hand-over afterwards gives back
        // any file the run created or replaced as root.
        const CliRun r = hfctl(args, m_location);
        handOver(m_dir.path(), m_uid, m_gid);
        return r;
    }
    // The second account, with a home of its own.
    CliRun asNobody(const QStringList& args) {
        // The environment is built from nothing rather than copied from root's. A password
        // variable or root's settings folder therefore cannot reach the second account's run, and
        // HOME points at a folder inside the scratch directory.
        QProcess p;
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("HOME"), m_home);
        env.insert(QStringLiteral("HORAFLUX_DB"), m_location);
        // This is the same instant as hfctl()'s default, so both accounts see 1 July 2004 as
        // today.
        env.insert(QStringLiteral("HORAFLUX_NOW"), QStringLiteral("2004-07-01T09:00:00"));
        // The ODBC configuration variables and the locale are carried over only when they are set,
        // so server backends find the same driver set-up as root's runs.
        for (const char* keep : {"ODBCSYSINI", "ODBCINI", "LANG"})
            if (qEnvironmentVariableIsSet(keep))
                env.insert(QLatin1String(keep), qEnvironmentVariable(keep));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_home);
        p.setStandardInputFile(QProcess::nullDevice());
        // setpriv switches the real and effective user and group IDs to the second account and
        // drops every supplementary group before it starts hfctl. The "--" ends setpriv's own
        // options, so none of hfctl's arguments is read by setpriv.
        p.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=%1").arg(m_uid),
                                                       QStringLiteral("--regid=%1").arg(m_gid),
                                                       QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                                       QStringLiteral(HFCTL_PATH)}
                                                + args);
        // The wait is capped at two minutes. A crash or any abnormal end is reported as exit code
        // -1, so it can never pass for 0 or 1.
        p.waitForFinished(120000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // Levels are always changed by root, the administrator. A refused change fails the test at
    // this point and does not show up later as a wrong result.
    void setLevel(int level) {
        ASSERT_EQ(root(QStringList{QStringLiteral("user"), QStringLiteral("rights"), QStringLiteral("nobody"),
                                   QString::number(level)})
                      .exitCode,
                  0);
    }
    // The entry ID is read from the JSON list. An empty or unparsable list gives 0, because toInt
    // defaults to that.
    int idOf(const QString& user) {
        const CliRun r = root(QStringList{QStringLiteral("--json"), QStringLiteral("entry"), QStringLiteral("list"), user,
                                          QStringLiteral("2004-06")});
        return QJsonDocument::fromJson(r.out.toUtf8()).array().at(0).toObject().value(QStringLiteral("ID")).toInt();
    }
    // Everything a refused command could have touched, as root reads it.
    QString snapshot() {
        // The database is read directly in this root process and not through hfctl, so a broken
        // permission check in hfctl cannot also hide a write.
        hf::clsDatabase db;
        db.RememberLocation(false);
        db.SetDatabasePath(m_location);
        EXPECT_TRUE(db.isConnected());
        QStringList rows;
        // Entries, rights, weekly hours and parameters are covered, except the SchemaLayout
        // parameter. Each row is joined with '|' and the rows with newlines, so two equal strings
        // mean these columns are equal. A rule change in a column other than Wochenstunden would
        // not show here.
        for (const char* sql : {"SELECT ID, Anwender, Angemeldet, Abgemeldet, Projekt, Bemerkung, Spezial, Pause FROM Status ORDER BY ID",
                                "SELECT Anwender, Rechte FROM AnwenderRechte ORDER BY Anwender",
                                "SELECT Anwender, Wochenstunden FROM Regeln ORDER BY Anwender",
                                "SELECT Parameter, Value FROM Parameter WHERE Parameter <> 'SchemaLayout' ORDER BY Parameter"}) {
            hf::ResultSetPtr rs = db.QuerySQL(QLatin1String(sql));
            EXPECT_TRUE(rs != nullptr) << sql;
            for (; rs && !rs->isEOF(); rs->MoveNext()) {
                QStringList fields;
                for (int i = 0; i < rs->columns().size(); ++i)
                    fields << rs->Fields(i).toString();
                rows << fields.join(QLatin1Char('|'));
            }
        }
        db.CloseDatabase();
        // Opening the database as root may create files. They are handed back before the next
        // asNobody run.
        handOver(m_dir.path(), m_uid, m_gid);
        return rows.join(QLatin1Char('\n'));
    }

    QTemporaryDir m_dir;
    QString m_home;
    QString m_location;
    // These are placeholders only; SetUp sets them before any use, and the test is skipped when it
    // cannot.
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    int m_annaEntry = 0;
    int m_ownEntry = 0;
};

// The cases table below has no entry with a lowest level above 3. A lowestLevel of 3 marks an
// administrator-only command, and such a case never runs in the second loop, which raises the
// account to 2 at most.
struct Case {
    const char* name;
    QStringList args;
    int lowestLevel;   // the lowest level that runs it
};

// Each command as the second account at each level: it runs from its level up, and below
// that it is refused with exit 1 and nothing written. Another profile's data ("anna") is
// an administrator's only.
TEST_P(HfctlRights, EachLevelRunsExactlyItsCommands) {
    // The two entry IDs are turned into text once here, for the modify and delete command lines.
    const QString anna = QString::number(m_annaEntry), own = QString::number(m_ownEntry);
    // Output files go into the second account's own home, where it may write.
    const QString out = m_home + QStringLiteral("/month.csv");
    const QString copy = m_home + QStringLiteral("/copy.mdb");
    const Case cases[] = {
        {"read own entries", L({"entry", "list", "nobody", "2004-06"}), 0},
        {"read own summary", L({"summary", "nobody", "2004-06"}), 0},
        {"read own balance", L({"balance", "nobody", "--today"}), 0},
        {"read the states", L({"states"}), 0},
        {"read another's entries", L({"entry", "list", "anna", "2004-06"}), 3},
        {"read another's summary", L({"summary", "anna", "2004-06"}), 3},
        {"add own entry", L({"entry", "add", "nobody", "2004-06-03 08:00", "2004-06-03 09:00"}), 1},
        {"add own series", L({"entry", "series", "nobody", "2004-06-07", "2004-06-08"}), 1},
        {"change own entry", QStringList{QStringLiteral("entry"), QStringLiteral("modify"), own, QStringLiteral("--remark"), QStringLiteral("x")}, 1},
        {"add another's entry", L({"entry", "add", "anna", "2004-06-03 08:00", "2004-06-03 09:00"}), 3},
        {"add another's sick day", L({"entry", "add", "anna", "2004-06-04 08:00", "2004-06-04 12:00", "--kind", "K"}), 3},
        {"change another's entry", QStringList{QStringLiteral("entry"), QStringLiteral("modify"), anna, QStringLiteral("--remark"), QStringLiteral("x")}, 3},
        {"delete own entry", QStringList{QStringLiteral("entry"), QStringLiteral("delete"), own}, 2},
        {"export own month", QStringList{QStringLiteral("export"), QStringLiteral("nobody"), QStringLiteral("2004-06"), QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--out"), out}, 2},
        {"delete another's entry", QStringList{QStringLiteral("entry"), QStringLiteral("delete"), anna}, 3},
        {"export another's month", QStringList{QStringLiteral("export"), QStringLiteral("anna"), QStringLiteral("2004-06"), QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--out"), out}, 3},
        {"copy another's data out", QStringList{QStringLiteral("user"), QStringLiteral("copy"), QStringLiteral("anna"), copy}, 3},
        {"raise itself", L({"user", "rights", "nobody", "3"}), 3},
        {"raise itself by user set", L({"user", "set", "nobody", "--rights", "3"}), 3},
        {"change own rules", L({"user", "set", "nobody", "--hours", "20"}), 3},
        {"demote another", L({"user", "rights", "anna", "-1"}), 3},
        {"delete another", L({"user", "delete", "anna"}), 3},
        {"rename another", L({"user", "rename", "anna", "berta"}), 3},
        {"default level of new profiles", L({"parameter", "set", "NewProfiles", "3"}), 3},
        {"read a parameter", L({"parameter", "get", "NewProfiles"}), 3},
        {"demo data", L({"demo", "--users", "1", "--years", "1"}), 3},
        {"check the database", L({"db", "check"}), 3},
    };
    // Each level from -1 to 2 runs only the cases it must refuse. At level 1, for example, "delete
    // own entry" (lowest 2) is run and must exit 1, while "add own entry" (lowest 1) is skipped.
    for (const int level : {-1, 0, 1, 2}) {
        setLevel(level);
        for (const Case& c : cases) {
            if (c.lowestLevel <= level)
                continue;   // runs; its effect would change the scene of the next cases
            // The snapshot is taken before each refused case. Any write by it shows up as a
            // difference afterwards.
            const QString before = snapshot();
            const CliRun r = asNobody(c.args);
            EXPECT_EQ(r.exitCode, 1) << "level " << level << ": " << c.name << "\n" << r.err.toStdString();
            // The refusal message must name the account that was refused.
            EXPECT_TRUE(r.err.contains(QStringLiteral("nobody"))) << c.name << ": " << r.err.toStdString();
            EXPECT_EQ(snapshot(), before) << "level " << level << ": " << c.name << " wrote";
        }
    }
    // And from its level up each runs.
    for (const Case& c : cases) {
        // Each case that some level below administrator may run is run once, at exactly its lowest
        // level, in array order. The order matters: "change own entry" comes before "delete own
        // entry", which removes that same entry.
        if (c.lowestLevel > 2)
            continue;
        setLevel(c.lowestLevel);
        const CliRun r = asNobody(c.args);
        EXPECT_EQ(r.exitCode, 0) << "level " << c.lowestLevel << ": " << c.name << "\n" << r.err.toStdString();
    }
}

// A level-0 account cannot promote itself, whichever way; the user list shows it its own
// profile only.
TEST_P(HfctlRights, ViewerSeesOnlyItself) {
    // Level 0 may only read what is its own.
    setLevel(0);
    // --json has to come before the command on the line.
    const CliRun list = asNobody(L({"--json", "user", "list"}));
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    const QJsonArray users = QJsonDocument::fromJson(list.out.toUtf8()).array();
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].toObject().value(QStringLiteral("Anwender")).toString(), QStringLiteral("nobody"));
}

// The last administrator is neither demoted nor deleted nor renamed away, whoever asks;
// nobody could open Profiles any more.
TEST_P(HfctlRights, LastAdministratorStays) {
    // This is the name of the account hfctl sees for root's runs; it is the creator of the
    // database and so its administrator.
    const QString me = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    for (const QStringList& args : {QStringList{QStringLiteral("user"), QStringLiteral("rights"), me, QStringLiteral("1")},
                                    QStringList{QStringLiteral("user"), QStringLiteral("set"), me, QStringLiteral("--rights"), QStringLiteral("0")},
                                    QStringList{QStringLiteral("user"), QStringLiteral("delete"), me},
                                    QStringList{QStringLiteral("user"), QStringLiteral("rename"), me, QStringLiteral("boss")}}) {
        // Root's profile is set again before every attempt, with no options. The call has to
        // succeed even when the profile already exists.
        ASSERT_EQ(root(QStringList{QStringLiteral("user"), QStringLiteral("set"), me}).exitCode, 0);
        const QString scene = snapshot();
        const CliRun r = root(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(u' ').toStdString();
        // Each refusal must give its reason as well as exit code 1.
        EXPECT_TRUE(r.err.contains(QStringLiteral("last administrator"))) << r.err.toStdString();
        EXPECT_EQ(snapshot(), scene) << args.join(u' ').toStdString();
    }
    // With a second administrator the first may step down.
    setLevel(3);
    // Once the second account is level 3, root may step down to level 1.
    EXPECT_EQ(root(QStringList{QStringLiteral("user"), QStringLiteral("rights"), me, QStringLiteral("1")}).exitCode, 0);
    // Root has stepped down to level 1, so the second account is now the only administrator. Its
    // own demotion to 2 must be refused.
    EXPECT_EQ(asNobody(QStringList{QStringLiteral("user"), QStringLiteral("rights"), QStringLiteral("nobody"), QStringLiteral("2")}).exitCode, 1);
}

// A database without any level-3 account lets its creator make the first administrator,
// and nobody else; the creator may do nothing else by it.
TEST_P(HfctlRights, CreatorMakesTheFirstAdministrator) {
    const QString me = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    {
        hf::clsDatabase db;
        db.RememberLocation(false);
        db.SetDatabasePath(m_location);
        ASSERT_TRUE(db.isConnected());
        // Every profile is lowered to level 1 directly in the store. This goes around hfctl's
        // last-administrator rule and leaves no level-3 account.
        ASSERT_TRUE(db.ExecSQL(QStringLiteral("UPDATE AnwenderRechte SET Rechte = 1")));
        db.CloseDatabase();
        // The direct write ran as root, so the files are handed back to the second account.
        handOver(m_dir.path(), m_uid, m_gid);
    }
    // With no administrator left, the second account still cannot promote itself; only the creator
    // may.
    EXPECT_EQ(asNobody(L({"user", "rights", "nobody", "3"})).exitCode, 1);
    // The creator's special right does not cover changing another profile's level or writing its
    // entries.
    EXPECT_EQ(root(L({"user", "rights", "anna", "2"})).exitCode, 1);
    EXPECT_EQ(root(L({"entry", "add", "anna", "2004-06-05 08:00", "2004-06-05 09:00"})).exitCode, 1);
    // Level 2 is refused for the creator too; the only step it is allowed is the one to level 3.
    EXPECT_EQ(root(QStringList{QStringLiteral("user"), QStringLiteral("set"), me, QStringLiteral("--rights"), QStringLiteral("2")}).exitCode, 1);
    const CliRun made = root(QStringList{QStringLiteral("user"), QStringLiteral("set"), me, QStringLiteral("--rights"), QStringLiteral("3")});
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    // Once root is an administrator again, the change that was refused above now succeeds.
    EXPECT_EQ(root(L({"user", "rights", "anna", "2"})).exitCode, 0);
}

// A closed month is changed by an administrator only, whichever command writes into it;
// below level 3 the store refuses in plain words and writes nothing, and the months beside
// it stay open to every level that may write.
TEST_P(HfctlRights, ClosedMonthIsAnAdministratorsOnly) {
    // The month is closed by root, the administrator.
    const CliRun close = root(L({"month", "close", "nobody", "2004-06"}));
    if (backend() != Backend::File) {
        // A server without the set-up keeps no closed months: said plainly, without SQL.
        EXPECT_EQ(close.exitCode, 1);
        // Both the failed close and a month list must point to server set-up and leak no SQL text.
        for (const CliRun& r : {close, root(L({"month", "list", "nobody"}))}) {
            EXPECT_TRUE(r.err.contains(QStringLiteral("hfctl server setup"))) << r.err.toStdString();
            EXPECT_FALSE(r.err.contains(QStringLiteral("SELECT"), Qt::CaseInsensitive)) << r.err.toStdString();
            EXPECT_FALSE(r.err.contains(QStringLiteral("INSERT"), Qt::CaseInsensitive)) << r.err.toStdString();
        }
        // Nothing else in this test applies to a backend without closed months.
        return;
    }
    ASSERT_EQ(close.exitCode, 0) << close.err.toStdString();
    const QString own = QString::number(m_ownEntry);
    // Here lowestLevel is the level from which the command would run if the month were open.
    const Case cases[] = {
        {"add into it", L({"entry", "add", "nobody", "2004-06-10 08:00", "2004-06-10 09:00"}), 1},
        {"a series reaching into it", L({"entry", "series", "nobody", "2004-06-28", "2004-07-02"}), 1},
        {"change an entry of it", QStringList{QStringLiteral("entry"), QStringLiteral("modify"), own, QStringLiteral("--remark"), QStringLiteral("x")}, 1},
        {"move an entry out of it", QStringList{QStringLiteral("entry"), QStringLiteral("modify"), own, QStringLiteral("--start"),
                                                QStringLiteral("2004-07-05 08:00"), QStringLiteral("--end"), QStringLiteral("2004-07-05 09:00")}, 1},
        {"delete an entry of it", QStringList{QStringLiteral("entry"), QStringLiteral("delete"), own}, 2},
    };
    // Levels 1 and 2 each run the cases their level allows. Every one of them must be refused
    // because the month is closed, with a message naming the year and saying the month is closed
    // (in English or German).
    for (const int level : {1, 2}) {
        setLevel(level);
        for (const Case& c : cases) {
            // A case above this level would be refused for lack of rights and not because the
            // month is closed, so it tells nothing here.
            if (c.lowestLevel > level)
                continue;   // refused by the level alone
            const QString before = snapshot();
            const CliRun r = asNobody(c.args);
            EXPECT_EQ(r.exitCode, 1) << "level " << level << ": " << c.name << "\n" << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("2004")) && (r.err.contains(QStringLiteral("closed"))
                                                                   || r.err.contains(QStringLiteral("abgeschlossen"))))
                << c.name << ": " << r.err.toStdString();
            EXPECT_EQ(snapshot(), before) << "level " << level << ": " << c.name << " wrote";
        }
        // The same July slot is written at level 1 and again at level 2. Without --replace the
        // second write would overlap the first and be refused.
        const CliRun beside = asNobody(L({"entry", "add", "nobody", "2004-07-06 08:00", "2004-07-06 09:00", "--replace"}));
        EXPECT_EQ(beside.exitCode, 0) << "level " << level << ": " << beside.err.toStdString();
    }
    setLevel(3);
    // At level 3 all the cases run in array order on the same own entry. The entry is first
    // changed and moved to July, and only then deleted.
    for (const Case& c : cases) {
        const CliRun r = asNobody(c.args);
        EXPECT_EQ(r.exitCode, 0) << "level 3: " << c.name << "\n" << r.err.toStdString();
    }
}

// Each test runs once for each store backend that StoreBackends lists.
INSTANTIATE_TEST_SUITE_P(Backends, HfctlRights, ::testing::ValuesIn(StoreBackends()), BackendName);

} // namespace
