#include "hostkit/i18n.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "build_paths.h"
#include "hostkit/log.h"

namespace hostkit {
namespace {

ContextVar<std::string>& request_locale() {
  static ContextVar<std::string> var("request_locale", "en");
  return var;
}

std::string resource_root() {
  if (const char* home = std::getenv("ZEMBROTA_HOME"); home && *home) return home;
  return ZEMBROTA_SOURCE_DIR;
}

using Catalogue = std::map<std::string, std::string, std::less<>>;

const Catalogue& catalogue(std::string_view locale) {
  static std::mutex mutex;
  static std::map<std::string, Catalogue, std::less<>> loaded;
  std::lock_guard lock(mutex);
  auto it = loaded.find(locale);
  if (it != loaded.end()) return it->second;
  Catalogue entries;
  std::string path = packaged_catalogue_dir() + "/" + std::string(locale) + ".json";
  std::ifstream in(path);
  if (in) {
    try {
      auto doc = nlohmann::json::parse(in);
      for (auto& [english, text] : doc.items())
        if (text.is_string()) entries.emplace(english, text.get<std::string>());
    } catch (const std::exception& e) {
      pn_log(1, {"Translation catalogue", path, "could not be read:", e.what()});
    }
  }
  return loaded.emplace(std::string(locale), std::move(entries)).first->second;
}

// "es-ES" -> "es"; empty when the primary tag is not a supported locale.
std::string supported_primary_tag(std::string_view tag) {
  std::string primary;
  for (char c : tag) {
    if (c == '-' || c == '_') break;
    primary += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  const auto& supported = supported_locales();
  return std::find(supported.begin(), supported.end(), primary) != supported.end() ? primary : std::string();
}

std::string normalise_locale(std::string_view locale) {
  auto primary = supported_primary_tag(locale);
  return primary.empty() ? "en" : primary;
}

}  // namespace

const std::vector<std::string>& supported_locales() {
  static const std::vector<std::string> locales = {"en", "es"};
  return locales;
}

std::string packaged_catalogue_dir() { return resource_root() + "/src/hostkit/locale"; }

std::string translate(std::string_view text, std::string_view locale) {
  if (locale == "en" || locale.empty()) return std::string(text);
  // Only a supported locale names a catalogue file.
  const auto& supported = supported_locales();
  if (std::find(supported.begin(), supported.end(), locale) == supported.end()) return std::string(text);
  const auto& entries = catalogue(locale);
  auto it = entries.find(text);
  return it == entries.end() ? std::string(text) : it->second;
}

std::string _(std::string_view text) { return translate(text, get_request_locale()); }

LocaleToken set_request_locale(std::string_view locale) { return request_locale().set(normalise_locale(locale)); }

void reset_request_locale(const LocaleToken& token) { request_locale().reset(token); }

std::string get_request_locale() { return request_locale().get(); }

std::string resolve_locale_from_accept_language(std::string_view header) {
  std::string best = "en";
  double best_q = -1;
  size_t pos = 0;
  while (pos <= header.size()) {
    size_t comma = header.find(',', pos);
    std::string_view item = header.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
    pos = comma == std::string_view::npos ? header.size() + 1 : comma + 1;
    size_t semi = item.find(';');
    std::string_view tag = item.substr(0, semi);
    while (!tag.empty() && std::isspace(static_cast<unsigned char>(tag.front()))) tag.remove_prefix(1);
    while (!tag.empty() && std::isspace(static_cast<unsigned char>(tag.back()))) tag.remove_suffix(1);
    double q = 1.0;
    if (semi != std::string_view::npos) {
      auto qpos = item.find("q=", semi);
      if (qpos != std::string_view::npos) q = std::atof(std::string(item.substr(qpos + 2)).c_str());
    }
    if (tag.empty() || q <= 0) continue;
    std::string primary = supported_primary_tag(tag);
    if (primary.empty()) continue;
    if (q > best_q) {
      best_q = q;
      best = primary;
    }
  }
  return best;
}

}  // namespace hostkit
