// SPDX-License-Identifier: GPL-3.0-or-later
#include "modDAO.h"
#include "services/Trace.h"

#include "engines/OdbcClient_p.h"

namespace hf {

// The marker may stand anywhere in the text, not only at its start.
bool IsOdbcLocation(const QString& location) {
    return location.contains(QLatin1String("ODBC;"), Qt::CaseInsensitive);
}

QString OdbcConnectPart(const QString& location) {
    const qsizetype at = location.indexOf(QLatin1String("ODBC;"), 0, Qt::CaseInsensitive);
    // Five is the length of "ODBC;", so "odbc;DSN=Sales" gives "DSN=Sales". A text without the
    // marker is returned whole.
    return at < 0 ? location : location.mid(at + 5);
}

std::unique_ptr<Engine> GetDBEngine(const QString& location) {
    // Only the marker decides; every other text, an empty one included, gets the file engine.
    if (IsOdbcLocation(location)) {
        LogSQL(QStringLiteral("ODBC engine loaded"));
        return MakeOdbcEngine();
    }
    LogSQL(QStringLiteral("SQLCipher engine loaded"));
    return MakeFileEngine();
}

QStringList OdbcDataSources() {
    QStringList names;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return names;
    // The ODBC 3 version is set on the environment before any enumeration.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR desc[512];
    SQLSMALLINT nameLen = 0, descLen = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // The first call uses SQL_FETCH_FIRST and later ones SQL_FETCH_NEXT, until the driver manager
    // stops returning success.
    while (SQL_SUCCEEDED(SQLDataSources(env, direction, name, sizeof name, &nameLen, desc, sizeof desc, &descLen))) {
        names << QString::fromUtf8(reinterpret_cast<const char*>(name));
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    // A name defined both as a user and as a system source comes back twice, so duplicates are
    // dropped.
    names.removeDuplicates();
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace hf
