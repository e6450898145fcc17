// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace hf {

// The user's temporary folder, ending in "/".
QString TempFolder();
// A new, unique, empty file in the temporary folder, named after the executable and ending
// in suffix; made with exclusive create, so nobody else's file or link can stand in its
// place. The file is remembered and deleted by DeleteTempFiles or at the end of the process.
QString TempFileName(const QString& suffix = QStringLiteral(".tmp"));
// Deletes every remembered file (failures ignored) and forgets them.
void DeleteTempFiles();

} // namespace hf
