// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "engines/Engine.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace hf {

// A location naming a database server: it contains "ODBC;" in any letter case. The one
// rule for every program and tool: such a location is never taken for a file name.
bool IsOdbcLocation(const QString& location);
// The driver's connect string of a server location: the text after "ODBC;" (any case).
QString OdbcConnectPart(const QString& location);

// A new engine for the location: the ODBC engine for a server, else the file engine.
std::unique_ptr<Engine> GetDBEngine(const QString& location);

// Data source names unixODBC knows (user and system DSNs), sorted.
QStringList OdbcDataSources();

} // namespace hf
