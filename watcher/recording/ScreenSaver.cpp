// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenSaver.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace hf::watcher {

const QString DBusScreenSaver::kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString DBusScreenSaver::kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString DBusScreenSaver::kInterface = QStringLiteral("org.freedesktop.ScreenSaver");

DBusScreenSaver::DBusScreenSaver(QDBusConnection bus, int timeoutMs) : m_bus(std::move(bus)), m_timeoutMs(timeoutMs) {}

bool DBusScreenSaver::ScreenSaverEnabled() {
    if (!m_bus.isConnected() || !m_bus.interface())
        return false;
    // Asks the bus daemon whether the name is registered, not the screen saver itself, so a
    // registered service that never answers still counts as switched on.
    const QDBusReply<bool> reply = m_bus.interface()->isServiceRegistered(kService);
    return reply.isValid() && reply.value();
}

bool DBusScreenSaver::ScreenSaverRunning() {
    if (!m_bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetActive"));
    // Blocks for at most m_timeoutMs; a timeout or an error reply comes back as an ErrorMessage,
    // which the type check below turns into false.
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // GetActive's first reply argument, converted to bool, is the running state.
    return reply.arguments().constFirst().toBool();
}

} // namespace hf::watcher
