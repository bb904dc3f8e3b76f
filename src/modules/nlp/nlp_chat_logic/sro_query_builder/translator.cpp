// The translation client of the keyword vocabulary: one word at a time
// through the MyMemory service (HTTPS GET, JSON answer). Only asked when a
// caller of identify_keywords sets use_translator_if_needed.
#include <memory>
#include <mutex>
#include <stdexcept>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include "modules/nlp/nlp_chat_logic/sro_query_builder/keywords.h"

namespace zembrota::sro_query_builder {

namespace {

constexpr const char* kMyMemoryEndpoint = "https://api.mymemory.translated.net/get";
// Limits the whole request, not just the connecting.
constexpr long kTimeoutSeconds = 10;

// Guards g_transport, which is written by set_translation_transport and read by translate.
std::mutex g_transport_mutex;
// While empty, translate goes to the built-in service.
TranslationTransport g_transport;

// libcurl may deliver the body in several pieces, hence the append. Returning any other count than
// the bytes received would make it abort the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// The escaped text belongs to libcurl; it is copied into the returned string before curl_free
// releases it.
std::string escaped(CURL* curl, std::string_view text) {
  std::unique_ptr<char, decltype(&curl_free)> e(curl_easy_escape(curl, text.data(), static_cast<int>(text.size())),
                                                &curl_free);
  if (!e) throw std::runtime_error("translation: the text cannot be encoded");
  return e.get();
}

std::string mymemory_translate(std::string_view text, const std::string& from_lang, const std::string& to_lang) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) throw std::runtime_error("translation: no HTTP client");
  // The bar between the languages is escaped too: en and es are sent as en%7Ces.
  const std::string url = std::string(kMyMemoryEndpoint) + "?q=" + escaped(curl.get(), text) +
                          "&langpair=" + escaped(curl.get(), from_lang + "|" + to_lang);
  std::string body;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, kTimeoutSeconds);
  // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
  // several threads.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  const CURLcode code = curl_easy_perform(curl.get());
  // Covers transfer failures only. An HTTP error status still counts as CURLE_OK and is judged by
  // its body below.
  if (code != CURLE_OK) throw std::runtime_error(std::string("translation: ") + curl_easy_strerror(code));
  const auto answer = nlohmann::json::parse(body, nullptr, false);
  // The order matters: each member is tested before it is read, because operator[] on a const JSON
  // object must not be given a missing key.
  if (answer.is_discarded() || !answer.contains("responseData") || !answer["responseData"].contains("translatedText") ||
      !answer["responseData"]["translatedText"].is_string())
    throw std::runtime_error("translation: the service answered without a translation");
  return answer["responseData"]["translatedText"].get<std::string>();
}

}  // namespace

Translator::Translator(std::string from_lang, std::string to_lang, std::string provider)
    : from_lang_(std::move(from_lang)), to_lang_(std::move(to_lang)), provider_(std::move(provider)) {}

std::string Translator::translate(std::string_view text) const {
  // Copied under the lock but called after its release, so a slow transport does not block other
  // threads and may itself set a new one.
  TranslationTransport transport;
  {
    std::lock_guard lock(g_transport_mutex);
    transport = g_transport;
  }
  // Comes before the provider check, so a set transport is handed any provider name.
  if (transport) return transport(text, from_lang_, to_lang_, provider_);
  if (provider_ != "mymemory") throw std::invalid_argument("translation: unsupported provider " + provider_);
  return mymemory_translate(text, from_lang_, to_lang_);
}

Translator set_translator(const TranslatorOptions& options) {
  return Translator(options.from_lang, options.to_lang, options.provider);
}

// Passing an empty transport brings the built-in service back.
void set_translation_transport(TranslationTransport transport) {
  std::lock_guard lock(g_transport_mutex);
  g_transport = std::move(transport);
}

}  // namespace zembrota::sro_query_builder
