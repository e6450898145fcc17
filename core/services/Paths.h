#pragma once
#include <QString>

namespace hf {

// The embedded default database of this user: Horaflux.mdb in the user's data folder
// (program folders are not writable). The same for every program and tool.
QString DefaultDatabaseLocation();

// What a database location names, the same in every program and in hfctl: a connect
// string or a file as it stands; a folder (an existing one, one written with a final
// "/", or a name that neither exists nor has a file suffix) its Horaflux.mdb. So an
// existing "last.db" stays that file.
QString CompleteDatabaseLocation(const QString& location);

// A data file shipped with the programs ("holidays/holidays.properties"): beside the
// executable, else in ../share/horaflux/. Returns the first candidate when neither exists.
QString DataFilePath(const QString& relative);

// The same for a data folder ("locale").
QString DataFolderPath(const QString& relative);

} // namespace hf
