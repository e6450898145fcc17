// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace hf {

// Process-wide share/exclusive claim on a database file, taken with flock() on a sidecar
// file "<database>-lock". A sidecar keeps our lock away from the database file itself:
// SQLite holds POSIX locks on that, and any close() of a descriptor of it in this process
// would drop them. flock locks belong to the open descriptor, so two engines in one
// process exclude each other just like two processes.
class FileLock {
public:
    enum class Mode { None, Shared, Exclusive };
    enum class Result { Ok, HeldExclusively, HeldShared, Unavailable };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    static QString LockPathFor(const QString& databasePath);

    // Non-blocking apart from a short wait for a holder that is just leaving.
    Result acquire(const QString& databasePath, Mode mode, int waitMs);
    // Shared -> exclusive; on failure the shared claim is restored.
    Result upgrade();
    void downgrade();
    void release();
    // For an opening that failed: releases the claim and removes the sidecar when this
    // claim made it and nobody else holds it, so a file that is no database keeps no
    // "-lock" beside it.
    void releaseAndForget();
    Mode mode() const { return m_mode; }

private:
    bool tryLock(int operation, int waitMs);
    int m_fd = -1;
    QByteArray m_createdPath;   // the sidecar, when this claim created it
    Mode m_mode = Mode::None;
};

} // namespace hf
