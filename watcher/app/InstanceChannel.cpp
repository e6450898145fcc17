// SPDX-License-Identifier: GPL-3.0-or-later
#include "InstanceChannel.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QVariantMap>

namespace hf::watcher {
namespace {
constexpr int kKnockPauseMs = 100;
constexpr int kMaxSocketPath = 100;   // sun_path holds 108 bytes
}

InstanceChannel::InstanceChannel(QObject* parent) : QObject(parent) {}
InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::Name(const QString& user, const QString& scope) {
    const QByteArray key = (user + QLatin1Char('\n') + scope).toUtf8();
    const QString name = QStringLiteral("horaflux-watcher-") +
                         QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).left(8).toHex());
    // In the account's runtime folder (its own, mode 0700, checked by Qt), no other account
    // can take the name first and answer in the running copy's place; in the shared
    // temporary folder only when there is none, or its path is too long for a socket.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString path = runtime.isEmpty() ? QString() : QDir(runtime).filePath(name);
    return !path.isEmpty() && path.toLocal8Bit().size() < kMaxSocketPath ? path : name;
}

bool InstanceChannel::listen(const QString& name) {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the copy that passed the instance check gets here: what is left under the
    // name is a socket of an ended copy.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains("start"))
                    emit anotherStart();
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

bool InstanceChannel::knock(const QString& name, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // Two starts at once (autostart and the user at login): the running copy opens its
    // channel a moment after its own instance check, so a missing channel is tried again.
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(int(qMax<qint64>(1, timeoutMs - clock.elapsed())))) {
            socket.write("start\n");
            const bool sent = socket.waitForBytesWritten(int(qMax<qint64>(1, timeoutMs - clock.elapsed())));
            socket.disconnectFromServer();
            return sent;
        }
        if (clock.elapsed() + kKnockPauseMs >= timeoutMs)
            return false;
        QThread::msleep(kKnockPauseMs);
    }
}

void NotifyAlreadyRunning(const QString& text) { NotifyDesktop(text); }

void NotifyDesktop(const QString& text) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QStringLiteral("Horaflux Watcher") << uint(0) << QStringLiteral("org.horaflux.HFWatcher")
         << QStringLiteral("Horaflux Watcher") << text << QStringList() << QVariantMap() << int(8000);
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
}

} // namespace hf::watcher
