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

    // An absent file is an empty journal; an unreadable one is set aside (kept beside it
    // with ".broken") so nothing is overwritten, and reported by lastError().
    JournalData load();
    bool save(const JournalData& data);
    QString lastError() const { return m_error; }

private:
    QString m_path;
    QString m_error;
};

} // namespace hf::watcher
