// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileLock.h"

#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace hf {

FileLock::~FileLock() { release(); }

// One sidecar per file, however the path to it is written (relative, through a link).
QString FileLock::LockPathFor(const QString& databasePath) {
    const QString canonical = QFileInfo(databasePath).canonicalFilePath();
    return (canonical.isEmpty() ? databasePath : canonical) + QStringLiteral("-lock");
}

bool FileLock::tryLock(int operation, int waitMs) {
    for (int waited = 0;; waited += 25) {
        if (::flock(m_fd, operation | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (waited >= waitMs) return false;
        QThread::msleep(25);
    }
}

FileLock::Result FileLock::acquire(const QString& databasePath, Mode mode, int waitMs) {
    release();
    if (mode == Mode::None) return Result::Ok;
    const QByteArray path = LockPathFor(databasePath).toLocal8Bit();
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd >= 0)
        m_createdPath = path;
    else
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) m_fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) return Result::Unavailable;  // read-only folder without a lock file: no claim possible
    if (tryLock(mode == Mode::Exclusive ? LOCK_EX : LOCK_SH, waitMs)) {
        m_mode = mode;
        return Result::Ok;
    }
    ::close(m_fd);
    m_fd = -1;
    if (mode == Mode::Shared) return Result::HeldExclusively;
    // Tell an exclusive holder from mere shared users.
    const int probe = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    Result result = Result::HeldShared;
    if (probe >= 0) {
        if (::flock(probe, LOCK_SH | LOCK_NB) != 0) result = Result::HeldExclusively;
        ::close(probe);
    }
    return result;
}

FileLock::Result FileLock::upgrade() {
    if (m_mode == Mode::Exclusive) return Result::Ok;
    if (m_fd < 0) return Result::Unavailable;
    // Linux drops the shared lock before it tries the exclusive one.
    if (tryLock(LOCK_EX, 0)) {
        m_mode = Mode::Exclusive;
        return Result::Ok;
    }
    if (!tryLock(LOCK_SH, 5000)) m_mode = Mode::None;
    return Result::HeldShared;
}

void FileLock::downgrade() {
    if (m_mode != Mode::Exclusive) return;
    if (::flock(m_fd, LOCK_SH) == 0) m_mode = Mode::Shared;
}

void FileLock::releaseAndForget() {
    // Exclusively held, nobody waits on this sidecar: it can go.
    if (m_fd >= 0 && !m_createdPath.isEmpty() && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(m_createdPath.constData());
    release();
}

void FileLock::release() {
    m_createdPath.clear();
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
    m_fd = -1;
    m_mode = Mode::None;
}

} // namespace hf
