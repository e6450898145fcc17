// SPDX-License-Identifier: GPL-3.0-or-later
// hfctl's account and directory commands, against the throwaway directory of
// scripts/ldap-test-server.sh where its environment names it.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct HfctlRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the hfctl binary at HFCTL_PATH with the given arguments and feeds `input` on its standard
// input. It returns the exit code along with standard output and standard error, each decoded as
// UTF-8.
HfctlRun hfctl(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps a HORAFLUX_PASSWORD from the shell that runs the tests out of hfctl's environment, so
    // each run sees only the password the test passes itself.
    env.remove(QStringLiteral("HORAFLUX_PASSWORD"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(HFCTL_PATH), args);
    // Closing the write channel right after writing gives a command that reads standard input,
    // such as `--password-stdin`, an end of input instead of leaving it waiting.
    p.write(input);
    p.closeWriteChannel();
    // Waits up to 120000 ms, two minutes. The result is not checked, so a run still going at that
    // point is judged by whatever exit status and output exist by then.
    p.waitForFinished(120000);
    // A crashed run reports -1 rather than whatever exitCode() holds, so tests expecting 0, 1 or 2
    // fail on it.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The directory settings are changed without `--db`, so they live outside the temporary databases
// and carry over between tests. The destructor clears them even when an ASSERT leaves the test
// early.
struct ForgetDirectory {
    ~ForgetDirectory() { hfctl({QStringLiteral("directory"), QStringLiteral("set"), QStringLiteral("--clear")}); }
};

} // namespace

TEST(AccountCommands, OutsideADomain) {
    ForgetDirectory forget;
    // The guard only clears on the way out, so the test clears here too in case an earlier run
    // left a directory set.
    hfctl({QStringLiteral("directory"), QStringLiteral("set"), QStringLiteral("--clear")});
    const HfctlRun test = hfctl({QStringLiteral("directory"), QStringLiteral("test")});
    EXPECT_EQ(test.exitCode, 1);
    EXPECT_TRUE(test.err.contains(QStringLiteral("outside a domain"))) << test.err.toStdString();
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("t.mdb"));
    // No `init` is run for this path; with no directory configured, listing directory accounts
    // must still end with exit code 1.
    const HfctlRun list = hfctl({QStringLiteral("--db"), db, QStringLiteral("account"), QStringLiteral("list"), QStringLiteral("--directory")});
    EXPECT_EQ(list.exitCode, 1) << list.err.toStdString();
    // Combining `--local` with `--directory` gives exit code 2, as does a URI with an `http`
    // scheme below. Both are distinct from the 1 returned when no directory is set.
    EXPECT_EQ(hfctl({QStringLiteral("--db"), db, QStringLiteral("account"), QStringLiteral("list"), QStringLiteral("--local"),
                     QStringLiteral("--directory")}).exitCode, 2);
    EXPECT_EQ(hfctl({QStringLiteral("directory"), QStringLiteral("set"), QStringLiteral("--uri"), QStringLiteral("http://x")}).exitCode, 2);
}

TEST(AccountCommands, UnreachableDirectoryFailsQuickly) {
    ForgetDirectory forget;
    // Port 1 on the loopback address is the target, with a timeout argument of 2. `--clear` before
    // `--uri` drops any other earlier setting.
    ASSERT_EQ(hfctl({QStringLiteral("directory"), QStringLiteral("set"), QStringLiteral("--clear"), QStringLiteral("--uri"),
                     QStringLiteral("ldap://127.0.0.1:1/"), QStringLiteral("--timeout"), QStringLiteral("2")}).exitCode, 0);
    QElapsedTimer t;
    t.start();
    const HfctlRun r = hfctl({QStringLiteral("directory"), QStringLiteral("test")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("did not answer"))) << r.err.toStdString();
    // Allows 6000 ms of wall time against that timeout of 2, which leaves room for process
    // start-up.
    EXPECT_LT(t.elapsed(), 6000);
}

// Every person of a directory larger than one page of results, no computer account; sync
// creates their profiles with the default level in one go.
TEST(AccountCommands, ListAndSyncTheDirectory) {
    const QString uri = qEnvironmentVariable("HORAFLUX_TEST_LDAP_URI");
    // Without a test server the test is skipped rather than failed.
    if (uri.isEmpty())
        GTEST_SKIP() << "HORAFLUX_TEST_LDAP_URI is not set: start scripts/ldap-test-server.sh";
    ForgetDirectory forget;
    // The bind password goes in through standard input with a trailing newline, never on the
    // command line.
    const HfctlRun set = hfctl({QStringLiteral("directory"), QStringLiteral("set"), QStringLiteral("--clear"), QStringLiteral("--uri"), uri,
                           QStringLiteral("--base"), qEnvironmentVariable("HORAFLUX_TEST_LDAP_BASE"), QStringLiteral("--bind-dn"),
                           qEnvironmentVariable("HORAFLUX_TEST_LDAP_BINDDN"), QStringLiteral("--password-stdin")},
                          qEnvironmentVariable("HORAFLUX_TEST_LDAP_PASSWORD").toUtf8() + '\n');
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    // Reads as 0 when the variable is unset or not a number, and the counts below then have to be
    // 0 too.
    const int people = qEnvironmentVariableIntValue("HORAFLUX_TEST_LDAP_PEOPLE");
    const HfctlRun test = hfctl({QStringLiteral("--json"), QStringLiteral("directory"), QStringLiteral("test")});
    ASSERT_EQ(test.exitCode, 0) << test.err.toStdString();
    const QJsonObject answer = QJsonDocument::fromJson(test.out.toUtf8()).object();
    EXPECT_EQ(answer.value(QStringLiteral("accounts")).toInt(), people);
    // More than one page proves paged results were followed to the end, not just the first page.
    EXPECT_GT(answer.value(QStringLiteral("pages")).toInt(), 1);

    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("t.mdb"));
    ASSERT_EQ(hfctl({QStringLiteral("--db"), db, QStringLiteral("init")}).exitCode, 0);
    // The lambda uses EXPECT because ASSERT cannot be used in a function that returns a value. On
    // failure the output does not parse, and the lambda yields an empty array.
    const auto list = [&db] {
        const HfctlRun r = hfctl({QStringLiteral("--db"), db, QStringLiteral("account"), QStringLiteral("list"),
                             QStringLiteral("--directory"), QStringLiteral("--json")});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).array();
    };
    QJsonArray rows = list();
    ASSERT_EQ(rows.size(), people);
    for (const QJsonValue& v : rows) {
        const QString profile = v.toObject().value(QStringLiteral("profile")).toString();
        EXPECT_TRUE(profile.startsWith(QLatin1String("HORAFLUX\\person"))) << profile.toStdString();
        EXPECT_FALSE(v.toObject().value(QStringLiteral("hasProfile")).toBool());
    }
    // The directory's display name stands beside each account.
    EXPECT_EQ(rows.first().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Person 0001"));
    // A default of 3 makes nobody an administrator unless confirmed with --level 3.
    ASSERT_EQ(hfctl({QStringLiteral("--db"), db, QStringLiteral("parameter"), QStringLiteral("set"), QStringLiteral("NewProfiles"),
                     QStringLiteral("3")}).exitCode, 0);
    // With NewProfiles at 3 and no `--level`, the sync must refuse with exit code 1 and name
    // `--level 3`. The loop after it confirms the refused run created nothing.
    const HfctlRun refused = hfctl({QStringLiteral("--db"), db, QStringLiteral("account"), QStringLiteral("sync"),
                                    QStringLiteral("--directory")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--level 3"))) << refused.err.toStdString();
    for (const QJsonValue& v : list())
        EXPECT_FALSE(v.toObject().value(QStringLiteral("hasProfile")).toBool());
    // `--json` is given before the subcommand, as a global option.
    const HfctlRun sync = hfctl({QStringLiteral("--db"), db, QStringLiteral("--json"), QStringLiteral("account"), QStringLiteral("sync"),
                            QStringLiteral("--directory"), QStringLiteral("--level"), QStringLiteral("3")});
    ASSERT_EQ(sync.exitCode, 0) << sync.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(sync.out.toUtf8()).object().value(QStringLiteral("created")).toInt(), people);
    EXPECT_EQ(QJsonDocument::fromJson(sync.out.toUtf8()).object().value(QStringLiteral("level")).toInt(), 3);
    rows = list();
    for (const QJsonValue& v : rows) {
        EXPECT_TRUE(v.toObject().value(QStringLiteral("hasProfile")).toBool());
        EXPECT_EQ(v.toObject().value(QStringLiteral("rights")).toInt(), 3);
    }

    // A database as made by init: the sync says the level it gives, and it is not 3.
    const QString fresh = dir.filePath(QStringLiteral("fresh.mdb"));
    // A second database fresh from `init`, still at its default NewProfiles.
    ASSERT_EQ(hfctl({QStringLiteral("--db"), fresh, QStringLiteral("init")}).exitCode, 0);
    const HfctlRun plain = hfctl({QStringLiteral("--db"), fresh, QStringLiteral("account"), QStringLiteral("sync"),
                                  QStringLiteral("--directory")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    // Plain-text output is checked here, stating level 1. The JSON listing after it confirms that
    // every profile got rights 1.
    EXPECT_TRUE(plain.out.contains(QStringLiteral("profiles created (level 1)"))) << plain.out.toStdString();
    const HfctlRun after = hfctl({QStringLiteral("--db"), fresh, QStringLiteral("account"), QStringLiteral("list"),
                                  QStringLiteral("--directory"), QStringLiteral("--json")});
    for (const QJsonValue& v : QJsonDocument::fromJson(after.out.toUtf8()).array())
        EXPECT_EQ(v.toObject().value(QStringLiteral("rights")).toInt(), 1);
}
