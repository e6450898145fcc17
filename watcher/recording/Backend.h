// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "Entry.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

namespace hf::watcher {

// Where the watcher's intervals go. The store implements it; tests use a fake.
class EntrySink {
public:
    enum class Result {
        Written,     // committed
        Unreachable, // nothing written: keep the interval and try again later
        Overlaps,    // nothing written: it overlaps entries of the user (typed in the time
                     // sheet, say), which the watcher never replaces; keep it and tell
        MonthClosed, // nothing written: it falls into a closed month, which waiting will not
                     // open; take it out of the queue, keep it for the user and tell
        NoRight      // nothing written: the server refuses the account's writes (its rights
                     // level); as for a closed month
    };
    virtual ~EntrySink() = default;
    // The intervals of one user action: AddNewEntry refusing overlaps for each, then the
    // user's change stamp, in one transaction; all of them or nothing.
    virtual Result writeAll(const QList<Entry>& entries) = 0;
    Result write(const Entry& entry) { return writeAll(QList<Entry>{entry}); }
};

// The projects offered in the dialogs: freely typed (projectDef empty or "1", the
// projects found in the entries) or chosen from the predefined project list.
struct ProjectSource {
    QStringList projects;   // sorted; never empty ("NN" when there are none)
    bool predefined = false;
};

// Everything else the watcher needs of the store and the profile.
class WatcherBackend : public EntrySink {
public:
    virtual bool isConnected() const = 0;
    virtual QString user() const = 0;           // profile's User: key of the entries
    virtual QString userName() const = 0;       // profile's UserName: for greetings and the tip
    virtual QString lastProjectId(const QDateTime& before) = 0;
    virtual ProjectSource projectSource() = 0;
    virtual void setLoggedOn(const QDateTime& at, const QString& computer) = 0;
    virtual void setLoggedOff(const QDateTime& at) = 0;
    // Identifies the database, so queued intervals go only to the database they belong to.
    virtual QString databaseKey() const = 0;
};

} // namespace hf::watcher
