// SPDX-License-Identifier: GPL-3.0-or-later
#include "LdapClient_p.h"

#include "services/SharedLibrary.h"

#include <initializer_list>
#include <mutex>

namespace hf::ldapclient {
namespace {

// The library the build was made against first, then the names other releases use.
const std::initializer_list<const char*> kLibraries = {
#ifdef HF_LDAP_SONAME
    HF_LDAP_SONAME,
#endif
    "libldap.so.2", "libldap-2.5.so.0", "libldap-2.4.so.2", "libldap.so"};

// Result of the one-time load: the function table, whether every symbol was bound, and a reason
// text when not.
struct Loaded {
    Api api;
    bool ok = false;
    const char* why = "";
};

Loaded load() {
    Loaded l;
    // Null means that none of the names in kLibraries could be opened.
    void* lib = OpenFirstLibrary(kLibraries);
    if (!lib) {
        l.why = "the LDAP client library (libldap) is not installed";
        return l;
    }
    // Kept loaded for the life of the process: handles and messages outlive any one call.
    Api& a = l.api;
    // The && chain stops at the first symbol that cannot be bound and leaves ok false. Pointers
    // bound before it stay set in the table, but Load then returns null.
    l.ok = BindSymbol(lib, a.initialize, "ldap_initialize") && BindSymbol(lib, a.set_option, "ldap_set_option")
           && BindSymbol(lib, a.get_option, "ldap_get_option") && BindSymbol(lib, a.start_tls_s, "ldap_start_tls_s")
           && BindSymbol(lib, a.sasl_bind, "ldap_sasl_bind") && BindSymbol(lib, a.result, "ldap_result")
           && BindSymbol(lib, a.abandon_ext, "ldap_abandon_ext") && BindSymbol(lib, a.parse_result, "ldap_parse_result")
           && BindSymbol(lib, a.msgfree, "ldap_msgfree") && BindSymbol(lib, a.control_free, "ldap_control_free")
           && BindSymbol(lib, a.controls_free, "ldap_controls_free") && BindSymbol(lib, a.control_find, "ldap_control_find")
           && BindSymbol(lib, a.create_page_control, "ldap_create_page_control")
           && BindSymbol(lib, a.parse_pageresponse_control, "ldap_parse_pageresponse_control")
           && BindSymbol(lib, a.search_ext, "ldap_search_ext") && BindSymbol(lib, a.first_entry, "ldap_first_entry")
           && BindSymbol(lib, a.next_entry, "ldap_next_entry") && BindSymbol(lib, a.get_values_len, "ldap_get_values_len")
           && BindSymbol(lib, a.value_free_len, "ldap_value_free_len") && BindSymbol(lib, a.unbind_ext_s, "ldap_unbind_ext_s")
           && BindSymbol(lib, a.err2string, "ldap_err2string") && BindSymbol(lib, a.ber_memfree, "ber_memfree");
    if (!l.ok)
        l.why = "the LDAP client library (libldap) lacks a function this program needs";
    return l;
}

const Loaded& loaded() {
    // A function-local static, so load runs once, on the first call, even if several threads make
    // that call together.
    static const Loaded l = load();
    return l;
}

} // namespace

// Every call reports the same outcome. On success *why is set to the empty reason.
const Api* Load(const char** why) {
    const Loaded& l = loaded();
    if (why)
        *why = l.why;
    return l.ok ? &l.api : nullptr;
}

// Does not check ok: after a failed load the table's pointers may be null. Every deleter and
// helper below therefore relies on connectAndBind having passed Load first.
const Api& L() { return loaded().api; }

} // namespace hf::ldapclient
