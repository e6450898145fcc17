#include "modHolidays.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace hf {

QString HolidayFilePath() {
    const QString dir = QCoreApplication::applicationDirPath();
    const QString beside = dir + QStringLiteral("/holidays/holidays.properties");
    if (QFileInfo::exists(beside))
        return beside;
    return dir + QStringLiteral("/../share/horaflux/holidays/holidays.properties");
}

// Placeholder until the import lands.
bool ImportHolidays(clsDatabase&, const QString&) { return true; }

} // namespace hf
