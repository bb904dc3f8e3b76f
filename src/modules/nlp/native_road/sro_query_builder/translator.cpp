// The translation client of the keyword vocabulary: one word at a time
// through the MyMemory service (translation_request.cpp). Only asked when a
// caller of identify_keywords sets use_translator_if_needed.
#include <memory>
#include <mutex>
#include <stdexcept>

#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/translation_request.h"
#include "modules/nlp/platform/curl_clients.h"

namespace zembrota::sro_query_builder {

namespace {

std::mutex g_transport_mutex;
TranslationTransport g_transport;

}  // namespace

Translator::Translator(std::string from_lang, std::string to_lang, std::string provider)
    : from_lang_(std::move(from_lang)), to_lang_(std::move(to_lang)), provider_(std::move(provider)) {}

std::string Translator::translate(std::string_view text) const {
  TranslationTransport transport;
  {
    std::lock_guard lock(g_transport_mutex);
    transport = g_transport;
  }
  if (transport) return transport(text, from_lang_, to_lang_, provider_);
  if (provider_ != "mymemory") throw std::invalid_argument("translation: unsupported provider " + provider_);
  std::string translated;
  platform::curl_client<TranslationRequestEntry>(kTranslationRequestEntry)(text, from_lang_, to_lang_, translated);
  return translated;
}

Translator set_translator(const TranslatorOptions& options) {
  return Translator(options.from_lang, options.to_lang, options.provider);
}

void set_translation_transport(TranslationTransport transport) {
  std::lock_guard lock(g_transport_mutex);
  g_transport = std::move(transport);
}

}  // namespace zembrota::sro_query_builder
