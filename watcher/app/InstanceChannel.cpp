#include "InstanceChannel.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QVariantMap>

namespace hf::watcher {
namespace {
constexpr int kKnockPauseMs = 100;
}

InstanceChannel::InstanceChannel(QObject* parent) : QObject(parent) {}
InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::Name(const QString& user, const QString& scope) {
    const QByteArray key = (user + QLatin1Char('\n') + scope).toUtf8();
    return QStringLiteral("horaflux-watcher-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).left(8).toHex());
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

void NotifyAlreadyRunning(const QString& text) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QStringLiteral("Horaflux Watcher") << uint(0) << QStringLiteral("org.horaflux.HFWatcher")
         << QStringLiteral("Horaflux Watcher") << text << QStringList() << QVariantMap() << int(8000);
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
}

} // namespace hf::watcher
