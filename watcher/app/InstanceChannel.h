// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>
#include <QString>

class QLocalServer;

namespace hf::watcher {

// The running watcher listens here; a second start of the same user and scope knocks
// instead of ending without a word, and the running copy comes to the front.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit InstanceChannel(QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The channel of a user's watcher in a state folder: a local socket in the account's
    // runtime folder, reachable only by the same account.
    static QString Name(const QString& user, const QString& scope);
    // Starts listening (the first copy); false when the channel cannot be opened.
    bool listen(const QString& name);
    // Tells the running copy that the user started another (the second copy); false when
    // nobody answers within the time. A channel not open yet is tried again meanwhile.
    static bool knock(const QString& name, int timeoutMs = 2000);

signals:
    void anotherStart();

private:
    QLocalServer* m_server = nullptr;
};

// Says, where the user sees it, that the watcher runs already: a desktop notification
// (the second copy has no window of its own). Does not wait for the desktop.
void NotifyAlreadyRunning(const QString& text);
// A desktop notification (org.freedesktop.Notifications on the session bus); not waited for.
void NotifyDesktop(const QString& text);

} // namespace hf::watcher
