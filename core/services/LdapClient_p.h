// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <sys/time.h>   // before ldap.h
#include <ldap.h>

// The directory client library, loaded when a directory is first asked rather than at
// every program start: with its TLS stack it is a dozen libraries, about a third of the
// start-up of a short hfctl command that never touches a directory.
namespace hf::ldapclient {

struct Api {
    decltype(&::ldap_initialize) initialize = nullptr;
    decltype(&::ldap_set_option) set_option = nullptr;
    decltype(&::ldap_get_option) get_option = nullptr;
    decltype(&::ldap_start_tls_s) start_tls_s = nullptr;
    decltype(&::ldap_sasl_bind) sasl_bind = nullptr;
    decltype(&::ldap_result) result = nullptr;
    decltype(&::ldap_abandon_ext) abandon_ext = nullptr;
    decltype(&::ldap_parse_result) parse_result = nullptr;
    decltype(&::ldap_msgfree) msgfree = nullptr;
    decltype(&::ldap_control_free) control_free = nullptr;
    decltype(&::ldap_controls_free) controls_free = nullptr;
    decltype(&::ldap_control_find) control_find = nullptr;
    decltype(&::ldap_create_page_control) create_page_control = nullptr;
    decltype(&::ldap_parse_pageresponse_control) parse_pageresponse_control = nullptr;
    decltype(&::ldap_search_ext) search_ext = nullptr;
    decltype(&::ldap_first_entry) first_entry = nullptr;
    decltype(&::ldap_next_entry) next_entry = nullptr;
    decltype(&::ldap_get_values_len) get_values_len = nullptr;
    decltype(&::ldap_value_free_len) value_free_len = nullptr;
    decltype(&::ldap_unbind_ext_s) unbind_ext_s = nullptr;
    decltype(&::ldap_err2string) err2string = nullptr;
    decltype(&::ber_memfree) ber_memfree = nullptr;
};

// The loaded library's functions, or null when it cannot be loaded (the reason in
// *why). Loaded once per process and kept.
const Api* Load(const char** why = nullptr);
// Only after a successful Load.
const Api& L();

} // namespace hf::ldapclient
