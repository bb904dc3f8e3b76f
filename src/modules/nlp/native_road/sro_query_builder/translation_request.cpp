// One word's translation through the MyMemory service (HTTPS GET, JSON
// answer) over libcurl: the entry of the library loaded on first use
// (platform/curl_clients.h).
#include "modules/nlp/native_road/sro_query_builder/translation_request.h"

#include <curl/curl.h>

#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

// Holds no query string: the function below appends "?q=" and "&langpair=" to it, so a "?" here
// would break the request.
constexpr const char* kMyMemoryEndpoint = "https://api.mymemory.translated.net/get";
constexpr long kTimeoutSeconds = 10;

// libcurl may deliver the answer in several pieces, so each call appends. The return value must
// equal the bytes offered, because libcurl aborts the transfer on any other count.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

std::string escaped(CURL* curl, std::string_view text) {
  // The length is passed because a string_view need not end in a null byte. libcurl allocates the
  // result, so curl_free must release it, also when the copy into the returned string throws.
  std::unique_ptr<char, decltype(&curl_free)> e(curl_easy_escape(curl, text.data(), static_cast<int>(text.size())),
                                                &curl_free);
  if (!e) throw std::runtime_error("translation: the text cannot be encoded");
  return e.get();
}

}  // namespace

extern "C" void zembrota_mymemory_translate(std::string_view text, const std::string& from_lang,
                                           const std::string& to_lang, std::string& translated) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) throw std::runtime_error("translation: no HTTP client");
  // Both values are escaped so that a "&" or a space in the text cannot end the parameter: "en|es"
  // goes out as "en%7Ces".
  const std::string url = std::string(kMyMemoryEndpoint) + "?q=" + escaped(curl.get(), text) +
                          "&langpair=" + escaped(curl.get(), from_lang + "|" + to_lang);
  std::string body;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, kTimeoutSeconds);
  // Keeps libcurl from using signals for its time-outs, which a process with several threads
  // needs.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  const CURLcode code = curl_easy_perform(curl.get());
  if (code != CURLE_OK) throw std::runtime_error(std::string("translation: ") + curl_easy_strerror(code));
  // With exceptions turned off, malformed JSON comes back as a discarded value, so an empty body
  // or an HTML page ends in the same runtime_error as an answer without the field.
  const auto answer = nlohmann::json::parse(body, nullptr, false);
  if (answer.is_discarded() || !answer.contains("responseData") || !answer["responseData"].contains("translatedText") ||
      !answer["responseData"]["translatedText"].is_string())
    throw std::runtime_error("translation: the service answered without a translation");
  translated = answer["responseData"]["translatedText"].get<std::string>();
}

// An extern "C" symbol carries no parameter types, so a caller that looks it up by name could not
// notice a changed signature; this makes a mismatch with the alias fail at compile time.
static_assert(
    std::is_same_v<decltype(zembrota_mymemory_translate), zembrota::sro_query_builder::TranslationRequestEntry>);
