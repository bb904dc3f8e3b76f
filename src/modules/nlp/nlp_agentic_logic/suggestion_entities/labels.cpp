#include "modules/nlp/nlp_agentic_logic/suggestion_entities/labels.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>

#include "hostkit/i18n.h"
#include "modules/nlp/base/schema_loader/labels.h"
#include "modules/nlp/platform/data_substrate/result_tables.h"

namespace zembrota::suggestion_entities {
namespace {

// Calls `visit(code_point, byte_offset, byte_length)` for each character;
// invalid bytes come as U+FFFD.
template <class Visit>
void for_each_code_point(std::string_view text, Visit&& visit) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT_OR_FFFD(s, i, length, c);
    visit(c, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
  }
}

bool is_upper(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_UPPERCASE); }

// The word break iterator title-casing needs, made once per thread: ICU
// would otherwise build one from its rule data for every character.
icu::BreakIterator* title_break_iterator() {
  thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    return U_FAILURE(status) ? nullptr : std::move(made);
  }();
  return iterator.get();
}

// Full case mappings of one character (one character may map to several).
// ASCII, most of what labels hold, maps one to one without ICU.
std::string titlecased(UChar32 c) {
  if (c >= 0 && c < 0x80) return std::string(1, static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  icu::UnicodeString u(c);
  // A one-character text is one word: its first letter takes the titlecase
  // mapping, nothing is lower-cased or moved.
  u.toTitle(title_break_iterator(), icu::Locale::getRoot(), U_TITLECASE_NO_LOWERCASE | U_TITLECASE_NO_BREAK_ADJUSTMENT);
  std::string out;
  return u.toUTF8String(out);
}

std::string lowercased(UChar32 c) {
  if (c >= 0 && c < 0x80) return std::string(1, static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  icu::UnicodeString u(c);
  u.toLower(icu::Locale::getRoot());
  std::string out;
  return u.toUTF8String(out);
}

}  // namespace

std::string _humanize_model_name(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 8);
  bool previous_upper = true;  // nothing goes before the first character
  for_each_code_point(name, [&](UChar32 c, std::size_t at, std::size_t length) {
    const bool upper = is_upper(c);
    if (upper && !previous_upper) out += ' ';
    out.append(name.substr(at, length));
    previous_upper = upper;
  });
  return out;
}

std::string _humanize_field_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  bool previous_cased = false;
  for_each_code_point(name, [&](UChar32 c, std::size_t, std::size_t) {
    if (c == '_') c = ' ';
    out += previous_cased ? lowercased(c) : titlecased(c);
    previous_cased = u_hasBinaryProperty(c, UCHAR_CASED);
  });
  return out;
}

std::string capitalized(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool first = true;
  for_each_code_point(text, [&](UChar32 c, std::size_t, std::size_t) {
    out += first ? titlecased(c) : lowercased(c);
    first = false;
  });
  return out;
}

std::string _display_label(std::string_view raw_name, bool is_model, const std::optional<std::string>& locale) {
  const std::string humanised = is_model ? _humanize_model_name(raw_name) : _humanize_field_name(raw_name);
  const std::string language = locale ? *locale : hostkit::get_request_locale();
  // The models' own labels are what the parser matches in this language.
  if (schema_loader::is_valid_file_locale(language)) {
    const auto catalog = schema_loader::locale_catalog(language);
    if (auto it = catalog->find(humanised); it != catalog->end()) return it->second;
  }
  return hostkit::translate(humanised, language);
}

std::string _connector_display_label(std::string_view raw_name, const std::optional<std::string>& locale_name) {
  if (locale_name && !locale_name->empty() && *locale_name != raw_name) return *locale_name;
  return data_substrate::pn_pretty_df_column_names({std::string(raw_name)}).at(0);
}

std::optional<std::string> _connector_desc(const std::optional<std::string>& raw_desc,
                                           const std::optional<std::string>& locale_desc) {
  if (locale_desc && !locale_desc->empty()) return locale_desc;
  if (raw_desc && !raw_desc->empty()) return raw_desc;
  return std::nullopt;
}

}  // namespace zembrota::suggestion_entities
