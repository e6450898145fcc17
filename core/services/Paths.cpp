// SPDX-License-Identifier: GPL-3.0-or-later
#include "Paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>

namespace hf {
namespace {

// Beside the executable (build tree, a folder copied as a whole), else the installed
// layout. A candidate counts only if it is of the kind asked for: an installed program
// sits in /usr/bin beside /usr/bin/locale, which is a program, not the language folder.
QString findDataPath(const QString& relative, bool folder) {
    // Every localizer asks: a place once found is kept for the run.
    static QHash<QString, QString> found;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    const QString key = (folder ? QStringLiteral("d:") : QStringLiteral("f:")) + relative;
    if (const auto it = found.constFind(key); it != found.constEnd())
        return *it;
    const auto fits = [folder](const QString& path) {
        const QFileInfo info(path);
        return folder ? info.isDir() : info.isFile();
    };
    const QString dir = QCoreApplication::applicationDirPath();
    const QString beside = dir + QLatin1Char('/') + relative;
    if (fits(beside))
        return found[key] = beside;
    const QString shared = dir + QStringLiteral("/../share/horaflux/") + relative;
    if (fits(shared))
        return found[key] = QFileInfo(shared).canonicalFilePath();
    return beside;
}

} // namespace

QString DefaultDatabaseLocation() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
         + QStringLiteral("/horaflux/Horaflux.mdb");
}

bool MakePrivateFolder(const QString& path) {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(clean).isDir())
        return true;
    const int slash = clean.lastIndexOf(QLatin1Char('/'));
    if (slash > 0 && !MakePrivateFolder(clean.left(slash)))
        return false;
    // mkdir(2) with 0700 leaves no moment in which the folder is open to others.
    return ::mkdir(QFile::encodeName(clean).constData(), S_IRWXU) == 0 || (errno == EEXIST && QFileInfo(clean).isDir());
}

bool ReadableByOthers(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

QString DataFilePath(const QString& relative) { return findDataPath(relative, false); }

QString DataFolderPath(const QString& relative) { return findDataPath(relative, true); }

QString CompleteDatabaseLocation(const QString& location) {
    if (location.isEmpty() || location.contains(QLatin1String("ODBC;"), Qt::CaseInsensitive)
        || location.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
        return location;
    const QFileInfo info(location);
    const bool folder = info.isDir() || location.endsWith(QLatin1Char('/'))
                        || (!info.exists() && info.suffix().isEmpty());
    if (!folder)
        return location;
    QString path = location;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path + QStringLiteral("/Horaflux.mdb");
}

} // namespace hf
