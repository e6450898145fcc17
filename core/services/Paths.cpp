#include "Paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>

namespace hf {

QString DefaultDatabaseLocation() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
         + QStringLiteral("/horaflux/Horaflux.mdb");
}

QString DataFilePath(const QString& relative) {
    // Every localizer asks: a place once found is kept for the run.
    static QHash<QString, QString> found;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (const auto it = found.constFind(relative); it != found.constEnd())
        return *it;
    const QString dir = QCoreApplication::applicationDirPath();
    const QString beside = dir + QLatin1Char('/') + relative;
    if (QFileInfo::exists(beside))
        return found[relative] = beside;
    const QString shared = dir + QStringLiteral("/../share/horaflux/") + relative;
    if (QFileInfo::exists(shared))
        return found[relative] = QFileInfo(shared).canonicalFilePath();
    return beside;
}

} // namespace hf
