// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace hf::test {

// Folder of this test process's private settings and data (removed at exit).
QString TestHome();

// Connect string of the PostgreSQL test server, empty when none is configured
// (HORAFLUX_TEST_ODBC).
QString OdbcConnectString();

} // namespace hf::test
