#include "Paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace hf {

QString DefaultDatabaseLocation() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
         + QStringLiteral("/horaflux/Horaflux.mdb");
}

QString DataFilePath(const QString& relative) {
    const QString dir = QCoreApplication::applicationDirPath();
    const QString beside = dir + QLatin1Char('/') + relative;
    if (QFileInfo::exists(beside))
        return beside;
    const QString shared = dir + QStringLiteral("/../share/horaflux/") + relative;
    return QFileInfo::exists(shared) ? QFileInfo(shared).canonicalFilePath() : beside;
}

} // namespace hf
