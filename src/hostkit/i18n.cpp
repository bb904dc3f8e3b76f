#include "hostkit/i18n.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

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

using Catalogue = CatalogueEntries;

const Catalogue& catalogue(std::string_view locale) {
  static std::mutex mutex;
  static std::map<std::string, Catalogue, std::less<>> loaded;
  std::lock_guard lock(mutex);
  auto it = loaded.find(locale);
  if (it != loaded.end()) return it->second;
  Catalogue entries;
  std::string path = packaged_catalogue_dir() + "/" + std::string(locale) + ".json";
  std::ifstream in(path, std::ios::binary);
  if (in) {
    try {
      std::stringstream text;
      text << in.rdbuf();
      entries = parse_catalogue(text.str());
    } catch (const std::exception& e) {
      pn_log(1, {"Translation catalogue", path, "could not be read:", e.what()});
    }
  }
  return loaded.emplace(std::string(locale), std::move(entries)).first->second;
}

// A catalogue is one flat object of plain strings. Reading that form alone
// costs about a third of building the general JSON document first, which a
// command-line ask in Spanish paid for the one label it translates. Whatever
// lies outside the form (a code point written as an escape, a value that is
// no string, bytes that are no UTF-8, malformed text) is left to the general
// parser, so the entries and the errors are the general parser's.
class FlatStringObject {
 public:
  explicit FlatStringObject(std::string_view text) : text_(text) {}

  std::optional<Catalogue> read() {
    Catalogue entries;
    skip_space();
    if (!take('{')) return std::nullopt;
    skip_space();
    if (!take('}')) {
      if (!members(entries)) return std::nullopt;
    }
    skip_space();
    if (pos_ != text_.size()) return std::nullopt;
    return entries;
  }

 private:
  bool members(Catalogue& entries) {
    for (;;) {
      std::string english, translation;
      if (!string(english)) return false;
      skip_space();
      if (!take(':')) return false;
      skip_space();
      if (!string(translation)) return false;
      entries.insert_or_assign(std::move(english), std::move(translation));
      skip_space();
      if (take('}')) return true;
      if (!take(',')) return false;
      skip_space();
    }
  }

  static bool plain(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
  }

  bool string(std::string& out) {
    if (!take('"')) return false;
    for (;;) {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && plain(text_[pos_])) ++pos_;
      out.append(text_.substr(start, pos_ - start));
      if (pos_ == text_.size()) return false;
      const char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c == '\\') {
        if (!escape(out)) return false;
      } else if (!utf8_sequence(out)) {
        return false;
      }
    }
  }

  bool escape(std::string& out) {
    if (pos_ + 1 >= text_.size()) return false;
    const char c = text_[pos_ + 1];
    pos_ += 2;
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      default: return false;
    }
  }

  // One well-formed UTF-8 sequence of two to four bytes (no overlong forms,
  // no surrogates, nothing past U+10FFFF), as the general parser accepts.
  bool utf8_sequence(std::string& out) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[pos_ + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (pos_ + length > text_.size()) return false;
    if (byte(1) < low || byte(1) > high) return false;
    for (std::size_t i = 2; i < length; ++i)
      if (byte(i) < 0x80 || byte(i) > 0xBF) return false;
    out.append(text_.substr(pos_, length));
    pos_ += length;
    return true;
  }

  void skip_space() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t'))
      ++pos_;
  }

  bool take(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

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

CatalogueEntries parse_catalogue(std::string_view json_text) {
  if (auto flat = FlatStringObject(json_text).read()) return std::move(*flat);
  CatalogueEntries entries;
  const auto doc = nlohmann::json::parse(json_text);
  for (const auto& [english, text] : doc.items())
    if (text.is_string()) entries.insert_or_assign(english, text.get<std::string>());
  return entries;
}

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
