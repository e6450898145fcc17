// SPDX-License-Identifier: GPL-3.0-or-later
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

// Makes the folder and any missing parent with mode 0700: the data folder holds the
// owner's times. Folders that exist keep their mode. False when the folder is not there
// afterwards.
bool MakePrivateFolder(const QString& path);

// Whether a file (a database) can be read by accounts other than its owner.
bool ReadableByOthers(const QString& path);

// A data file shipped with the programs ("holidays/holidays.properties"): beside the
// executable, else in ../share/horaflux/. Returns the first candidate when neither exists.
QString DataFilePath(const QString& relative);

// The same for a data folder ("locale").
QString DataFolderPath(const QString& relative);

} // namespace hf
