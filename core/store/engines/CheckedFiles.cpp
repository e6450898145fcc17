// SPDX-License-Identifier: GPL-3.0-or-later
#include "CheckedFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QStandardPaths>
#include <cstdio>
#include <sys/stat.h>

namespace hf::checkedfiles {
namespace {

// True only when stat succeeds on the path in the local filename encoding.
bool statOf(const QString& path, struct stat& st) {
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

// The record lives in the user's cache folder under the SHA-1 hex of the absolute path, so one
// file reached by different relative paths shares one record. With no cache folder the path is
// empty, and reading and writing do nothing.
QString recordPath(const QString& path) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (folder.isEmpty())
        return {};
    const QByteArray key =
        QCryptographicHash::hash(QFileInfo(path).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder + QStringLiteral("/horaflux/checked/") + QString::fromLatin1(key);
}

// Written beside and renamed, without a sync: a record lost in a crash only costs the next
// opening some time.
void writeRecord(const QString& record, const QString& text) {
    if (record.isEmpty())
        return;
    QDir().mkpath(QFileInfo(record).absolutePath());
    // The process id in the temporary name keeps two processes from writing the same partial file.
    // The rename then replaces the record in one step.
    const QString part = record + QStringLiteral(".") + QString::number(QCoreApplication::applicationPid());
    QFile f(part);
    const QByteArray bytes = text.toUtf8();
    const bool written = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    f.close();
    // On any failure the partial file is removed and the old record is left as it was.
    if (!written || ::rename(QFile::encodeName(part).constData(), QFile::encodeName(record).constData()) != 0)
        QFile::remove(part);
}

QString readRecord(const QString& record) {
    if (record.isEmpty())
        return {};
    QFile f(record);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 256 bytes, so longer content never equals a stamp.
    return QString::fromUtf8(f.read(256));
}

QString kindRecordPath(const QString& path) {
    const QString record = recordPath(path);
    return record.isEmpty() ? record : record + QStringLiteral(".key");
}

} // namespace

// Empty for a missing or non-regular file, or whenever a "-wal" file sits beside it. Otherwise the
// stamp joins device, inode, size, and the modification and change times to the nanosecond, so any
// rewrite of the file gives a new stamp.
QString Stamp(const QString& path) {
    struct stat st {};
    if (!statOf(path, st) || !S_ISREG(st.st_mode))
        return {};
    struct stat wal {};
    if (statOf(path + QStringLiteral("-wal"), wal))
        return {};
    return QStringLiteral("%1:%2:%3:%4.%5:%6.%7")
        .arg(qulonglong(st.st_dev))
        .arg(qulonglong(st.st_ino))
        .arg(qlonglong(st.st_size))
        .arg(qlonglong(st.st_mtim.tv_sec))
        .arg(qlonglong(st.st_mtim.tv_nsec))
        .arg(qlonglong(st.st_ctim.tv_sec))
        .arg(qlonglong(st.st_ctim.tv_nsec));
}

// An empty stamp never matches, even against an empty or missing record.
bool KnownSound(const QString& path, const QString& stamp) {
    return !stamp.isEmpty() && readRecord(recordPath(path)) == stamp;
}

void RememberSound(const QString& path, const QString& stamp) {
    if (!stamp.isEmpty())
        writeRecord(recordPath(path), stamp);
}

QString OpeningKind(const QString& path) { return readRecord(kindRecordPath(path)).trimmed(); }

// Writes only when the stored kind differs, which avoids rewriting the record on every opening.
void RememberOpeningKind(const QString& path, const QString& kind) {
    if (!kind.isEmpty() && OpeningKind(path) != kind)
        writeRecord(kindRecordPath(path), kind);
}

} // namespace hf::checkedfiles
