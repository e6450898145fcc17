#pragma once
#include <QString>

namespace hf {

// The user's temporary folder, ending in "/".
QString TempFolder();
// A new, unique, empty file in the temporary folder, named after the executable. The
// file is remembered and deleted by DeleteTempFiles or at the end of the process.
QString TempFileName();
// Deletes every remembered file (failures ignored) and forgets them.
void DeleteTempFiles();

} // namespace hf
