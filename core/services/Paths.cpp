#include "Paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace hf {
namespace {

// Beside the executable (build tree, a folder copied as a whole), else the installed
// layout. A candidate counts only if it is of the kind asked for: an installed program
// sits in /usr/bin beside /usr/bin/locale, which is a program, not the language folder.
QString findDataPath(const QString& relative, bool folder) {
    const auto fits = [folder](const QString& path) {
        const QFileInfo info(path);
        return folder ? info.isDir() : info.isFile();
    };
    const QString dir = QCoreApplication::applicationDirPath();
    const QString beside = dir + QLatin1Char('/') + relative;
    if (fits(beside))
        return beside;
    const QString shared = dir + QStringLiteral("/../share/horaflux/") + relative;
    return fits(shared) ? QFileInfo(shared).canonicalFilePath() : beside;
}

} // namespace

QString DefaultDatabaseLocation() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
         + QStringLiteral("/horaflux/Horaflux.mdb");
}

QString DataFilePath(const QString& relative) { return findDataPath(relative, false); }

QString DataFolderPath(const QString& relative) { return findDataPath(relative, true); }

} // namespace hf
