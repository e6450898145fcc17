// SPDX-License-Identifier: GPL-3.0-or-later
#include "SleepWatch.h"

#include "DesktopPause.h"
#include "services/Trace.h"

#include <QDBusMessage>
#include <QDBusServiceWatcher>

namespace hf::watcher {

// An unconnected bus leaves listening() false and takes no inhibitor.
SleepWatch::SleepWatch(QDBusConnection system, QObject* parent) : QObject(parent), m_bus(std::move(system)) {
    if (!m_bus.isConnected())
        return;
    m_listening = m_bus.connect(DesktopPauseSource::kLoginService, DesktopPauseSource::kLoginPath,
                                DesktopPauseSource::kLoginManager, QStringLiteral("PrepareForSleep"), this,
                                SLOT(prepareForSleep(bool)));
    // A login manager that (re)starts after us is asked again.
    auto* watcher = new QDBusServiceWatcher(DesktopPauseSource::kLoginService, m_bus,
                                            QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        // Clears the old descriptor first, since inhibit() returns early while the lock is valid.
        m_lock = QDBusUnixFileDescriptor();
        inhibit();
    });
    inhibit();
}

// Blocks for up to 2000 ms. The reply's first argument is the descriptor, and holding it delays
// sleep until it is released.
void SleepWatch::inhibit() {
    if (m_lock.isValid() || !m_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(DesktopPauseSource::kLoginService, DesktopPauseSource::kLoginPath,
                                                       DesktopPauseSource::kLoginManager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Horaflux Watcher")
         << QStringLiteral("Recording the working time up to the sleep") << QStringLiteral("delay");
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, 2000);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        m_lock = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
    if (!m_lock.isValid())
        LogInfo(QStringLiteral("No sleep inhibitor: ") + reply.errorMessage());
}

void SleepWatch::prepareForSleep(bool start) {
    LogInfo(start ? QStringLiteral("The machine goes to sleep") : QStringLiteral("The machine woke up"));
    if (start) {
        // Emits first and releases afterwards, so the handlers run while the sleep still waits.
        emit sleeping();
        m_lock = QDBusUnixFileDescriptor();   // done: the machine may sleep
    } else {
        // Takes a fresh lock before resumed(), so the next sleep is delayed too.
        inhibit();
        emit resumed();
    }
}

} // namespace hf::watcher
