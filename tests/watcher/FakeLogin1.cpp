// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the login manager: owns org.freedesktop.login1 on the bus named by
// DBUS_SYSTEM_BUS_ADDRESS, with one session (LockedHint, IdleHint; Lock, Unlock) and the
// manager's PrepareForSleep and delay inhibitors. The test drives it through
// org.horaflux.test.Login1 at /test: Sleep(b), Lock(), Unlock(), SetLockedHint(b),
// SetIdleHint(b), and Inhibitors() counts the inhibitors still held. With --bare the manager
// only signals: it names no session and gives no inhibitor.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QObject>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {
// GetSession and GetSessionByPID return this one path whatever they are asked. main registers the
// Session object here, so a client that follows the reply reaches its hints and signals.
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/_31");
}

// Exported at /org/freedesktop/login1 unless --bare is given. Each inhibitor it hands out is the
// write end of a pipe, and it keeps the read end to tell whether the client still holds it.
class Manager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    using QObject::QObject;
    // Read ends still held at exit are closed here; the ones found released were already closed by
    // held().
    ~Manager() override {
        for (int fd : m_held)
            ::close(fd);
    }
    // A held inhibitor: its other end is still open somewhere.
    int held() {
        int n = 0;
        // The walk runs backwards so removeAt(i) shifts only entries already visited. With three
        // fds, removing index 1 leaves index 0 still to check.
        for (int i = m_held.size() - 1; i >= 0; --i) {
            pollfd p{m_held[i], POLLIN, 0};
            // A zero timeout keeps poll from blocking. POLLHUP on the read end means every copy of
            // the write end is closed, so that inhibitor was let go, and its read end is closed
            // and dropped.
            if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR))) {
                ::close(m_held[i]);
                m_held.removeAt(i);
            } else {
                ++n;
            }
        }
        return n;
    }
public slots:
    QDBusObjectPath GetSession(const QString&) { return QDBusObjectPath(kSessionPath); }
    QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath(kSessionPath); }
    // On pipe failure an empty descriptor is returned and nothing is added to m_held.
    QDBusUnixFileDescriptor Inhibit(const QString&, const QString&, const QString&, const QString&) {
        int fds[2];
        if (::pipe(fds) != 0)
            return {};
        m_held << fds[0];
        // Once the local write end is closed, the copy sent in the reply is the only one. The
        // client closing it is then exactly what held() sees as a hang-up.
        QDBusUnixFileDescriptor out(fds[1]);   // duplicates it
        ::close(fds[1]);
        return out;
    }
signals:
    void PrepareForSleep(bool start);

private:
    QList<int> m_held;
};

// Has no slots, so GetSession, GetSessionByPID and Inhibit are unknown methods on the manager path
// in --bare mode, and only PrepareForSleep can reach the watcher.
class BareManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    using QObject::QObject;
signals:
    void PrepareForSleep(bool start);
};

// Both properties read the public fields below, which only Control's setters change. Lock and
// Unlock are emitted only on request over /test.
class Session : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool LockedHint READ lockedHint)
    Q_PROPERTY(bool IdleHint READ idleHint)
public:
    using QObject::QObject;
    bool lockedHint() const { return locked; }
    bool idleHint() const { return idle; }
    bool locked = false, idle = false;
signals:
    void Lock();
    void Unlock();
};

class Control : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.horaflux.test.Login1")
public:
    // Holds references, so the Manager and Session must outlive it; main declares them first.
    Control(Manager& m, Session& s) : m_manager(m), m_session(s) {}
public slots:
    // Emits from whichever manager main exported, so the watcher hears it on
    // /org/freedesktop/login1 in either mode.
    void Sleep(bool start) {
        if (bare)
            emit bare->PrepareForSleep(start);
        else
            emit m_manager.PrepareForSleep(start);
    }
    void Lock() { emit m_session.Lock(); }
    void Unlock() { emit m_session.Unlock(); }
    void SetLockedHint(bool on) { m_session.locked = on; }
    void SetIdleHint(bool on) { m_session.idle = on; }
    // Counts only the full Manager's pipes. In --bare mode nothing can call Inhibit on it, so this
    // stays 0.
    int Inhibitors() { return m_manager.held(); }

public:
    BareManager* bare = nullptr;

private:
    Manager& m_manager;
    Session& m_session;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::systemBus();
    Manager manager;
    Session session;
    BareManager bareManager;
    Control control(manager, session);
    // bare must be set before the registration below, which picks the exported manager from it.
    if (app.arguments().contains(QStringLiteral("--bare")))
        control.bare = &bareManager;
    const auto all = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties;
    QObject* managerObject = control.bare ? static_cast<QObject*>(&bareManager) : &manager;
    // The objects are registered before the service name is taken, so a client that sees the name
    // already finds all three paths. /test exports slots only. Any failure prints the bus error
    // and exits with 1.
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/login1"), managerObject, all) ||
        !bus.registerObject(kSessionPath, &session, all) ||
        !bus.registerObject(QStringLiteral("/test"), &control, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        std::fprintf(stderr, "fake login manager: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    return app.exec();
}

#include "FakeLogin1.moc"
