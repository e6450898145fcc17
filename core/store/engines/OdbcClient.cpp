#include "OdbcClient_p.h"

#include <dlfcn.h>

namespace hf::odbcclient {
namespace {

const char* const kLibraries[] = {
#ifdef HF_ODBC_SONAME
    HF_ODBC_SONAME,
#endif
    "libodbc.so.2", "libodbc.so.1", "libodbc.so"};

template <class F>
bool bind(void* lib, F& target, const char* name) {
    target = reinterpret_cast<F>(dlsym(lib, name));
    return target != nullptr;
}

struct Loaded {
    Api api;
    bool ok = false;
};

Loaded load() {
    Loaded l;
    void* lib = nullptr;
    for (const char* name : kLibraries)
        if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL)))
            break;
    if (!lib)
        return l;
    // Kept loaded for the life of the process: the drivers it loads stay with it.
    Api& a = l.api;
    l.ok = true;
    l.ok = bind(lib, a.SQLAllocHandle, "SQLAllocHandle") && l.ok;
    l.ok = bind(lib, a.SQLColAttributeW, "SQLColAttributeW") && l.ok;
    l.ok = bind(lib, a.SQLDataSources, "SQLDataSources") && l.ok;
    l.ok = bind(lib, a.SQLDescribeColW, "SQLDescribeColW") && l.ok;
    l.ok = bind(lib, a.SQLDisconnect, "SQLDisconnect") && l.ok;
    l.ok = bind(lib, a.SQLDriverConnectW, "SQLDriverConnectW") && l.ok;
    l.ok = bind(lib, a.SQLEndTran, "SQLEndTran") && l.ok;
    l.ok = bind(lib, a.SQLExecDirectW, "SQLExecDirectW") && l.ok;
    l.ok = bind(lib, a.SQLFetch, "SQLFetch") && l.ok;
    l.ok = bind(lib, a.SQLFreeHandle, "SQLFreeHandle") && l.ok;
    l.ok = bind(lib, a.SQLGetData, "SQLGetData") && l.ok;
    l.ok = bind(lib, a.SQLGetDiagRecW, "SQLGetDiagRecW") && l.ok;
    l.ok = bind(lib, a.SQLGetInfoW, "SQLGetInfoW") && l.ok;
    l.ok = bind(lib, a.SQLMoreResults, "SQLMoreResults") && l.ok;
    l.ok = bind(lib, a.SQLNumResultCols, "SQLNumResultCols") && l.ok;
    l.ok = bind(lib, a.SQLRowCount, "SQLRowCount") && l.ok;
    l.ok = bind(lib, a.SQLSetConnectAttr, "SQLSetConnectAttr") && l.ok;
    l.ok = bind(lib, a.SQLSetEnvAttr, "SQLSetEnvAttr") && l.ok;
    l.ok = bind(lib, a.SQLSetStmtAttr, "SQLSetStmtAttr") && l.ok;
    return l;
}

} // namespace

const Api* Load() {
    static const Loaded l = load();
    return l.ok ? &l.api : nullptr;
}

} // namespace hf::odbcclient
