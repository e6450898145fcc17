// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

namespace hf::watcher {

// The login manager's word that the machine is about to sleep and has woken. A delay
// inhibitor is held while awake, so the machine waits (a few seconds at most) until the
// handlers of sleeping() have returned: what they write is written before the sleep.
class SleepWatch : public QObject {
    Q_OBJECT
public:
    explicit SleepWatch(QDBusConnection system = QDBusConnection::systemBus(), QObject* parent = nullptr);
    // Whether the login manager was reached and listens to us.
    bool listening() const { return m_listening; }
    bool inhibiting() const { return m_lock.isValid(); }

signals:
    void sleeping();
    void resumed();

private slots:
    void prepareForSleep(bool start);

private:
    void inhibit();

    QDBusConnection m_bus;
    QDBusUnixFileDescriptor m_lock;
    bool m_listening = false;
};

} // namespace hf::watcher
