// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "Entry.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace hf::watcher {

// The running interval as it stands, enough to write it after an unclean end.
struct RunningInterval {
    QDateTime start;          // invalid: no interval runs
    QString project;
    QString description;
    qint64 pauseTotalSeconds = 0;
    bool paused = false;
    QDateTime pauseStart;
    bool pauseOwnEntry = false;   // the pause was begun as an entry of its own
    bool screenSaverSeen = false;
    QDateTime checkpoint;     // the last moment the watcher was known to be recording
    bool operator==(const RunningInterval&) const = default;
};

// What must survive a crash or an unreachable database: the running interval and the
// intervals that wait to be written, oldest first. Kept in one small file in the user's
// state folder and replaced atomically, so a kill at any moment leaves the old or the new
// version, never a torn one.
struct JournalData {
    QString user;
    QString database;         // key of the database the running interval belongs to
    bool running = false;     // false after a clean end
    RunningInterval interval;
    QList<Entry> queue;
    bool operator==(const JournalData&) const = default;
};

class Journal {
public:
    // The file of the given user in the state folder (XDG_STATE_HOME, else ~/.local/state).
    static QString DefaultPath(const QString& user);

    explicit Journal(QString path);
    const QString& path() const { return m_path; }

    // An absent file is an empty journal. One that cannot be read (damaged, times in an
    // unknown form, not a file) is set aside under "<name>.unreadable-<time>" and what could
    // still be read of it is returned; asidePath() then names where it went. A file of
    // another account is left alone (foreign()).
    JournalData load();
    bool save(const JournalData& data);
    QString lastError() const { return m_error; }
    QString asidePath() const { return m_aside; }
    bool salvaged() const { return m_salvaged; }   // the data came from an unreadable file
    bool foreign() const { return m_foreign; }
    // Moves to a file of this account and user of its own, beside the current one, when
    // the current one belongs to someone else.
    void relocateFor(const QString& user);

private:
    QString setAside();
    QString m_path;
    QString m_error;
    QString m_aside;
    bool m_salvaged = false;
    bool m_foreign = false;
};

} // namespace hf::watcher
