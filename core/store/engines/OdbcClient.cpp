// SPDX-License-Identifier: GPL-3.0-or-later
#include "OdbcClient_p.h"

#include "services/SharedLibrary.h"

#include <initializer_list>

namespace hf::odbcclient {
namespace {

// Tried in this order: the name set at build time comes first when it is defined.
const std::initializer_list<const char*> kLibraries = {
#ifdef HF_ODBC_SONAME
    HF_ODBC_SONAME,
#endif
    "libodbc.so.2", "libodbc.so.1", "libodbc.so"};

struct Loaded {
    Api api;
    // Stays false unless the library loads and every symbol below binds.
    bool ok = false;
};

Loaded load() {
    Loaded l;
    // With no library loaded, ok stays false, so Load() gives null.
    void* lib = OpenFirstLibrary(kLibraries);
    if (!lib)
        return l;
    // Kept loaded for the life of the process: the drivers it loads stay with it.
    Api& a = l.api;
    l.ok = true;
    // Each bind call stands left of the &&, so it runs even after an earlier one has failed; ok
    // ends true only when all of them bound.
    l.ok = BindSymbol(lib, a.SQLAllocHandle, "SQLAllocHandle") && l.ok;
    l.ok = BindSymbol(lib, a.SQLColAttributeW, "SQLColAttributeW") && l.ok;
    l.ok = BindSymbol(lib, a.SQLDataSources, "SQLDataSources") && l.ok;
    l.ok = BindSymbol(lib, a.SQLDescribeColW, "SQLDescribeColW") && l.ok;
    l.ok = BindSymbol(lib, a.SQLDisconnect, "SQLDisconnect") && l.ok;
    l.ok = BindSymbol(lib, a.SQLDriverConnectW, "SQLDriverConnectW") && l.ok;
    l.ok = BindSymbol(lib, a.SQLEndTran, "SQLEndTran") && l.ok;
    l.ok = BindSymbol(lib, a.SQLExecDirectW, "SQLExecDirectW") && l.ok;
    l.ok = BindSymbol(lib, a.SQLFetch, "SQLFetch") && l.ok;
    l.ok = BindSymbol(lib, a.SQLFreeHandle, "SQLFreeHandle") && l.ok;
    l.ok = BindSymbol(lib, a.SQLGetData, "SQLGetData") && l.ok;
    l.ok = BindSymbol(lib, a.SQLGetDiagRecW, "SQLGetDiagRecW") && l.ok;
    l.ok = BindSymbol(lib, a.SQLGetInfoW, "SQLGetInfoW") && l.ok;
    l.ok = BindSymbol(lib, a.SQLMoreResults, "SQLMoreResults") && l.ok;
    l.ok = BindSymbol(lib, a.SQLNumResultCols, "SQLNumResultCols") && l.ok;
    l.ok = BindSymbol(lib, a.SQLRowCount, "SQLRowCount") && l.ok;
    l.ok = BindSymbol(lib, a.SQLSetConnectAttr, "SQLSetConnectAttr") && l.ok;
    l.ok = BindSymbol(lib, a.SQLSetEnvAttr, "SQLSetEnvAttr") && l.ok;
    l.ok = BindSymbol(lib, a.SQLSetStmtAttr, "SQLSetStmtAttr") && l.ok;
    return l;
}

} // namespace

const Api* Load() {
    // A function-local static: the loading runs once, on the first call, and C++ makes that first
    // initialisation thread-safe. A failure is kept as well, so it is never tried again.
    static const Loaded l = load();
    return l.ok ? &l.api : nullptr;
}

} // namespace hf::odbcclient
