// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the desktop's screen saver: owns org.freedesktop.ScreenSaver on the bus
// named by DBUS_SESSION_BUS_ADDRESS and answers GetActive; SetActive switches it, as the
// real interface allows. With --gnome it is GNOME's org.gnome.ScreenSaver instead, which
// also signals ActiveChanged.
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

class FakeGnomeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.ScreenSaver")
public:
    using QObject::QObject;
public slots:
    bool GetActive() const { return m_active; }
    void SetActive(bool on) {
        if (on == m_active)
            return;
        m_active = on;
        emit ActiveChanged(on);
    }
signals:
    void ActiveChanged(bool active);

private:
    bool m_active = false;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    const bool gnome = app.arguments().contains(QStringLiteral("--gnome"));
    FakeScreenSaver saver;
    FakeGnomeScreenSaver gnomeSaver;
    const QString name = gnome ? QStringLiteral("org.gnome.ScreenSaver") : QStringLiteral("org.freedesktop.ScreenSaver");
    QObject* object = gnome ? static_cast<QObject*>(&gnomeSaver) : &saver;
    if (!bus.registerObject(gnome ? QStringLiteral("/org/gnome/ScreenSaver") : QStringLiteral("/org/freedesktop/ScreenSaver"),
                            object, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) ||
        !bus.registerService(name)) {
        std::fprintf(stderr, "fake screen saver: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    return app.exec();
}

#include "FakeScreenSaver.moc"
