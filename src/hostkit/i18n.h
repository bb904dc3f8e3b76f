// Translation of the system's English texts into the locale of the current
// request ("en" or "es"). English passes through; Spanish comes from the
// catalogue src/hostkit/locale/es.json. Callers fill placeholders after
// translating.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/context.h"

namespace hostkit {

// The cookie in which the web application keeps the language a person chose
// ("en" or "es"), so that pages the server draws alone (the sign-in page)
// speak it too.
constexpr std::string_view kLanguageCookie = "zembrota_lang";

std::string _(std::string_view text);
std::string translate(std::string_view text, std::string_view locale);

const std::vector<std::string>& supported_locales();  // {"en", "es"}

// The folder of the packaged translation catalogues (<locale>.json).
std::string packaged_catalogue_dir();

// The entries of a catalogue's text: a JSON object from English texts to
// their translations; members whose value is not a string are left out, and
// of a text named twice the last translation counts. Throws for text that is
// not JSON.
using CatalogueEntries = std::map<std::string, std::string, std::less<>>;
CatalogueEntries parse_catalogue(std::string_view json_text);

using LocaleToken = ContextVar<std::string>::Token;
// Sets the locale of the current request context ("es-ES" counts as "es";
// unsupported locales count as "en"); returns a token for reset.
LocaleToken set_request_locale(std::string_view locale);
void reset_request_locale(const LocaleToken& token);
// Sets the request locale for the life of the object; the one before returns after.
class ScopedRequestLocale {
 public:
  explicit ScopedRequestLocale(std::string_view locale) : token_(set_request_locale(locale)) {}
  ~ScopedRequestLocale() { reset_request_locale(token_); }
  ScopedRequestLocale(const ScopedRequestLocale&) = delete;
  ScopedRequestLocale& operator=(const ScopedRequestLocale&) = delete;

 private:
  LocaleToken token_;
};
std::string get_request_locale();
// The supported locale with the highest weight in an Accept-Language header,
// else "en".
std::string resolve_locale_from_accept_language(std::string_view header);

}  // namespace hostkit
