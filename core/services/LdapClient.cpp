#include "LdapClient_p.h"

#include <dlfcn.h>
#include <mutex>

namespace hf::ldapclient {
namespace {

// The library the build was made against first, then the names other releases use.
const char* const kLibraries[] = {
#ifdef HF_LDAP_SONAME
    HF_LDAP_SONAME,
#endif
    "libldap.so.2", "libldap-2.5.so.0", "libldap-2.4.so.2", "libldap.so"};

struct Loaded {
    Api api;
    bool ok = false;
    const char* why = "";
};

template <class F>
bool bind(void* lib, F& target, const char* name) {
    target = reinterpret_cast<F>(dlsym(lib, name));
    return target != nullptr;
}

Loaded load() {
    Loaded l;
    void* lib = nullptr;
    for (const char* name : kLibraries)
        if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL)))
            break;
    if (!lib) {
        l.why = "the LDAP client library (libldap) is not installed";
        return l;
    }
    // Kept loaded for the life of the process: handles and messages outlive any one call.
    Api& a = l.api;
    l.ok = bind(lib, a.initialize, "ldap_initialize") && bind(lib, a.set_option, "ldap_set_option")
           && bind(lib, a.get_option, "ldap_get_option") && bind(lib, a.start_tls_s, "ldap_start_tls_s")
           && bind(lib, a.sasl_bind, "ldap_sasl_bind") && bind(lib, a.result, "ldap_result")
           && bind(lib, a.abandon_ext, "ldap_abandon_ext") && bind(lib, a.parse_result, "ldap_parse_result")
           && bind(lib, a.msgfree, "ldap_msgfree") && bind(lib, a.control_free, "ldap_control_free")
           && bind(lib, a.controls_free, "ldap_controls_free") && bind(lib, a.control_find, "ldap_control_find")
           && bind(lib, a.create_page_control, "ldap_create_page_control")
           && bind(lib, a.parse_pageresponse_control, "ldap_parse_pageresponse_control")
           && bind(lib, a.search_ext, "ldap_search_ext") && bind(lib, a.first_entry, "ldap_first_entry")
           && bind(lib, a.next_entry, "ldap_next_entry") && bind(lib, a.get_values_len, "ldap_get_values_len")
           && bind(lib, a.value_free_len, "ldap_value_free_len") && bind(lib, a.unbind_ext_s, "ldap_unbind_ext_s")
           && bind(lib, a.err2string, "ldap_err2string") && bind(lib, a.ber_memfree, "ber_memfree");
    if (!l.ok)
        l.why = "the LDAP client library (libldap) lacks a function this program needs";
    return l;
}

const Loaded& loaded() {
    static const Loaded l = load();
    return l;
}

} // namespace

const Api* Load(const char** why) {
    const Loaded& l = loaded();
    if (why)
        *why = l.why;
    return l.ok ? &l.api : nullptr;
}

const Api& L() { return loaded().api; }

} // namespace hf::ldapclient
