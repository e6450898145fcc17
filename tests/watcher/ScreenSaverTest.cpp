// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeSink.h"
#include "recording/ScreenSaver.h"
#include "recording/SessionRecorder.h"
#include "options/WatcherSettings.h"
#include "services/Clock.h"

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace hf;
using namespace hf::watcher;

namespace {

// A fixed date, so the times in each test differ only by clock time; seconds default to zero.
QDateTime at(int h, int m, int s = 0) { return QDateTime(QDate(2024, 6, 3), QTime(h, m, s)); }

// A private bus of our own and, on demand, the fake screen saver on it.
class PrivateBus : public ::testing::Test {
protected:
    // Starts a separate dbus-daemon that prints its address as the first line on stdout, then
    // connects to it under the name "hf-test-bus" so TearDown can drop that connection by name; if
    // dbus-daemon cannot start or prints nothing, the ASSERTs stop the test here.
    void SetUp() override {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon.waitForStarted(5000)) << "dbus-daemon is needed for this test";
        ASSERT_TRUE(daemon.waitForReadyRead(5000));
        address = QString::fromLocal8Bit(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("hf-test-bus")));
        ASSERT_TRUE(bus->isConnected());
    }
    // The connection object is released before the named bus is disconnected, and both processes
    // are then killed; Clock::setNow({}) clears the fixed time so the next test does not inherit
    // it.
    void TearDown() override {
        bus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("hf-test-bus"));
        saver.kill();
        saver.waitForFinished();
        daemon.kill();
        daemon.waitForFinished();
        Clock::setNow({});
    }
    // The fake screen saver gets DBUS_SESSION_BUS_ADDRESS pointing at the private bus; because the
    // process is started before its name is on the bus, the loop polls every 20 ms for up to 5 s
    // until the service is registered.
    void startSaverService() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        saver.setProcessEnvironment(env);
        saver.start(QStringLiteral(HF_FAKE_SCREENSAVER), {});
        ASSERT_TRUE(saver.waitForStarted(5000));
        QElapsedTimer t;
        t.start();
        while (!bus->interface()->isServiceRegistered(DBusScreenSaver::kService).value() && t.elapsed() < 5000)
            QThread::msleep(20);
        ASSERT_TRUE(bus->interface()->isServiceRegistered(DBusScreenSaver::kService).value());
    }
    // Switches the fake saver on or off over the private bus; any reply other than a normal
    // ReplyMessage fails the test.
    void setActive(bool on) {
        QDBusMessage m = QDBusMessage::createMethodCall(DBusScreenSaver::kService, DBusScreenSaver::kPath,
                                                        DBusScreenSaver::kInterface, QStringLiteral("SetActive"));
        m << on;
        ASSERT_EQ(bus->call(m).type(), QDBusMessage::ReplyMessage);
    }

    // daemon is started in SetUp, while saver is started only by startSaverService.
    QProcess daemon, saver;
    QString address;
    std::unique_ptr<QDBusConnection> bus;
};

// With no fake service on the bus, the probe reports the saver as neither enabled nor running.
TEST_F(PrivateBus, NoServiceMeansNoScreenSaver) {
    DBusScreenSaver probe(*bus);
    EXPECT_FALSE(probe.ScreenSaverEnabled());
    EXPECT_FALSE(probe.ScreenSaverRunning());
}

// Runs the same day twice, with ExternPauseLogging at "1" and at "0": the saver goes on between
// the checks at 11:59:58 and 12:00, so the pause starts at 12:00, and goes off before the 12:30
// check, so it ends at 12:30.
TEST_F(PrivateBus, ScreenSaverFromTwelveToHalfPastIsAPause) {
    startSaverService();
    DBusScreenSaver probe(*bus);
    EXPECT_TRUE(probe.ScreenSaverEnabled());
    EXPECT_FALSE(probe.ScreenSaverRunning());

    for (const char* mode : {"1", "0"}) {
        SCOPED_TRACE(mode);
        SaveWatcherSetting(Key::RealVarianz, QStringLiteral("0"));
        SaveWatcherSetting(Key::ExternPauseLogging, QString::fromLatin1(mode));
        // A fresh directory, journal, sink and recorder for each round, so the second round's
        // record counts start from zero.
        QTemporaryDir dir;
        Journal journal(dir.filePath(QStringLiteral("j.json")));
        test::FakeSink sink;
        SessionRecorder recorder(sink, journal, QStringLiteral("anna"), QStringLiteral("db"));
        // The timer's check, as the watcher makes it every two seconds.
        auto check = [&](QDateTime when) {
            Clock::setNow(when);
            recorder.ScreenSaverCheck(ScreenSaverAsPause(), probe.ScreenSaverEnabled(), probe.ScreenSaverRunning());
        };
        Clock::setNow(at(8, 0));
        recorder.setProject(QStringLiteral("P1"), QStringLiteral("Arbeit"));
        recorder.BeginLogging();
        // This check comes before SetActive(true), so it sees the saver not running and the
        // recorder keeps logging.
        check(at(11, 59, 58));
        setActive(true);
        check(at(12, 0));
        EXPECT_TRUE(recorder.isPaused());
        // A second check while the saver is still running, two seconds later, must not start
        // another pause.
        check(at(12, 0, 2));
        setActive(false);
        check(at(12, 30));
        EXPECT_FALSE(recorder.isPaused());
        Clock::setNow(at(17, 0));
        recorder.Shutdown();
        // With mode "1", the pause is written as a record of its own among three, and the second
        // one covers 12:00 to 12:30 (30 minutes) and is described as "Pause".
        if (QString::fromLatin1(mode) == QLatin1String("1")) {
            ASSERT_EQ(sink.written.size(), 3);
            EXPECT_EQ(sink.written[1].start, at(12, 0));
            EXPECT_EQ(sink.written[1].end, at(12, 30));
            EXPECT_EQ(sink.written[1].description, QStringLiteral("Pause"));
            EXPECT_EQ(sink.written[1].pauseText(), QStringLiteral("00:30:00"));
        } else {
            ASSERT_EQ(sink.written.size(), 1);
            EXPECT_EQ(sink.written[0].start, at(8, 0));
            EXPECT_EQ(sink.written[0].end, at(17, 0));
            EXPECT_EQ(sink.written[0].pauseText(), QStringLiteral("00:30:00"));
        }
    }
}

// With ScreenSaverAsPause set to "0", a running saver at 12:00 leaves the recorder unpaused.
TEST_F(PrivateBus, ScreenSaverAsPauseOffNeverPauses) {
    startSaverService();
    SaveWatcherSetting(Key::ScreenSaverAsPause, QStringLiteral("0"));
    DBusScreenSaver probe(*bus);
    QTemporaryDir dir;
    Journal journal(dir.filePath(QStringLiteral("j.json")));
    test::FakeSink sink;
    SessionRecorder recorder(sink, journal, QStringLiteral("anna"), QStringLiteral("db"));
    Clock::setNow(at(8, 0));
    recorder.BeginLogging();
    setActive(true);
    Clock::setNow(at(12, 0));
    recorder.ScreenSaverCheck(ScreenSaverAsPause(), probe.ScreenSaverEnabled(), probe.ScreenSaverRunning());
    EXPECT_FALSE(recorder.isPaused());
    // The setting is put back to "1" because saved watcher settings outlast this test.
    SaveWatcherSetting(Key::ScreenSaverAsPause, QStringLiteral("1"));
}

} // namespace
