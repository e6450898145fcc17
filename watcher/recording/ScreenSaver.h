// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDBusConnection>
#include <QString>
#include <functional>

namespace hf::watcher {

// Whether a screen saver is switched on and whether it runs now.
class ScreenSaverProbe {
public:
    virtual ~ScreenSaverProbe() = default;
    virtual bool ScreenSaverEnabled() = 0;
    virtual bool ScreenSaverRunning() = 0;
    // Set by the owner: called when a source tells of a change between the polls.
    std::function<void()> changed;
};

// The desktop's screen saver through org.freedesktop.ScreenSaver on the session bus:
// switched on when the service answers, running when GetActive says so. No bus, no
// service or no answer within the timeout: not seen.
class DBusScreenSaver : public ScreenSaverProbe {
public:
    explicit DBusScreenSaver(QDBusConnection bus = QDBusConnection::sessionBus(), int timeoutMs = 500);
    bool ScreenSaverEnabled() override;
    bool ScreenSaverRunning() override;

    static const QString kService;
    static const QString kPath;
    static const QString kInterface;

private:
    QDBusConnection m_bus;
    int m_timeoutMs;
};

} // namespace hf::watcher
