#include "hostkit/i18n.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>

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

// A catalogue is one flat object of plain strings. Reading that form alone,
// its texts left in place, costs about a sixth of building the general JSON
// document and a map of copies, which a command-line ask in Spanish paid for
// the one label it translates. Whatever lies outside the form (a code point
// written as an escape, a value that is no string, bytes that are no UTF-8,
// malformed text) is left to the general parser, so the entries and the
// errors are the general parser's.
class FlatStringObject {
 public:
  explicit FlatStringObject(std::string_view text) : text_(text) {}

  // Gives `take(english, translation)` each member in order; the texts stay
  // valid only during the call. False when the text is not of the form.
  template <class Take>
  bool read(Take&& take) {
    skip_space();
    if (!consume('{')) return false;
    skip_space();
    if (!consume('}') && !members(take)) return false;
    skip_space();
    return pos_ == text_.size();
  }

 private:
  template <class Take>
  bool members(Take& take) {
    std::string english_scratch, translation_scratch;
    for (;;) {
      std::string_view english, translation;
      if (!string(english_scratch, english)) return false;
      skip_space();
      if (!consume(':')) return false;
      skip_space();
      if (!string(translation_scratch, translation)) return false;
      take(english, translation);
      skip_space();
      if (consume('}')) return true;
      if (!consume(',')) return false;
      skip_space();
    }
  }

  // The bytes a string holds as they are: ASCII but control characters, the
  // quote and the backslash.
  static constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int byte = 0x20; byte < 0x80; ++byte) plain[byte] = byte != '"' && byte != '\\';
    return plain;
  }();

  // Past the run of plain bytes at the reading position.
  void skip_plain() {
    const char* at = text_.data() + pos_;
    const char* const end = text_.data() + text_.size();
    while (at != end && kPlain[static_cast<unsigned char>(*at)]) ++at;
    pos_ = static_cast<std::size_t>(at - text_.data());
  }

  // The string at the reading position: a view of the text itself, or of
  // `scratch` once an escape had to be undone.
  bool string(std::string& scratch, std::string_view& out) {
    if (!consume('"')) return false;
    const std::size_t start = pos_;
    bool escaped = false;
    for (;;) {
      const std::size_t run = pos_;
      skip_plain();
      if (escaped) scratch.append(text_.substr(run, pos_ - run));
      if (pos_ == text_.size()) return false;
      const char c = text_[pos_];
      if (c == '"') {
        out = escaped ? std::string_view(scratch) : text_.substr(start, pos_ - start);
        ++pos_;
        return true;
      }
      if (c == '\\') {
        if (!escaped) scratch.assign(text_.substr(start, pos_ - start));
        escaped = true;
        if (!escape(scratch)) return false;
        continue;
      }
      const std::size_t length = utf8_sequence_length();
      if (!length) return false;
      if (escaped) scratch.append(text_.substr(pos_, length));
      pos_ += length;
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

  // The length of the well-formed UTF-8 sequence of two to four bytes at the
  // reading position (no overlong forms, no surrogates, nothing past
  // U+10FFFF), as the general parser accepts; 0 for anything else.
  std::size_t utf8_sequence_length() const {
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
      return 0;
    }
    if (pos_ + length > text_.size()) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
      if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
  }

  void skip_space() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t'))
      ++pos_;
  }

  bool consume(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// The entries of a catalogue as the general parser reads them.
CatalogueEntries general_catalogue_reading(std::string_view json_text) {
  CatalogueEntries entries;
  const auto doc = nlohmann::json::parse(json_text);
  for (const auto& [english, text] : doc.items())
    if (text.is_string()) entries.insert_or_assign(english, text.get<std::string>());
  return entries;
}

// A catalogue as looked up: its file's text, and each English text's
// translation as views of that text (or of a copy, where an escape was undone
// or the general parser read the file).
struct Catalogue {
  std::string text;
  std::deque<std::string> copies;
  std::unordered_map<std::string_view, std::string_view> entries;

  std::string_view kept(std::string_view part) {
    const std::less<const char*> before;
    if (!before(part.data(), text.data()) && !before(text.data() + text.size(), part.data() + part.size()))
      return part;
    return copies.emplace_back(part);
  }

  void read() {
    const bool flat = FlatStringObject(text).read([&](std::string_view english, std::string_view translation) {
      entries.insert_or_assign(kept(english), kept(translation));
    });
    if (flat) return;
    entries.clear();
    copies.clear();
    for (const auto& [english, translation] : general_catalogue_reading(text))
      entries.emplace(copies.emplace_back(english), copies.emplace_back(translation));
  }
};

const Catalogue& catalogue(std::string_view locale) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<Catalogue>, std::less<>> loaded;
  std::lock_guard lock(mutex);
  auto it = loaded.find(locale);
  if (it != loaded.end()) return *it->second;
  auto read = std::make_unique<Catalogue>();
  std::string path = packaged_catalogue_dir() + "/" + std::string(locale) + ".json";
  std::ifstream in(path, std::ios::binary);
  if (in) {
    try {
      std::stringstream text;
      text << in.rdbuf();
      read->text = text.str();
      read->read();
    } catch (const std::exception& e) {
      read->entries.clear();
      pn_log(1, {"Translation catalogue", path, "could not be read:", e.what()});
    }
  }
  return *loaded.emplace(std::string(locale), std::move(read)).first->second;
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

CatalogueEntries parse_catalogue(std::string_view json_text) {
  CatalogueEntries entries;
  const bool flat = FlatStringObject(json_text).read([&](std::string_view english, std::string_view translation) {
    entries.insert_or_assign(std::string(english), std::string(translation));
  });
  if (!flat) return general_catalogue_reading(json_text);
  return entries;
}

std::string translate(std::string_view text, std::string_view locale) {
  if (locale == "en" || locale.empty()) return std::string(text);
  // Only a supported locale names a catalogue file.
  const auto& supported = supported_locales();
  if (std::find(supported.begin(), supported.end(), locale) == supported.end()) return std::string(text);
  const auto& entries = catalogue(locale).entries;
  auto it = entries.find(text);
  return std::string(it == entries.end() ? text : it->second);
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
