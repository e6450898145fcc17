// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace hf::cli {

// Text from the database as it may reach a terminal: control characters (escape sequences,
// carriage returns, C1 codes) shown as \e, \r, \xHH, never raw, so a remark or a name cannot
// move the cursor, recolour or retitle an administrator's terminal. With keepLineBreaks a
// line feed stays one (output made of several lines); else it shows as \n.
QString TerminalText(const QString& text, bool keepLineBreaks = false);

} // namespace hf::cli
