// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>


// The ODBC driver manager, loaded when a server database is first opened rather than at
// every program start of which most open a file. The functions below hide the driver
// manager's own of the same names inside namespace hf, so the engine's calls stay as the
// ODBC documentation writes them; without the library each call fails with SQL_ERROR.
namespace hf::odbcclient {

struct Api {
    decltype(&::SQLAllocHandle) SQLAllocHandle = nullptr;
    decltype(&::SQLColAttributeW) SQLColAttributeW = nullptr;
    decltype(&::SQLDataSources) SQLDataSources = nullptr;
    decltype(&::SQLDescribeColW) SQLDescribeColW = nullptr;
    decltype(&::SQLDisconnect) SQLDisconnect = nullptr;
    decltype(&::SQLDriverConnectW) SQLDriverConnectW = nullptr;
    decltype(&::SQLEndTran) SQLEndTran = nullptr;
    decltype(&::SQLExecDirectW) SQLExecDirectW = nullptr;
    decltype(&::SQLFetch) SQLFetch = nullptr;
    decltype(&::SQLFreeHandle) SQLFreeHandle = nullptr;
    decltype(&::SQLGetData) SQLGetData = nullptr;
    decltype(&::SQLGetDiagRecW) SQLGetDiagRecW = nullptr;
    decltype(&::SQLGetInfoW) SQLGetInfoW = nullptr;
    decltype(&::SQLMoreResults) SQLMoreResults = nullptr;
    decltype(&::SQLNumResultCols) SQLNumResultCols = nullptr;
    decltype(&::SQLRowCount) SQLRowCount = nullptr;
    decltype(&::SQLSetConnectAttr) SQLSetConnectAttr = nullptr;
    decltype(&::SQLSetEnvAttr) SQLSetEnvAttr = nullptr;
    decltype(&::SQLSetStmtAttr) SQLSetStmtAttr = nullptr;
};

// The loaded functions, or null when the driver manager cannot be loaded.
const Api* Load();

// A function of the same signature as F that calls the loaded one, or fails.
template <class F>
struct Forward;
template <class... P>
struct Forward<SQLRETURN (*)(P...)> {
    template <auto Api::*Member>
    static SQLRETURN call(P... args) {
        const Api* api = Load();
        return api ? (api->*Member)(args...) : SQLRETURN(SQL_ERROR);
    }
};

} // namespace hf::odbcclient

namespace hf {
inline constexpr auto SQLAllocHandle = &odbcclient::Forward<decltype(&::SQLAllocHandle)>::call<&odbcclient::Api::SQLAllocHandle>;
inline constexpr auto SQLColAttributeW = &odbcclient::Forward<decltype(&::SQLColAttributeW)>::call<&odbcclient::Api::SQLColAttributeW>;
inline constexpr auto SQLDataSources = &odbcclient::Forward<decltype(&::SQLDataSources)>::call<&odbcclient::Api::SQLDataSources>;
inline constexpr auto SQLDescribeColW = &odbcclient::Forward<decltype(&::SQLDescribeColW)>::call<&odbcclient::Api::SQLDescribeColW>;
inline constexpr auto SQLDisconnect = &odbcclient::Forward<decltype(&::SQLDisconnect)>::call<&odbcclient::Api::SQLDisconnect>;
inline constexpr auto SQLDriverConnectW = &odbcclient::Forward<decltype(&::SQLDriverConnectW)>::call<&odbcclient::Api::SQLDriverConnectW>;
inline constexpr auto SQLEndTran = &odbcclient::Forward<decltype(&::SQLEndTran)>::call<&odbcclient::Api::SQLEndTran>;
inline constexpr auto SQLExecDirectW = &odbcclient::Forward<decltype(&::SQLExecDirectW)>::call<&odbcclient::Api::SQLExecDirectW>;
inline constexpr auto SQLFetch = &odbcclient::Forward<decltype(&::SQLFetch)>::call<&odbcclient::Api::SQLFetch>;
inline constexpr auto SQLFreeHandle = &odbcclient::Forward<decltype(&::SQLFreeHandle)>::call<&odbcclient::Api::SQLFreeHandle>;
inline constexpr auto SQLGetData = &odbcclient::Forward<decltype(&::SQLGetData)>::call<&odbcclient::Api::SQLGetData>;
inline constexpr auto SQLGetDiagRecW = &odbcclient::Forward<decltype(&::SQLGetDiagRecW)>::call<&odbcclient::Api::SQLGetDiagRecW>;
inline constexpr auto SQLGetInfoW = &odbcclient::Forward<decltype(&::SQLGetInfoW)>::call<&odbcclient::Api::SQLGetInfoW>;
inline constexpr auto SQLMoreResults = &odbcclient::Forward<decltype(&::SQLMoreResults)>::call<&odbcclient::Api::SQLMoreResults>;
inline constexpr auto SQLNumResultCols = &odbcclient::Forward<decltype(&::SQLNumResultCols)>::call<&odbcclient::Api::SQLNumResultCols>;
inline constexpr auto SQLRowCount = &odbcclient::Forward<decltype(&::SQLRowCount)>::call<&odbcclient::Api::SQLRowCount>;
inline constexpr auto SQLSetConnectAttr = &odbcclient::Forward<decltype(&::SQLSetConnectAttr)>::call<&odbcclient::Api::SQLSetConnectAttr>;
inline constexpr auto SQLSetEnvAttr = &odbcclient::Forward<decltype(&::SQLSetEnvAttr)>::call<&odbcclient::Api::SQLSetEnvAttr>;
inline constexpr auto SQLSetStmtAttr = &odbcclient::Forward<decltype(&::SQLSetStmtAttr)>::call<&odbcclient::Api::SQLSetStmtAttr>;
} // namespace hf
