#pragma once
#include <QString>

namespace hf {

class clsDatabase;

// Path of the installed holiday definition file (holidays/holidays.properties beside
// the programs, else ../share/horaflux/holidays/).
QString HolidayFilePath();

// Refreshes the store's holiday tables from the definition file when the file changed.
// Returns false on failure (the store ignores it when opening).
bool ImportHolidays(clsDatabase& db, const QString& filePath);

} // namespace hf
