/*
 * Hands out a function's own address, which lies in the binary holding it.
 */
#include "modules/nlp/platform/curl_clients.h"

namespace zembrota::platform {

const void* curl_clients_anchor() { return reinterpret_cast<const void*>(&curl_clients_anchor); }

}  // namespace zembrota::platform
