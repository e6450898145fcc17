// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ScreenSaver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>

namespace hf::watcher {

// Every way the desktop says that nobody works at it, merged into one screen-saver state:
// org.freedesktop.ScreenSaver (KDE, Xfce, …) and org.gnome.ScreenSaver on the session bus,
// the login manager's Lock/Unlock signals and LockedHint/IdleHint of this session on the
// system bus. Any of them active makes the screen saver "running", so two of them telling
// of the same lock give one pause. A signal holds until its opposite; a polled value
// counts only when it changes, so a locker that signals without setting the hint is
// heard as well as one that only sets the hint.
class DesktopPauseSource : public QObject, public ScreenSaverProbe {
    Q_OBJECT
public:
    explicit DesktopPauseSource(QDBusConnection session = QDBusConnection::sessionBus(),
                                QDBusConnection system = QDBusConnection::systemBus(), int timeoutMs = 500,
                                QObject* parent = nullptr);
    bool ScreenSaverEnabled() override;
    bool ScreenSaverRunning() override;
    // The login manager's object of this session; empty while unknown.
    QString sessionPath() const { return m_sessionPath; }

    static const QString kGnomeService, kGnomePath, kGnomeInterface;
    static const QString kLoginService, kLoginPath, kLoginManager, kLoginSession;

private slots:
    void gnomeActiveChanged(bool active);
    void sessionLock(const QDBusMessage& message);
    void sessionUnlock(const QDBusMessage& message);
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated,
                                  const QDBusMessage& message);

private:
    // A value read by polling: taken over when it differs from the last reading.
    struct Polled {
        bool known = false;
        bool last = false;
        void apply(bool value, bool& state);
    };
    bool ourSession(const QDBusMessage& message) const;
    void resolveSession();
    void poll();
    void tell();

    QDBusConnection m_session, m_system;
    int m_timeoutMs;
    DBusScreenSaver m_freedesktop;
    bool m_freedesktopOn = false, m_freedesktopActive = false;
    bool m_gnomeOn = false, m_gnomeActive = false;
    bool m_locked = false, m_idle = false;
    Polled m_gnomePolled, m_lockedHint, m_idleHint;
    QString m_sessionPath;
    bool m_loginAnswered = false;
    bool m_fresh = false;   // polled for this check already
};

} // namespace hf::watcher
