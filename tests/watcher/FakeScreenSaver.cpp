// A stand-in for the desktop's screen saver: owns org.freedesktop.ScreenSaver on the bus
// named by DBUS_SESSION_BUS_ADDRESS and answers GetActive; SetActive switches it, as the
// real interface allows.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QObject>
#include <cstdio>

class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    using QObject::QObject;
public slots:
    bool GetActive() const { return m_active; }
    bool SetActive(bool on) {
        m_active = on;
        return true;
    }

private:
    bool m_active = false;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeScreenSaver saver;
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"))) {
        std::fprintf(stderr, "fake screen saver: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    return app.exec();
}

#include "FakeScreenSaver.moc"
