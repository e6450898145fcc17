// SPDX-License-Identifier: GPL-3.0-or-later
// The watcher under the desktop's signals: a login manager and GNOME's screen saver played
// on private buses of the test's own, the real watcher window listening to them.
#include "FakeBackend.h"
#include "recording/ClockJump.h"
#include "recording/DesktopPause.h"
#include "recording/SleepWatch.h"
#include "options/WatcherSettings.h"
#include "services/Clock.h"
#include "ui/Main.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

using namespace hf;
using namespace hf::watcher;
using hf::watcher::test::FakeBackend;

namespace {

// Runs the watcher's Main against two private dbus-daemons: one stands in for the system bus with
// a fake login manager, the other for the session bus with an optional fake GNOME screen saver.
// Clock::setNow fixes the time, and a FakeBackend collects every entry the watcher writes. Each
// case starts Main as the program does, drives the fakes by D-Bus calls, and moves the clock. It
// then ticks Main until the recorder pauses or works, ends the session, and compares the written
// entries' start, end, description and pause. Cases that loop reset Main and the sleep watch and
// delete the journal between runs; DetectClockJump and the missing-tray fallback are checked
// without buses.
QDateTime at(int h, int m, int s = 0) { return QDateTime(QDate(2024, 6, 3), QTime(h, m, s)); }

// Polls the condition, handling events for up to 20 ms and sleeping 5 ms per round, and returns
// false once ms have passed without it holding. With a condition that is never true, it serves as
// a plain wait of ms.
bool pumpUntil(const std::function<bool()>& condition, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// A bus daemon of our own, ended with the test.
struct PrivateBus {
    QProcess daemon;
    QString address;
    bool start() {
        // The session flavour of dbus-daemon serves both buses. --print-address=1 writes the bus
        // address as one line on stdout, which is read below.
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        // Fails when the daemon does not start or prints nothing within 5 s.
        if (!daemon.waitForStarted(5000) || !daemon.waitForReadyRead(5000))
            return false;
        address = QString::fromLocal8Bit(daemon.readLine()).trimmed();
        return !address.isEmpty();
    }
    ~PrivateBus() {
        // Killing the daemon ends the bus when the fixture goes, even after a failed assertion.
        daemon.kill();
        daemon.waitForFinished();
    }
};

struct ExpectedEntry {
    QDateTime start, end;
    const char* description;
    // The expected pauseText, as hours, minutes and seconds.
    const char* pause;
};

class Desktop : public ::testing::Test {
public:   // the cases' steps reach the fakes through it
    void SetUp() override {
        // Without dbus-daemon, the case fails here with this message.
        ASSERT_TRUE(session.start()) << "dbus-daemon is needed for this test";
        ASSERT_TRUE(system.start());
        // Named connections to each private bus; the names let TearDown disconnect them again.
        sessionBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(session.address, kSessionName));
        systemBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(system.address, kSystemName));
        ASSERT_TRUE(sessionBus->isConnected() && systemBus->isConnected());
        // The fake login manager finds the private system bus through DBUS_SYSTEM_BUS_ADDRESS, and
        // must own its service name before any watcher starts.
        startService(login1, HF_FAKE_LOGIN1, {}, QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), system.address,
                     *systemBus, DesktopPauseSource::kLoginService);
        SaveWatcherSetting(Key::RealVarianz, QStringLiteral("0"));
        SaveWatcherSetting(Key::AfterStartDialog, QStringLiteral("0"));
        SaveWatcherSetting(Key::ProjectReminder, QStringLiteral("0"));
        // With both of these at 1, a pause becomes an entry of its own marked Pause, as the sleep
        // cases show.
        SaveWatcherSetting(Key::ExternPauseLogging, QStringLiteral("1"));
        SaveWatcherSetting(Key::ScreenSaverAsPause, QStringLiteral("1"));
        // Every case starts its day at 8:00 unless it sets another time.
        Clock::setNow(at(8, 0));
    }
    void TearDown() override {
        // Main goes before sleepWatch, since Main was handed a pointer to it.
        main.reset();
        sleepWatch.reset();
        sessionBus.reset();
        systemBus.reset();
        // Qt hands back an existing connection of the same name, so the names are dropped here;
        // the next test then connects to its own new daemons.
        QDBusConnection::disconnectFromBus(kSessionName);
        QDBusConnection::disconnectFromBus(kSystemName);
        // Both fakes are ended, whether or not the case started GNOME.
        for (QProcess* p : {&login1, &gnome}) {
            p->kill();
            p->waitForFinished();
        }
        // An empty time clears the fixed clock for later tests.
        Clock::setNow({});
    }
    void startService(QProcess& p, const char* exe, const QStringList& args, const QString& variable,
                      const QString& address, QDBusConnection& bus, const QString& name) {
        // The child inherits the test's environment with only the bus address changed, and its
        // stderr goes to the test's output.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(variable, address);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QString::fromLocal8Bit(exe), args);
        ASSERT_TRUE(p.waitForStarted(5000));
        // Waits until the fake owns its name, so calls made right after it do not race its
        // startup.
        ASSERT_TRUE(pumpUntil([&] { return bus.interface()->isServiceRegistered(name).value(); }));
    }
    void startGnome() {
        startService(gnome, HF_FAKE_SCREENSAVER, {QStringLiteral("--gnome")}, QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                     session.address, *sessionBus, DesktopPauseSource::kGnomeService);
    }
    // The watcher as main() builds it, on the private buses.
    void startWatcher(std::unique_ptr<ClockWatch> clock = nullptr) {
        main = std::make_unique<Main>();
        main->IconizeForm();
        // SleepWatch listens on the private system bus, where the fake login manager announces
        // sleep and wake.
        sleepWatch = std::make_unique<SleepWatch>(*systemBus);
        main->watchSleep(sleepWatch.get());
        if (clock)
            main->watchClock(std::move(clock));
        // DesktopPauseSource gets both buses: GNOME on the session one, the login manager on the
        // system one. The journal lives in the temporary folder.
        main->Start(backend, std::make_unique<DesktopPauseSource>(*sessionBus, *systemBus),
                    dir.filePath(QStringLiteral("journal.json")));
        // A watcher that does not start recording fails the case at once.
        ASSERT_TRUE(main->recorder()->isRecording());
    }
    QDBusMessage call(const char* method, const QVariantList& args = {}) {
        // The fake's own test interface at /test lets a case drive it; the call blocks until the
        // reply arrives.
        QDBusMessage m = QDBusMessage::createMethodCall(DesktopPauseSource::kLoginService, QStringLiteral("/test"),
                                                        QStringLiteral("org.horaflux.test.Login1"),
                                                        QString::fromLatin1(method));
        m.setArguments(args);
        return systemBus->call(m);
    }
    void gnomeActive(bool on) {
        QDBusMessage m = QDBusMessage::createMethodCall(DesktopPauseSource::kGnomeService, DesktopPauseSource::kGnomePath,
                                                        DesktopPauseSource::kGnomeInterface, QStringLiteral("SetActive"));
        m << on;
        // The call must return a reply, not an error, before the case goes on.
        ASSERT_EQ(sessionBus->call(m).type(), QDBusMessage::ReplyMessage);
    }
    int inhibitors() {
        const QDBusMessage r = call("Inhibitors");
        // Returns -1 when the reply carries no value, as an error reply would.
        return r.arguments().isEmpty() ? -1 : r.arguments().constFirst().toInt();
    }
    // What happens at `when`, then the timer's ticks until the watcher pauses or works.
    void step(const QDateTime& when, const std::function<void()>& what, bool paused) {
        // The time is set before the action, so the watcher stamps the change with it.
        Clock::setNow(when);
        what();
        EXPECT_TRUE(pumpUntil([&] {
            // Each round ticks the watcher, as its timer would, before testing the state.
            main->screenSaverTick();
            return main->recorder()->isPaused() == paused;
        })) << when.toString(Qt::ISODate).toStdString();
    }
    void expectEntries(const QList<ExpectedEntry>& expected) {
        // Entries are compared in the order the backend received them.
        const QList<Entry>& written = backend->sink.written;
        ASSERT_EQ(written.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // The index shows which entry failed.
            SCOPED_TRACE(i);
            EXPECT_EQ(written[i].start, expected[i].start);
            EXPECT_EQ(written[i].end, expected[i].end);
            EXPECT_EQ(written[i].description, QString::fromUtf8(expected[i].description));
            EXPECT_EQ(written[i].pauseText(), QString::fromLatin1(expected[i].pause));
        }
    }

    static inline const QString kSessionName = QStringLiteral("hf-test-session");
    static inline const QString kSystemName = QStringLiteral("hf-test-system");
    PrivateBus session, system;
    std::unique_ptr<QDBusConnection> sessionBus, systemBus;
    QProcess login1, gnome;
    QTemporaryDir dir;
    // Replaced per case so its sink starts empty; startWatcher hands the current one to Main.
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    std::unique_ptr<SleepWatch> sleepWatch;
    // Declared last, so Main is destroyed before the buses and the backend it uses.
    std::unique_ptr<Main> main;
};

// ---- sleep ------------------------------------------------------------------------------

TEST_F(Desktop, SleepIsNoWork) {
    struct Case {
        const char* name;
        // Stored as ScreenSaverAsPause: whether the sleep counts as a pause.
        const char* asPause;
        // Stored as ExternPauseLogging: whether a pause becomes an entry of its own.
        const char* ownEntry;
        QDateTime wake;
        int writtenBeforeSleep;   // by the time the machine may sleep
        QList<ExpectedEntry> entries;
    };
    const QDateTime nextMorning = at(7, 30).addDays(1);
    // The machine sleeps from 12:00 until wake, and work ends at 17:00. With ownEntry 1, the 8:00
    // to 12:00 entry closes at the sleep, so one entry is written before it. asPause decides
    // whether the slept hour is a pause, either as its own entry or as 01:00:00 inside one 8:00 to
    // 17:00 entry, or is left out.
    const QList<Case> cases = {
        {"pause as entry", "1", "1", at(13, 0), 1,
         {{at(8, 0), at(12, 0), "", "00:00:00"}, {at(12, 0), at(13, 0), "Pause", "01:00:00"},
          {at(13, 0), at(17, 0), "", "00:00:00"}}},
        {"pause in the interval", "1", "0", at(13, 0), 0, {{at(8, 0), at(17, 0), "", "01:00:00"}}},
        {"no pause", "0", "1", at(13, 0), 1,
         {{at(8, 0), at(12, 0), "", "00:00:00"}, {at(13, 0), at(17, 0), "", "00:00:00"}}},
        // Asleep over night: the forgotten-watcher rule, the night is no pause either.
        {"over night", "1", "0", nextMorning, 0,
         {{at(8, 0), at(12, 0), "", "00:00:00"}, {nextMorning, at(17, 0).addDays(1), "", "00:00:00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveWatcherSetting(Key::ScreenSaverAsPause, QString::fromLatin1(c.asPause));
        SaveWatcherSetting(Key::ExternPauseLogging, QString::fromLatin1(c.ownEntry));
        // A fresh backend per case, so the counts start at zero.
        backend = std::make_shared<FakeBackend>();
        Clock::setNow(at(8, 0));
        startWatcher();
        // While awake, the watcher holds one delay inhibitor, which gives it time to write before
        // the machine sleeps.
        ASSERT_TRUE(pumpUntil([&] { return inhibitors() == 1; })) << "the watcher holds a delay inhibitor";

        Clock::setNow(at(12, 0));
        // true announces the coming sleep.
        call("Sleep", {true});
        ASSERT_TRUE(pumpUntil([&] { return main->recorder()->isAsleep(); }));
        // Whatever ends at the sleep is written before the inhibitor goes.
        EXPECT_TRUE(pumpUntil([&] { return inhibitors() == 0; }));
        // Checked once the inhibitor is gone, so the count is what the watcher wrote within its
        // delay.
        EXPECT_EQ(backend->sink.written.size(), c.writtenBeforeSleep);

        Clock::setNow(c.wake);
        // false announces the wake.
        call("Sleep", {false});
        ASSERT_TRUE(pumpUntil([&] { return !main->recorder()->isAsleep(); }));
        EXPECT_FALSE(main->recorder()->isPaused());
        EXPECT_TRUE(pumpUntil([&] { return inhibitors() == 1; })) << "taken again after the wake";

        // The day ends at 17:00 on the wake's day, which is the next day in the night case.
        Clock::setNow(QDateTime(c.wake.date(), QTime(17, 0)));
        // EndSession writes the entry that is still open.
        main->EndSession();
        expectEntries(c.entries);
        // Main and its sleep watch are torn down and the journal deleted, so the next case starts
        // fresh.
        main.reset();
        sleepWatch.reset();
        QFile::remove(dir.filePath(QStringLiteral("journal.json")));
    }
}

// A sleep nobody announced, and a clock that was set, seen by comparing the clocks.
ClockSample g_sample;
TEST_F(Desktop, ClockJumpIsNoWork) {
    struct Case {
        const char* name;
        ClockSample after;
        QList<ExpectedEntry> entries;
    };
    // One hour in milliseconds.
    const qint64 h = 3600000;
    // The fields are wall, monotonic and boot time in ms. At 12:00 both of the other clocks show
    // four hours since the 8:00 start, so there is no jump.
    const ClockSample before{at(12, 0).toMSecsSinceEpoch(), 4 * h, 4 * h};
    const QDateTime ran = at(12, 0, 2);   // the last the watcher saw of the old clock
    // Slept: wall and boot time gain an hour but monotonic time only 2 s. So the watcher ran until
    // 12:00:02, and 12:00:02 to 13:00, that is 59:58, is a pause. Clock set: boot time also gains
    // only 2 s, so the hour is neither sleep nor pause, and work resumes at 13:00.
    const QList<Case> cases = {
        {"slept",
         {at(13, 0).toMSecsSinceEpoch(), 4 * h + 2000, 5 * h + 2000},
         {{at(8, 0), ran, "", "00:00:00"}, {ran, at(13, 0), "Pause", "00:59:58"}, {at(13, 0), at(17, 0), "", "00:00:00"}}},
        {"clock set",
         {at(13, 0).toMSecsSinceEpoch(), 4 * h + 2000, 4 * h + 2000},
         {{at(8, 0), ran, "", "00:00:00"}, {at(13, 0), at(17, 0), "", "00:00:00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend = std::make_shared<FakeBackend>();
        Clock::setNow(at(8, 0));
        g_sample = {at(8, 0).toMSecsSinceEpoch(), 0, 0};
        // The lambda captures nothing, so it reads the sample from the global, which the case
        // changes between ticks.
        startWatcher(std::make_unique<ClockWatch>([] { return g_sample; }));
        Clock::setNow(at(12, 0));
        g_sample = before;   // four hours of work as the clocks saw them
        main->screenSaverTick();
        Clock::setNow(at(13, 0));
        g_sample = c.after;
        // The tick at 13:00 sees the jump against the 12:00 sample.
        main->screenSaverTick();
        Clock::setNow(at(17, 0));
        main->EndSession();
        expectEntries(c.entries);
        main.reset();
        sleepWatch.reset();
        QFile::remove(dir.filePath(QStringLiteral("journal.json")));
    }
}

TEST(ClockJumpTest, WallAgainstMonotonicAndBootTime) {
    // A gap of up to one minute between the clocks counts as no jump.
    const qint64 tol = 60000;
    struct Row {
        const char* name;
        ClockSample after;
        ClockJumpKind kind;
        qint64 lastRunning;
    };
    // In every row, lastRunning is before's wall time plus the monotonic gain: 1 000 000 + 2 000 =
    // 1 002 000, or 1 300 000 for the late tick that moved all three clocks by 300 000.
    const ClockSample before{1'000'000, 500'000, 700'000};
    // The rows fit one rule. If boot time gains on monotonic time by more than the tolerance, the
    // kind is Slept, even when the wall clock went back. Otherwise, if wall time drifts that far
    // from monotonic time, the kind is TimeChanged. In the tolerance row both gaps are exactly 60
    // 000, which is None.
    const QList<Row> rows = {
        {"ticks on", {1'002'000, 502'000, 702'000}, ClockJumpKind::None, 1'002'000},
        {"a late tick is no jump", {1'300'000, 800'000, 1'000'000}, ClockJumpKind::None, 1'300'000},
        {"within the tolerance", {1'062'000, 502'000, 762'000}, ClockJumpKind::None, 1'002'000},
        {"slept an hour", {4'602'000, 502'000, 4'302'000}, ClockJumpKind::Slept, 1'002'000},
        {"set forward", {4'602'000, 502'000, 702'000}, ClockJumpKind::TimeChanged, 1'002'000},
        {"set back", {-2'598'000, 502'000, 702'000}, ClockJumpKind::TimeChanged, 1'002'000},
        {"slept and set back", {900'000, 502'000, 4'302'000}, ClockJumpKind::Slept, 1'002'000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ClockJump j = DetectClockJump(before, r.after, tol);
        EXPECT_EQ(j.kind, r.kind);
        EXPECT_EQ(j.lastRunningWallMs, r.lastRunning);
    }
}

// ---- lock and idle ------------------------------------------------------------------------

// However the desktop tells of it, a lock from 12:00 to 12:30 is one pause.
TEST_F(Desktop, LockFromAnySourceIsOnePause) {
    struct Case {
        const char* name;
        bool gnomeRuns;
        std::function<void(Desktop&)> lock, unlock;
        // Optional: a second source going off before the first (both at once).
        std::function<void(Desktop&)> between;
    };
    // Each case locks at 12:00 and unlocks at 12:30, each through a different source.
    const QList<Case> cases = {
        {"login manager's signals", false, [](Desktop& d) { d.call("Lock"); }, [](Desktop& d) { d.call("Unlock"); }, {}},
        {"login manager's locked hint", false, [](Desktop& d) { d.call("SetLockedHint", {true}); },
         [](Desktop& d) { d.call("SetLockedHint", {false}); }, {}},
        {"login manager's idle hint", false, [](Desktop& d) { d.call("SetIdleHint", {true}); },
         [](Desktop& d) { d.call("SetIdleHint", {false}); }, {}},
        {"GNOME's screen saver", true, [](Desktop& d) { d.gnomeActive(true); }, [](Desktop& d) { d.gnomeActive(false); },
         {}},
        {"both at once", true,
         [](Desktop& d) {
             // In the combined case every source reports the lock. The login manager's are undone
             // at the unlock, while GNOME goes off at 12:10.
             d.gnomeActive(true);
             d.call("Lock");
             d.call("SetLockedHint", {true});
         },
         [](Desktop& d) {
             d.call("Unlock");
             d.call("SetLockedHint", {false});
         },
         [](Desktop& d) { d.gnomeActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend = std::make_shared<FakeBackend>();
        // GNOME's fake is started once and keeps running for the later cases.
        if (c.gnomeRuns && gnome.state() == QProcess::NotRunning)
            startGnome();
        Clock::setNow(at(8, 0));
        startWatcher();
        main->screenSaverTick();
        step(at(12, 0), [&] { c.lock(*this); }, true);
        if (c.between) {
            // One source gone, the other still locked: the pause goes on.
            Clock::setNow(at(12, 10));
            c.between(*this);
            // Gives the GNOME signal 300 ms to arrive; the condition is never true.
            pumpUntil([] { return false; }, 300);
            main->screenSaverTick();
            // The login manager's lock still holds, so the pause goes on.
            EXPECT_TRUE(main->recorder()->isPaused());
        }
        step(at(12, 30), [&] { c.unlock(*this); }, false);
        Clock::setNow(at(17, 0));
        main->EndSession();
        // Every source must give the same three entries, with no second pause for a doubled lock.
        expectEntries({{at(8, 0), at(12, 0), "", "00:00:00"},
                       {at(12, 0), at(12, 30), "Pause", "00:30:00"},
                       {at(12, 30), at(17, 0), "", "00:00:00"}});
        main.reset();
        sleepWatch.reset();
        QFile::remove(dir.filePath(QStringLiteral("journal.json")));
    }
}

// A login manager that names no session and gives no inhibitor (a plainer stand-in than
// logind): its session's signals are heard all the same, and a sleep is still no work.
TEST_F(Desktop, PlainLoginManagerIsHeardToo) {
    // The full fake is replaced by one started with --bare.
    login1.kill();
    login1.waitForFinished();
    // Waits until the name is free, or the new fake could not take it.
    ASSERT_TRUE(pumpUntil([&] { return !systemBus->interface()->isServiceRegistered(DesktopPauseSource::kLoginService).value(); }));
    startService(login1, HF_FAKE_LOGIN1, {QStringLiteral("--bare")}, QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                 system.address, *systemBus, DesktopPauseSource::kLoginService);
    startWatcher();
    main->screenSaverTick();
    step(at(10, 0), [&] { call("Lock"); }, true);
    step(at(10, 30), [&] { call("Unlock"); }, false);
    Clock::setNow(at(12, 0));
    call("Sleep", {true});
    ASSERT_TRUE(pumpUntil([&] { return main->recorder()->isAsleep(); }));
    Clock::setNow(at(13, 0));
    call("Sleep", {false});
    ASSERT_TRUE(pumpUntil([&] { return !main->recorder()->isAsleep(); }));
    Clock::setNow(at(17, 0));
    main->EndSession();
    // Both the lock and the sleep become Pause entries, the sleep by the settings made in SetUp.
    expectEntries({{at(8, 0), at(10, 0), "", "00:00:00"},
                   {at(10, 0), at(10, 30), "Pause", "00:30:00"},
                   {at(10, 30), at(12, 0), "", "00:00:00"},
                   {at(12, 0), at(13, 0), "Pause", "01:00:00"},
                   {at(13, 0), at(17, 0), "", "00:00:00"}});
}

// ---- no tray host ---------------------------------------------------------------------------

// GNOME without the extension: told once how to reach the menu, with its keys; a panel that
// comes and goes later tells nothing again.
TEST(NoTray, SaidOnceHowToReachTheMenu) {
    QStringList told;
    // The tray probe reads host, so the case decides when a tray exists.
    bool host = false;
    Main main;
    main.setNotifier([&](const QString& text) { told << text; });
    main.setTrayProbe([&] { return host; });
    // With no tray when iconizing, one message goes out and the menu window stays shown.
    main.IconizeForm();
    ASSERT_EQ(told.size(), 1);
    ASSERT_NE(main.menuWindow(), nullptr);
    EXPECT_TRUE(main.menuWindow()->isVisible()) << "the window stays the way to the menu";
    // Each entry with its key, as the menu shows them: "A Pause", "B Beenden", ...
    EXPECT_TRUE(told[0].contains(QStringLiteral("A Pause"))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("B Beenden"))) << told[0].toStdString();
    // The mnemonic ampersands of the menu texts do not appear in the message.
    EXPECT_FALSE(told[0].contains(QLatin1Char('&')));
    host = true;
    // A tick asks the tray probe again: with a host the window hides, and without one it comes
    // back.
    main.screenSaverTick();
    EXPECT_FALSE(main.menuWindow()->isVisible());
    host = false;
    main.screenSaverTick();
    EXPECT_TRUE(main.menuWindow()->isVisible());
    // There is still only the first message.
    EXPECT_EQ(told.size(), 1);
}

} // namespace
