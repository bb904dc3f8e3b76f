// One word's translation by the MyMemory service (internal to
// sro_query_builder): the function kTranslationRequestEntry of the libcurl
// clients' library (platform/curl_clients.h). Sets `translated`; throws
// std::runtime_error when the service cannot be reached or gives no
// translation.
#pragma once
#include <string>
#include <string_view>

namespace zembrota::sro_query_builder {

inline constexpr const char* kTranslationRequestEntry = "zembrota_mymemory_translate";
using TranslationRequestEntry = void(std::string_view text, const std::string& from_lang, const std::string& to_lang,
                                     std::string& translated);

}  // namespace zembrota::sro_query_builder
