// SPDX-License-Identifier: GPL-3.0-or-later
// The watcher as a process: started, ended by signals, killed, started twice.
#include "recording/Journal.h"
#include "services/Identity.h"
#include "store/clsDatabase.h"
#include "ScriptedUi.h"

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QScopeGuard>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>

using namespace hf;
using namespace hf::watcher;

namespace {

// Seconds default to 0. The tests use them to start the watcher's clock just before a minute
// boundary.
QDateTime at(int h, int m, int s = 0) { return QDateTime(QDate(2024, 6, 3), QTime(h, m, s)); }

// The condition is checked at least once. It is polled every 100 ms, and the function returns
// false once more than ms have passed without it holding.
bool waitFor(const std::function<bool()>& condition, int ms) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(100);
    }
    return true;
}

class WatcherProcess : public ::testing::Test {
protected:
    // The watcher's home holds config/Velmora, data and state. The store path is checked to
    // connect and is then closed before any watcher opens it.
    void SetUp() override {
        for (const char* d : {"config/Velmora", "data", "state"})
            QDir().mkpath(home.filePath(QString::fromLatin1(d)));
        dbPath = home.filePath(QStringLiteral("data/Horaflux.mdb"));
        clsDatabase db;
        db.SetDatabasePath(dbPath);
        ASSERT_TRUE(db.isConnected());
        db.CloseDatabase();
        user = GetWinBenutzer();
        // The journal path is built from the user, the same name the watcher uses. The tests read
        // this file to learn whether it is recording.
        journalPath = home.filePath(QStringLiteral("state/horaflux/watcher-")) + user + QStringLiteral(".json");
        settings({{QStringLiteral("AfterStartDialog"), QStringLiteral("0")},
                  {QStringLiteral("RealVarianz"), QStringLiteral("0")},
                  {QStringLiteral("language"), QStringLiteral("7")}});
    }
    void TearDown() override {
        // Watchers still running after a failed assertion are killed so none outlives its test.
        for (QProcess* p : {&first, &second})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
    }
    // Truncates and rewrites the whole file with one [Horaflux] group, so each call replaces all
    // earlier values and the tests repeat every key they need.
    void settings(const QList<QPair<QString, QString>>& values) {
        QFile f(home.filePath(QStringLiteral("config/Velmora/Velmora.conf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray text = "[Horaflux]\n";
        for (const auto& [k, v] : values)
            text += k.toUtf8() + '=' + v.toUtf8() + '\n';
        f.write(text);
    }
    void launch(QProcess& p, const QDateTime& now) { launchIn(p, home.path(), now); }
    // Every XDG folder and the store point into homePath. HORAFLUX_NOW gives the watcher its start
    // time, and the session bus points at a socket that does not exist.
    void launchIn(QProcess& p, const QString& homePath, const QDateTime& now) {
        const QDir h(homePath);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), homePath);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), h.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), h.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), h.filePath(QStringLiteral("state")));
        env.insert(QStringLiteral("HORAFLUX_DB"), dbPath);
        env.insert(QStringLiteral("HORAFLUX_NOW"), now.toString(Qt::ISODate));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        // Never the machine's login manager: no inhibitor taken, no lock of the tester heard.
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                   systemBus.isEmpty() ? QStringLiteral("unix:path=/nonexistent") : systemBus);
        p.setProcessEnvironment(env);
        // The watcher's stderr goes to the test output, while stdout stays with the QProcess.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(HF_WATCHER_EXE), {});
        ASSERT_TRUE(p.waitForStarted(5000));
    }
    // Reads the file anew on each call, so waitFor sees the watcher's latest write.
    JournalData journal() { return Journal(journalPath).load(); }
    bool recording() { return journal().running; }
    // SIGTERM must end the watcher within ten seconds with a normal exit and code 0.
    void terminate(QProcess& p) {
        ::kill(pid_t(p.processId()), SIGTERM);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
    }
    struct Row {
        QDateTime start, end;
    };
    // Opens its own connection on each call, so it sees what the watcher committed.
    QList<Row> entries() {
        clsDatabase db;
        db.SetDatabasePath(dbPath);
        QList<Row> list;
        ResultSetPtr rs = db.GetWorkList(user, at(0, 0), at(0, 0).addDays(1));
        for (; rs && !rs->isEOF(); rs->MoveNext())
            list.append({rs->Fields(QStringLiteral("Angemeldet")).toDateTime(),
                         rs->Fields(QStringLiteral("Abgemeldet")).toDateTime()});
        return list;
    }

    hf::test::ScriptedUi ui;
    QTemporaryDir home;
    QString dbPath, user, journalPath;
    // launchIn uses this as DBUS_SYSTEM_BUS_ADDRESS. Only the sleep test fills it.
    QString systemBus;   // empty: none
    QProcess first, second;
};

TEST_F(WatcherProcess, SecondWatcherOfTheSameUserEndsAtOnce) {
    // To the minute: a few seconds from 08:00:29 make one entry 08:00 - 08:01.
    settings({{QStringLiteral("AfterStartDialog"), QStringLiteral("0")},
              {QStringLiteral("RealVarianz"), QStringLiteral("1")},
              {QStringLiteral("language"), QStringLiteral("7")}});
    launch(first, at(8, 0, 29));
    ASSERT_TRUE(waitFor([&] { return recording(); }, 15000));
    const JournalData before = journal();
    // Same home, hence the same journal file. This is the case in which the second copy must quit
    // without touching the recording.
    launch(second, at(8, 0, 29));
    ASSERT_TRUE(second.waitForFinished(5000)) << "the second copy should end at once";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(recording());
    // An unchanged interval start shows the second copy did not restart the recording.
    EXPECT_EQ(journal().interval.start, before.interval.start) << "the second copy took over the recording";
    // Running 2.5 s from 08:00:29 puts the end past 08:00:30, so it rounds up to 08:01 while the
    // start rounds down to 08:00.
    QThread::msleep(2500);
    terminate(first);
    // Recorded once, ended once.
    const QList<Row> rows = entries();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].start, at(8, 0));
    EXPECT_EQ(rows[0].end, at(8, 1));
    EXPECT_FALSE(journal().running);
}

// The suite runs on desktops where the user's own watcher runs: a watcher with its own
// state folder is another scope and does not keep the test's watcher from starting.
TEST_F(WatcherProcess, AWatcherOfTheSameAccountWithItsOwnFoldersDoesNotCount) {
    // A second home for the same account. Its journal path differs only in folder, which must be
    // enough to keep the two watchers apart.
    QTemporaryDir desktop;
    for (const char* d : {"config/Velmora", "data", "state"})
        QDir().mkpath(desktop.filePath(QString::fromLatin1(d)));
    // Copies the settings SetUp wrote, so both watchers run with the same options.
    QFile::copy(home.filePath(QStringLiteral("config/Velmora/Velmora.conf")),
                desktop.filePath(QStringLiteral("config/Velmora/Velmora.conf")));
    QProcess desktopWatcher;
    launchIn(desktopWatcher, desktop.path(), at(8, 0));
    const QString desktopJournal =
        desktop.filePath(QStringLiteral("state/horaflux/watcher-")) + user + QStringLiteral(".json");
    // The desktop watcher must be recording before the test's watcher starts, or the check proves
    // nothing.
    ASSERT_TRUE(waitFor([&] { return Journal(desktopJournal).load().running; }, 15000));

    launch(first, at(8, 0));
    ASSERT_TRUE(waitFor([&] { return recording(); }, 15000)) << "the test's watcher ended at once";
    EXPECT_EQ(desktopWatcher.state(), QProcess::Running);
    terminate(first);
    terminate(desktopWatcher);
}

TEST_F(WatcherProcess, SessionEndSignalsWriteTheIntervalAndStampTheLogoff) {
    // Rounding to the minute makes two seconds of running an entry of one minute:
    // 08:00:29 rounds down to 08:00, 08:00:31 up to 08:01.
    settings({{QStringLiteral("AfterStartDialog"), QStringLiteral("0")},
              {QStringLiteral("RealVarianz"), QStringLiteral("1")},
              {QStringLiteral("language"), QStringLiteral("7")}});
    // Each signal gets a fresh run with Status emptied first, so exactly one row is expected each
    // time.
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        {
            clsDatabase db;
            db.SetDatabasePath(dbPath);
            ASSERT_TRUE(db.ExecSQL(QStringLiteral("DELETE FROM Status")));
        }
        QProcess watcher;
        launch(watcher, at(8, 0, 29));
        ASSERT_TRUE(waitFor([&] { return recording(); }, 15000));
        QThread::msleep(2500);
        ::kill(pid_t(watcher.processId()), sig);
        ASSERT_TRUE(watcher.waitForFinished(10000));
        EXPECT_EQ(watcher.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(watcher.exitCode(), 0);
        const QList<Row> rows = entries();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].start, at(8, 0));
        EXPECT_EQ(rows[0].end, at(8, 1));
        EXPECT_FALSE(journal().running);
        clsDatabase db;
        db.SetDatabasePath(dbPath);
        // The user is passed through quote before it is put into the literal.
        ResultSetPtr stamp = db.QuerySQL(QStringLiteral("SELECT Anmeldung, Abmeldung FROM AktAnwender WHERE Anwender='") +
                                         clsDatabase::quote(user) + QStringLiteral("'"));
        ASSERT_TRUE(stamp && !stamp->isEOF());
        // The logon and logoff stamps match the rounded start and end of the written row.
        EXPECT_EQ(stamp->Fields(QStringLiteral("Anmeldung")).toDateTime(), at(8, 0));
        EXPECT_EQ(stamp->Fields(QStringLiteral("Abmeldung")).toDateTime(), at(8, 1));
    }
}

TEST_F(WatcherProcess, SessionEndDuringTheGreetingEndsTheWatcherWithNothingToRecover) {
    settings({{QStringLiteral("AfterStartDialog"), QStringLiteral("1")},
              {QStringLiteral("RealVarianz"), QStringLiteral("0")},
              {QStringLiteral("language"), QStringLiteral("7")}});
    // This greeting setting is the one under which the greeting opens, per the comment below.
    launch(first, at(8, 0));
    // The journal is written at start, before the greeting opens.
    ASSERT_TRUE(waitFor([&] { return QFile::exists(journalPath); }, 15000));
    // The wait gives the greeting time to open before the signal, so the signal arrives while it
    // is showing.
    QThread::msleep(1500);
    ASSERT_EQ(first.state(), QProcess::Running);
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(5000)) << "one signal must end the watcher";
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(journal().running);
    EXPECT_TRUE(journal().queue.isEmpty());

    // Nothing was worked, so the next start recovers nothing.
    settings({{QStringLiteral("AfterStartDialog"), QStringLiteral("0")},
              {QStringLiteral("RealVarianz"), QStringLiteral("0")},
              {QStringLiteral("language"), QStringLiteral("7")}});
    // No greeting this time. The run is ended soon after it starts recording, so any row found
    // would have come from recovery.
    launch(second, at(9, 0));
    ASSERT_TRUE(waitFor([&] { return recording(); }, 15000));
    terminate(second);
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(WatcherProcess, KilledWatcherIsWrittenUpToItsLastCheckpointAtTheNextStart) {
    launch(first, at(8, 0));
    // The running interval is checkpointed at least every half minute.
    ASSERT_TRUE(waitFor([&] { return journal().interval.checkpoint >= at(8, 0, 25); }, 45000));
    ::kill(pid_t(first.processId()), SIGKILL);
    first.waitForFinished();
    const JournalData left = journal();
    ASSERT_TRUE(left.running);
    EXPECT_TRUE(entries().isEmpty());

    // Same home, so the new watcher finds the journal left running and writes the killed interval,
    // ending at the checkpoint.
    launch(second, at(9, 0));
    ASSERT_TRUE(waitFor([&] { return !entries().isEmpty(); }, 15000));
    terminate(second);
    const QList<Row> rows = entries();
    ASSERT_EQ(rows.size(), 1);   // the second run was too short to be written
    EXPECT_EQ(rows[0].start, at(8, 0));
    EXPECT_EQ(rows[0].end, left.interval.checkpoint);
}

// The login manager on a bus of the test's own: the watcher holds a delay inhibitor and
// has written the work up to the sleep by the time it lets go of it.
TEST_F(WatcherProcess, WorkUpToTheSleepIsWrittenBeforeTheMachineSleeps) {
    QProcess daemon, login1;
    // A private bus daemon. --print-address=1 writes its address to stdout, and its first line is
    // read as the system bus for the fake and the watcher.
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(daemon.waitForStarted(5000) && daemon.waitForReadyRead(5000)) << "dbus-daemon is needed";
    systemBus = QString::fromLocal8Bit(daemon.readLine()).trimmed();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), systemBus);
    login1.setProcessEnvironment(env);
    login1.start(QStringLiteral(HF_FAKE_LOGIN1), {});
    ASSERT_TRUE(login1.waitForStarted(5000));
    // Kills the fake login manager before the daemon it is attached to, whichever way the test
    // ends.
    const auto stop = qScopeGuard([&] {
        for (QProcess* p : {&login1, &daemon}) {
            p->kill();
            p->waitForFinished();
        }
    });
    QDBusConnection bus = QDBusConnection::connectToBus(systemBus, QStringLiteral("hf-process-system"));
    const auto disconnect = qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("hf-process-system")); });
    // Calls the fake's control interface. Without reply arguments, as on an error, it gives an
    // invalid QVariant, which is how the wait below tells that the fake is on the bus.
    auto fake = [&](const char* method, const QVariantList& args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/test"),
                                                        QStringLiteral("org.horaflux.test.Login1"),
                                                        QString::fromLatin1(method));
        m.setArguments(args);
        const QDBusMessage reply = bus.call(m);
        return reply.arguments().isEmpty() ? QVariant() : reply.arguments().constFirst();
    };
    ASSERT_TRUE(waitFor([&] { return fake("Inhibitors").isValid(); }, 5000));

    // 08:00:29 rounds to 08:00, two seconds later to 08:01.
    settings({{QStringLiteral("AfterStartDialog"), QStringLiteral("0")},
              {QStringLiteral("RealVarianz"), QStringLiteral("1")},
              {QStringLiteral("language"), QStringLiteral("7")}});
    launch(first, at(8, 0, 29));
    ASSERT_TRUE(waitFor([&] { return recording(); }, 15000));
    // One pipe still open in the fake means the watcher took exactly one delay inhibitor.
    ASSERT_TRUE(waitFor([&] { return fake("Inhibitors").toInt() == 1; }, 5000)) << "no delay inhibitor taken";
    QThread::msleep(2500);
    // Emits PrepareForSleep(true). The watcher must write the running interval and then close its
    // inhibitor, which the fake then counts as released.
    fake("Sleep", {true});
    ASSERT_TRUE(waitFor([&] { return fake("Inhibitors").toInt() == 0; }, 5000)) << "the inhibitor was kept";
    QList<Row> rows = entries();
    ASSERT_EQ(rows.size(), 1) << "the work before the sleep was not written before it";
    EXPECT_EQ(rows[0].start, at(8, 0));
    EXPECT_EQ(rows[0].end, at(8, 1));
    // The wake must make the watcher take a new inhibitor, counted as one again.
    fake("Sleep", {false});
    ASSERT_TRUE(waitFor([&] { return fake("Inhibitors").toInt() == 1; }, 5000)) << "not taken again after the wake";
    terminate(first);
    EXPECT_EQ(entries().size(), 1);
}

} // namespace
