// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportFile.h"
#include "ReportModel.h"
#include "services/Logging.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace hf::exports {

// lstat looks at the link itself rather than what it leads to; a path that cannot be examined,
// such as one that does not exist, counts as no link.
bool IsSymbolicLink(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The user message is entry 1 of section ExportResult with the path filled in; the cause travels
// alongside it.
Result ExportFailure(const QString& path, const QString& cause) {
    qCWarning(lcExports).noquote() << "export to" << path << "failed:" << cause;
    return Result::Failure(SectionMessages(QStringLiteral("ExportResult"))(1).arg(path), cause);
}

Result WriteExport(const QString& target, const QByteArray& bytes) {
    QString error;
    if (!WriteFileAtomically(target, bytes, &error))
        return ExportFailure(target, error);
    return {};
}

// The temporary file sits in the target's own directory, so the rename in commit stays on one
// filesystem. On any failure, the destructor of tmp deletes the partial file.
bool WriteFileAtomically(const QString& target, const QByteArray& bytes, QString* error) {
    TempBeside tmp(target);
    if (!tmp.valid()) {
        if (error) *error = tmp.errorString();
        return false;
    }
    return tmp.write(bytes, error) && tmp.commit(error);
}

// The dot-prefixed name hides the temporary file, and QTemporaryFile replaces XXXXXX. Auto-removal
// is off because the file must outlive close() to be renamed; deletion is left to the destructor.
TempBeside::TempBeside(const QString& target) : m_target(target) {
    if (IsSymbolicLink(target)) {
        m_error = target + QStringLiteral(" is a symbolic link; an export replaces only a file itself");
        return;
    }
    const QFileInfo info(target);
    m_file = std::make_unique<QTemporaryFile>(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                              + QStringLiteral(".XXXXXX"));
    m_file->setAutoRemove(false);
    if (!m_file->open()) {
        m_error = QStringLiteral("cannot write beside ") + target + QStringLiteral(": ") + m_file->errorString();
        m_file.reset();
        return;
    }
    m_path = m_file->fileName();
    // A file replaced keeps its permissions; a new export is an ordinary document.
    m_file->setPermissions(info.exists() ? info.permissions()
                                         : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                               | QFileDevice::ReadOther);
}

// Once committed, the temporary path names the target itself, so it must not be removed.
TempBeside::~TempBeside() {
    if (m_file)
        m_file->close();
    if (!m_committed && !m_path.isEmpty())
        QFile::remove(m_path);
}

// A short write counts as a failure. flush hands Qt's buffer to the system, and fsync puts the
// bytes on disk before the rename makes them the target.
bool TempBeside::write(const QByteArray& bytes, QString* error) {
    if (!m_file || m_file->write(bytes) != bytes.size() || !m_file->flush() || ::fsync(m_file->handle()) != 0) {
        if (error) *error = m_file ? m_file->errorString() : m_error;
        return false;
    }
    return true;
}

// An empty path means the constructor failed; its reason is reported when one was recorded.
bool TempBeside::commit(QString* error) {
    if (m_path.isEmpty()) {
        if (error) *error = m_error.isEmpty() ? QStringLiteral("no temporary file beside ") + m_target : m_error;
        return false;
    }
    m_file->close();
    // rename(2) replaces the target in one step; a link planted meanwhile is replaced
    // itself, never the file it leads to.
    if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_committed = true;
    return true;
}

} // namespace hf::exports
