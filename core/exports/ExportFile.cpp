#include "ExportFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace hf::exports {

bool WriteFileAtomically(const QString& target, const QByteArray& bytes, QString* error) {
    QSaveFile file(target);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

TempBeside::TempBeside(const QString& target) : m_target(target) {
    const QFileInfo info(target);
    QTemporaryFile tmp(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    tmp.setAutoRemove(false);
    if (tmp.open()) {
        m_path = tmp.fileName();
        // An export is an ordinary document, not a private temporary file.
        tmp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
}

TempBeside::~TempBeside() {
    if (!m_committed && !m_path.isEmpty())
        QFile::remove(m_path);
}

bool TempBeside::commit(QString* error) {
    if (m_path.isEmpty()) {
        if (error) *error = QStringLiteral("no temporary file beside ") + m_target;
        return false;
    }
    // rename(2) replaces the target in one step.
    if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_committed = true;
    return true;
}

} // namespace hf::exports
