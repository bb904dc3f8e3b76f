/*
 * Turns schema names into labels for a locale and converts declared values into the cell texts of
 * the schema tables. locale_catalog merges the Spanish labels of the host's models with a JSON
 * file of translations. The label functions then look names up in that map, directly or in
 * humanised form, and fall back to the name itself. Both the parsed file and the merged map are
 * cached per locale behind one mutex and handed out as shared pointers to const maps, so a caller
 * keeps its catalogue even after a newer one replaces it. The functions for values at the end use
 * none of this state.
 */
#include "modules/nlp/base/schema_loader/labels.h"

#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <mutex>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::schema_loader {
namespace {

// These tests compare plain ASCII ranges, so they do not depend on the C locale and never match a
// byte of a multi-byte UTF-8 character.
bool ascii_lower(char c) { return c >= 'a' && c <= 'z'; }
bool ascii_letter(char c) { return ascii_lower(c) || (c >= 'A' && c <= 'Z'); }
bool ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

// ---------------------------------------------------------------- caches

struct FileCatalogEntry {
  double mtime = 0;
  CatalogPtr catalog;
};

struct MergedCatalogEntry {
  // No value means the file was absent when the entry was built. Once the file appears its time
  // compares unequal and the entry is rebuilt.
  std::optional<double> file_mtime;
  // Number of host models at build time; a different count makes the entry stale, since models
  // registered later may bring labels.
  std::size_t model_count = 0;
  CatalogPtr catalog;
};

// Each lookup and each store is one step under the lock; reading and parsing a
// file happen outside it, so two threads that miss together both read and the
// later store wins.
std::mutex& catalog_mutex() {
  static std::mutex m;
  return m;
}
// Reference to a map created on first use; hold catalog_mutex() while touching it. Keys are
// locales exactly as given, so "es-MX" and "es-mx" have separate entries.
std::map<std::string, FileCatalogEntry>& i18n_catalog_cache() {
  static std::map<std::string, FileCatalogEntry> cache;
  return cache;
}
std::map<std::string, MergedCatalogEntry>& merged_catalog_cache() {
  static std::map<std::string, MergedCatalogEntry> cache;
  return cache;
}

const CatalogPtr& empty_catalog() {
  static const CatalogPtr empty = std::make_shared<const Catalog>();
  return empty;
}

// Only the exact text "en" counts as English: "en-GB" goes on to the file lookup like any other
// locale.
bool is_english_or_none(const std::optional<std::string>& locale) {
  return !locale || locale->empty() || *locale == "en";
}

Catalog parse_catalog_file(const std::filesystem::path& path) {
  Catalog catalog;
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) return catalog;
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = compat::json_loads(text.str());
    if (!parsed.is_object()) return catalog;
    for (const auto& [key, value] : parsed.items()) {
      if (value.is_string())
        catalog.emplace(key, value.get<std::string>());
      else
        catalog.emplace(key, compat::py_str(value));
    }
  } catch (const std::exception&) {
    // A failure part way through would otherwise leave some labels in place; the result is either
    // the whole file or nothing.
    catalog.clear();
  }
  return catalog;
}

// The Spanish labels that the host's models declare, for "es" and its regional
// forms. Models and columns first declared win over later ones.
Catalog model_label_catalog(const std::string& locale) {
  Catalog catalog;
  // "es" and "es-MX" pass; "est" is refused because its third character is not "-", and "fr" at
  // the first test.
  if (locale.rfind("es", 0) != 0 || (locale.size() > 2 && locale[2] != '-')) return catalog;
  for (const hostkit::Model* model : hostkit::all_models()) {
    if (!model->label_es.empty()) {
      // emplace never overwrites, which is what lets the first declaration win. As the models'
      // loop runs before the columns' loop, a class "Product" also wins over a column "product",
      // both having the key "Product".
      catalog.emplace(model->class_name, model->label_es);
      catalog.emplace(_humanize_name(model->class_name), model->label_es);
    }
  }
  for (const hostkit::Model* model : hostkit::all_models())
    for (const auto& column : model->columns)
      if (!column.label_es.empty()) catalog.emplace(_humanize_name(column.name), column.label_es);
  return catalog;
}

// ---------------------------------------------------------------- text

std::u32string code_points(std::string_view text) {
  // Ill-formed bytes become U+FFFD instead of failing, and the index moves forward on each step,
  // so the loop ends for any input.
  std::u32string out;
  int32_t i = 0;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  while (i < length) {
    UChar32 c;
    U8_NEXT_OR_FFFD(s, i, length, c);
    out.push_back(static_cast<char32_t>(c));
  }
  return out;
}

void append_utf8(std::string& out, UChar32 c) {
  char buffer[4];
  int32_t n = 0;
  UBool error = false;
  U8_APPEND(buffer, n, 4, c, error);
  if (!error) out.append(buffer, static_cast<size_t>(n));
}

// The root locale keeps the result the same whatever the process's default locale is; under
// Turkish rules "I" would become a dotless i and catalogue keys would no longer match.
std::string lower_text(std::u32string_view word) {
  icu::UnicodeString u;
  for (char32_t c : word) u.append(static_cast<UChar32>(c));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

// The word must not be empty, because front() is read unchecked; _humanize_name stops before
// passing an empty one. The rest is lowered, so "USD" becomes "Usd".
std::string recase_word(std::u32string_view word) {
  std::string out;
  append_utf8(out, u_totitle(static_cast<UChar32>(word.front())));
  out += lower_text(word.substr(1));
  return out;
}

// The four separators U+001C to U+001F are added by hand because Unicode's White_Space property
// leaves them out.
bool is_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)) || c == U'\x1c' || c == U'\x1d' || c == U'\x1e' || c == U'\x1f'; }

}  // namespace

// ---------------------------------------------------------------- locales

bool is_valid_file_locale(std::string_view locale) {
  // The length test comes first so that the indexing below stays in range. No "/" or "." can pass,
  // so an accepted locale cannot name another folder.
  if (locale.size() != 2 && locale.size() != 5) return false;
  if (!ascii_lower(locale[0]) || !ascii_lower(locale[1])) return false;
  if (locale.size() == 2) return true;
  return locale[2] == '-' && ascii_letter(locale[3]) && ascii_letter(locale[4]);
}

void require_file_locale(std::string_view locale) {
  if (!is_valid_file_locale(locale))
    throw InvalidLocaleError("invalid locale " + compat::py_repr_text(locale) +
                             ": a locale is two lower-case letters, optionally followed by \"-\" and a two-letter "
                             "region (for example \"es\" or \"es-MX\")");
}

// ---------------------------------------------------------------- catalogue

std::optional<double> _safe_mtime(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
}

// Labels come from the folder the setting names, else from the packaged
// catalogues: never from a folder found relative to the working directory,
// whose parent may be shared with anyone.
std::filesystem::path host_i18n_catalog_path(std::string_view locale) {
  // Stays empty when the setting is unset or reading it throws; both cases lead to the packaged
  // folder. The locale is not checked here, so callers validate it first.
  std::string folder;
  try {
    folder = data_substrate::pn_obtain_config()->get("nlp", "host_i18n_catalog_dir", "");
  } catch (const std::exception&) {
  }
  const std::filesystem::path base = folder.empty() ? std::filesystem::path(hostkit::packaged_catalogue_dir())
                                                    : std::filesystem::path(folder);
  return base / (std::string(locale) + ".json");
}

CatalogPtr _load_host_i18n_catalog(const std::optional<std::string>& locale) {
  if (is_english_or_none(locale)) return std::make_shared<const Catalog>();
  require_file_locale(*locale);
  const auto path = host_i18n_catalog_path(*locale);
  // Taken before the file is read: if the file changes in between, the new text is stored under
  // the old time and the next call reads it again.
  const auto mtime = _safe_mtime(path);
  if (!mtime) return std::make_shared<const Catalog>();
  {
    std::lock_guard lock(catalog_mutex());
    auto& cache = i18n_catalog_cache();
    // Any difference in time counts, not only a later one, so putting back an older file is
    // noticed too.
    if (auto it = cache.find(*locale); it != cache.end() && it->second.mtime == *mtime) return it->second.catalog;
  }
  auto catalog = std::make_shared<const Catalog>(parse_catalog_file(path));
  std::lock_guard lock(catalog_mutex());
  i18n_catalog_cache()[*locale] = {*mtime, catalog};
  return catalog;
}

CatalogPtr locale_catalog(const std::optional<std::string>& locale) {
  if (is_english_or_none(locale)) return empty_catalog();
  // Must run before the path is built below, since this call is what rejects a malformed locale.
  CatalogPtr file_catalog = _load_host_i18n_catalog(locale);
  const auto file_mtime = _safe_mtime(host_i18n_catalog_path(*locale));
  const std::size_t model_count = hostkit::all_models().size();
  {
    std::lock_guard lock(catalog_mutex());
    auto& cache = merged_catalog_cache();
    if (auto it = cache.find(*locale); it != cache.end() && it->second.file_mtime == file_mtime &&
                                       it->second.model_count == model_count)
      return it->second.catalog;
  }
  Catalog merged = model_label_catalog(*locale);
  // Assignment, unlike emplace, replaces the model's label, which gives the file precedence.
  for (const auto& [key, value] : *file_catalog) merged[key] = value;
  auto catalog = std::make_shared<const Catalog>(std::move(merged));
  std::lock_guard lock(catalog_mutex());
  merged_catalog_cache()[*locale] = {file_mtime, model_count, catalog};
  return catalog;
}

// ---------------------------------------------------------------- names

std::string _humanize_name(std::string_view name) {
  // Underscores become blanks; a blank goes between an ASCII lower-case letter
  // or digit and an ASCII capital.
  std::string spaced;
  spaced.reserve(name.size() + 8);
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i] == '_' ? ' ' : name[i];
    // Looks at the original previous byte: "unitPrice2_USD" becomes "unit Price2 USD" and finally
    // "Unit Price2 Usd". A run of capitals is not split, so "HTTPServer" gives "Httpserver".
    if (i > 0 && ascii_upper(c) && (ascii_lower(name[i - 1]) || ascii_digit(name[i - 1]))) spaced += ' ';
    spaced += c;
  }
  std::u32string text = code_points(spaced);
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_space(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !is_space(text[i])) ++i;
    // Reached with nothing left but trailing blanks; it also keeps an empty word from recase_word.
    if (i == start) break;
    if (!out.empty()) out += ' ';
    out += recase_word(std::u32string_view(text).substr(start, i - start));
  }
  return out;
}

std::string _humanize_name(const hostkit::Value& name) {
  return _humanize_name(std::string_view(name.is_text() ? name.as_text() : compat::py_str(name)));
}

std::string label_for_entity(std::string_view name, const Catalog& catalog) {
  if (name.empty()) return std::string(name);
  if (auto it = catalog.find(name); it != catalog.end()) return it->second;
  if (auto it = catalog.find(_humanize_name(name)); it != catalog.end()) return it->second;
  return std::string(name);
}

std::string label_for_attribute(std::string_view field_name, const Catalog& catalog) {
  if (field_name.empty()) return std::string(field_name);
  if (auto it = catalog.find(_humanize_name(field_name)); it != catalog.end()) return it->second;
  return std::string(field_name);
}

std::string locale_label_for_entity(std::string_view name, const std::optional<std::string>& locale) {
  if (name.empty()) return std::string(name);
  // The temporary catalogue pointer lives until the end of this statement, and the label is
  // returned as a copy.
  return label_for_entity(name, *locale_catalog(locale));
}

std::string locale_label_for_attribute(std::string_view field_name, const std::optional<std::string>& locale) {
  if (field_name.empty()) return std::string(field_name);
  return label_for_attribute(field_name, *locale_catalog(locale));
}

// ---------------------------------------------------------------- values

std::optional<hostkit::Value> _serialize_default_value(const std::optional<hostkit::Value>& default_value) {
  return default_value;
}

std::optional<std::vector<std::string>> _extract_literal_field_valid_values(const hostkit::Model& model,
                                                                            std::string_view field_name) {
  const hostkit::ColumnDef* column = model.column(field_name);
  if (!column || column->declared_values.empty()) return std::nullopt;
  return column->declared_values;
}

std::optional<std::vector<std::string>> _extract_enum_column_valid_values(std::string_view column_type) {
  // ENUM('a','b'), labels single-quoted with '' for a quote inside.
  if (column_type.size() < 6) return std::nullopt;
  std::string head(column_type.substr(0, 5));
  // The cast matters because toupper is undefined for negative char values. Only the keyword is
  // compared in upper case; the labels keep their case.
  for (auto& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (head != "ENUM(" || column_type.back() != ')') return std::nullopt;
  std::vector<std::string> labels;
  // Drops the five characters of "ENUM(" and the final ")"; the size check above keeps the
  // subtraction from wrapping. "ENUM()" leaves an empty body and yields an empty list, not "no
  // value".
  std::string_view body = column_type.substr(5, column_type.size() - 6);
  std::size_t i = 0;
  while (i < body.size()) {
    while (i < body.size() && (body[i] == ' ' || body[i] == ',')) ++i;
    if (i >= body.size()) break;
    if (body[i] != '\'') return std::nullopt;
    std::string label;
    ++i;
    bool closed = false;
    while (i < body.size()) {
      if (body[i] == '\'') {
        // A doubled quote has to be tested before the quote is taken as the end: 'it''s' gives
        // it's, where otherwise the label would stop at "it".
        if (i + 1 < body.size() && body[i + 1] == '\'') {
          label += '\'';
          i += 2;
          continue;
        }
        ++i;
        closed = true;
        break;
      }
      label += body[i++];
    }
    // An unfinished label discards the labels already read, so callers never get a partial list.
    if (!closed) return std::nullopt;
    labels.push_back(std::move(label));
  }
  return labels;
}

std::string valid_values_cell(const std::optional<std::vector<std::string>>& values) {
  // No list and an empty list give the same empty cell, never "[]".
  if (!values || values->empty()) return "";
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const auto& v : *values) array.push_back(v);
  return compat::json_dumps(array);
}

}  // namespace zembrota::schema_loader
