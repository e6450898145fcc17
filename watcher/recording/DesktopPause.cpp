// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopPause.h"

#include "services/Trace.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <unistd.h>

namespace hf::watcher {

const QString DesktopPauseSource::kGnomeService = QStringLiteral("org.gnome.ScreenSaver");
const QString DesktopPauseSource::kGnomePath = QStringLiteral("/org/gnome/ScreenSaver");
const QString DesktopPauseSource::kGnomeInterface = QStringLiteral("org.gnome.ScreenSaver");
const QString DesktopPauseSource::kLoginService = QStringLiteral("org.freedesktop.login1");
const QString DesktopPauseSource::kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString DesktopPauseSource::kLoginManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString DesktopPauseSource::kLoginSession = QStringLiteral("org.freedesktop.login1.Session");

namespace {
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
}

// The first reading always sets the state; later ones change it only when they differ from the
// previous reading. Example: LockedHint reads false, a Lock signal sets m_locked true, and the
// next poll reads false again, which equals last, so the lock holds until the hint itself changes
// or Unlock arrives.
void DesktopPauseSource::Polled::apply(bool value, bool& state) {
    if (!known || value != last)
        state = value;
    known = true;
    last = value;
}

DesktopPauseSource::DesktopPauseSource(QDBusConnection session, QDBusConnection system, int timeoutMs, QObject* parent)
    : QObject(parent), m_session(std::move(session)), m_system(std::move(system)), m_timeoutMs(timeoutMs),
      m_freedesktop(m_session, timeoutMs) {
    // The GNOME signal is subscribed only on a connected session bus, and the login manager's
    // signals only on a connected system bus. A bus that is down simply adds no source.
    if (m_session.isConnected())
        m_session.connect(kGnomeService, kGnomePath, kGnomeInterface, QStringLiteral("ActiveChanged"), this,
                          SLOT(gnomeActiveChanged(bool)));
    if (m_system.isConnected()) {
        // Any session's object: the path is checked in the slot once ours is known.
        m_system.connect(kLoginService, QString(), kLoginSession, QStringLiteral("Lock"), this,
                         SLOT(sessionLock(QDBusMessage)));
        m_system.connect(kLoginService, QString(), kLoginSession, QStringLiteral("Unlock"), this,
                         SLOT(sessionUnlock(QDBusMessage)));
        // Property changes of any object arrive here. The slot drops those of other interfaces and
        // of other sessions.
        m_system.connect(kLoginService, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
                         SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
        resolveSession();
    }
}

// Our session: the one the environment names, else the login manager's choice for this
// user ("auto": the caller's session or the user's display session), else by process.
void DesktopPauseSource::resolveSession() {
    // Once found, the path is kept for good; until then every poll runs this lookup again.
    if (!m_sessionPath.isEmpty() || !m_system.isConnected())
        return;
    const QString id = QString::fromLocal8Bit(qgetenv("XDG_SESSION_ID"));
    QList<QDBusMessage> calls;
    // The order is the environment's id, then "auto", then the process id. An empty XDG_SESSION_ID
    // is skipped, and the first reply with a non-empty object path wins.
    for (const QString& name : {id, QStringLiteral("auto")}) {
        if (name.isEmpty())
            continue;
        QDBusMessage m = QDBusMessage::createMethodCall(kLoginService, kLoginPath, kLoginManager, QStringLiteral("GetSession"));
        m << name;
        calls << m;
    }
    QDBusMessage byPid =
        QDBusMessage::createMethodCall(kLoginService, kLoginPath, kLoginManager, QStringLiteral("GetSessionByPID"));
    byPid << quint32(getpid());
    calls << byPid;
    for (const QDBusMessage& call : calls) {
        // Each call blocks for at most m_timeoutMs, so three unanswered calls can hold the caller
        // for three timeouts.
        const QDBusMessage reply = m_system.call(call, QDBus::Block, m_timeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            m_sessionPath = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
            if (!m_sessionPath.isEmpty()) {
                LogInfo(QStringLiteral("Login manager session: ") + m_sessionPath);
                return;
            }
        }
        // Other errors, such as an unknown session id, go on to the next way of asking.
        if (reply.type() == QDBusMessage::ErrorMessage &&
            reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown"))
            return;   // no login manager on this bus
    }
}

// Until the login manager names our session, every session's signal counts: there is
// then no other session to tell apart.
bool DesktopPauseSource::ourSession(const QDBusMessage& message) const {
    return m_sessionPath.isEmpty() || message.path() == m_sessionPath;
}

void DesktopPauseSource::gnomeActiveChanged(bool active) {
    // The signal also proves that the GNOME service exists, so it counts toward ScreenSaverEnabled
    // just as a polled answer does.
    m_gnomeOn = true;
    m_gnomeActive = active;
    tell();
}

void DesktopPauseSource::sessionLock(const QDBusMessage& message) {
    if (!ourSession(message))
        return;
    // m_loginAnswered records that the login manager has spoken for this session; that alone makes
    // ScreenSaverEnabled true.
    m_loginAnswered = true;
    m_locked = true;
    tell();
}

void DesktopPauseSource::sessionUnlock(const QDBusMessage& message) {
    if (!ourSession(message))
        return;
    m_loginAnswered = true;
    m_locked = false;
    tell();
}

void DesktopPauseSource::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                  const QStringList&, const QDBusMessage& message) {
    // Unlike Lock and Unlock, hint changes are ignored while the session path is unknown.
    if (interface != kLoginSession || m_sessionPath.isEmpty() || message.path() != m_sessionPath)
        return;
    const auto locked = changed.constFind(QStringLiteral("LockedHint"));
    // Hints go through Polled, so a hint overrides a Lock or Unlock signal only when the hint
    // itself changes.
    if (locked != changed.constEnd())
        m_lockedHint.apply(locked->toBool(), m_locked);
    const auto idle = changed.constFind(QStringLiteral("IdleHint"));
    if (idle != changed.constEnd())
        m_idleHint.apply(idle->toBool(), m_idle);
    tell();
}

// changed is a callable that may be unset; then nothing is told and the state waits for the next
// poll.
void DesktopPauseSource::tell() {
    if (changed)
        changed();
}

void DesktopPauseSource::poll() {
    m_freedesktopOn = m_freedesktop.ScreenSaverEnabled();
    // The && skips asking whether the saver runs when it is not enabled, and counts it as not
    // running.
    m_freedesktopActive = m_freedesktopOn && m_freedesktop.ScreenSaverRunning();
    if (m_session.isConnected()) {
        const QDBusMessage reply = m_session.call(
            QDBusMessage::createMethodCall(kGnomeService, kGnomePath, kGnomeInterface, QStringLiteral("GetActive")),
            QDBus::Block, m_timeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            m_gnomeOn = true;
            // A polled GetActive uses Polled, while the ActiveChanged signal sets m_gnomeActive
            // directly.
            m_gnomePolled.apply(reply.arguments().constFirst().toBool(), m_gnomeActive);
        }
    }
    resolveSession();
    if (m_sessionPath.isEmpty())
        return;
    QDBusMessage get = QDBusMessage::createMethodCall(kLoginService, m_sessionPath, kProperties, QStringLiteral("GetAll"));
    get << kLoginSession;
    const QDBusMessage reply = m_system.call(get, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    // Any GetAll reply counts as the login manager answering, even when neither hint is in it.
    m_loginAnswered = true;
    const QVariantMap props = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
    if (props.contains(QStringLiteral("LockedHint")))
        m_lockedHint.apply(props.value(QStringLiteral("LockedHint")).toBool(), m_locked);
    if (props.contains(QStringLiteral("IdleHint")))
        m_idleHint.apply(props.value(QStringLiteral("IdleHint")).toBool(), m_idle);
}

bool DesktopPauseSource::ScreenSaverEnabled() {
    // The poll is marked fresh so that the ScreenSaverRunning call that follows reuses it instead
    // of asking every bus again.
    poll();
    m_fresh = true;
    // Enabled when any source has answered or the session is known, even if none reports a pause
    // now.
    return m_freedesktopOn || m_gnomeOn || m_loginAnswered || !m_sessionPath.isEmpty();
}

bool DesktopPauseSource::ScreenSaverRunning() {
    // Called without ScreenSaverEnabled first, it polls on its own. Clearing m_fresh makes the
    // next check poll again, and any one active, locked or idle source counts as running.
    if (!m_fresh)
        poll();
    m_fresh = false;
    return m_freedesktopActive || m_gnomeActive || m_locked || m_idle;
}

} // namespace hf::watcher
