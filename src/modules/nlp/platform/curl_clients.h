// The parts of the module that speak through libcurl (outgoing mail, the
// keyword translator's requests) are a library of their own, loaded the first
// time a process uses one of them (hostkit/plugins.h): libcurl brings some
// twenty libraries of its own (TLS, Kerberos, LDAP, SSH), which a process that
// never sends mail or translates a word should not load at start.
#pragma once

#include "hostkit/plugins.h"

namespace zembrota::platform {

inline constexpr const char* kCurlClientsLibrary = "libzembrota_curl.so";

// The address of the library's function `entry` (loaded on first use); an
// address in the NL module says where the library lies (beside it).
const void* curl_clients_anchor();
template <class F>
F* curl_client(const char* entry) {
  return hostkit::plugin_function<F>(kCurlClientsLibrary, entry, curl_clients_anchor());
}

}  // namespace zembrota::platform
