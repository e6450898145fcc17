// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Carrying one profile's data between the file store and an unprotected database file.
// Only file stores take part; a server store offers neither direction.
#include "store/ProfileImport.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace hf {
class clsDatabase;
}

namespace hf::exports {

// Whether the store can exchange profiles with files (a file database).
bool CanExchangeProfiles(clsDatabase& db);
// The current profile's data into the plain file (made when missing), replacing what the
// file holds for that name; all or nothing.
bool ExportProfile(clsDatabase& db, const QString& targetFile, const QString& user);
// Whether two locations name the same file.
bool SameDatabaseFile(const QString& a, const QString& b);
// The profile names in a plain database file (empty when it has none or cannot be read).
// The file is only read.
QStringList ProfilesIn(const QString& sourceFile);
// The chosen profile's data from the file replace the current profile's, stored under the
// current profile's name; in one transaction, so a failure leaves them as they were. A file
// that breaks a rule of the entries is refused whole; *why says what.
bool ImportProfile(clsDatabase& db, const QString& sourceFile, const QString& chosen, const QString& current,
                   profileimport::Result* why = nullptr);
// Why an import was refused, in the current language (empty for a success).
QString ImportProblemText(const profileimport::Result& why);

// The import command after the file was chosen: the window shows its message for SameFile
// and Failed, and refreshes its list after Imported and Failed.
enum class ImportOutcome { NotOffered, SameFile, NoProfiles, Cancelled, Failed, Imported };
// choose(profiles, current) asks which profile to import (the import dialog); it is not
// called when the file has no profiles.
using ChooseProfile = std::function<std::optional<QString>(const QStringList& profiles, const QString& current)>;
ImportOutcome RunImport(clsDatabase& db, const QString& sourceFile, const QString& current, const ChooseProfile& choose,
                        profileimport::Result* why = nullptr);

} // namespace hf::exports
