// The parts of the module that speak through libcurl (outgoing mail, the
// keyword translator's requests) are a library of their own, loaded the first
// time a process uses one of them (module_libraries.h): libcurl brings some
// twenty libraries of its own (TLS, Kerberos, LDAP, SSH), which a process that
// never sends mail or translates a word should not load at start.
#pragma once

#include "modules/nlp/platform/module_libraries.h"

namespace zembrota::platform {

inline constexpr const char* kCurlClientsLibrary = "libzembrota_curl.so";

// The libcurl clients' function `entry`.
template <class F>
F* curl_client(const char* entry) {
  return module_library_function<F>(kCurlClientsLibrary, entry);
}

}  // namespace zembrota::platform
