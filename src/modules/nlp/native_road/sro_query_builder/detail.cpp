#include "modules/nlp/native_road/sro_query_builder/detail.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "hostkit/log.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/quoted_text.h"

namespace zembrota::sro_query_builder::detail {

std::string number_text(double value) {
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<long long>(value));
  return compat::float_repr(value);
}

std::string texts_repr(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out += ", ";
    out += compat::py_repr_text(texts[i]);
  }
  return out + "]";
}

std::string optional_text(const std::optional<std::string>& text) { return text ? *text : "None"; }

std::string cell_text(const hostkit::Value& cell) { return cell.is_text() ? cell.as_text() : compat::py_str(cell); }

bool cell_text_is(const hostkit::Value& cell, std::string_view text) {
  return cell.is_text() ? cell.as_text() == text : compat::py_str(cell) == text;
}

std::string table_text(const Frame& table) {
  if (table.rows() == 0) {
    std::string out = "Empty table\nColumns: [";
    for (std::size_t i = 0; i < table.column_names().size(); ++i) out += (i ? ", " : "") + table.column_names()[i];
    return out + "]\nIndex: []";
  }
  std::string out;
  for (const auto& name : table.column_names()) out += "  " + name;
  for (std::size_t r = 0; r < table.rows(); ++r) {
    out += "\n" + cell_text(table.index()[r]);
    for (std::size_t c = 0; c < table.cols(); ++c) out += "  " + cell_text(table.column_at(c)[r]);
  }
  return out;
}

void log_lines(int relevance, const std::vector<std::string>& lines) {
  if (!hostkit::pn_log_enabled(relevance)) return;
  hostkit::pn_log(relevance, join(lines, "\n"));
}

std::string line(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto part : parts) {
    if (!out.empty()) out += ' ';
    out += part;
  }
  return out;
}

bool has_letter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c) || c >= 0x80; });
}

std::vector<std::string> letter_digit_words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || u >= 0x80) {
      word += static_cast<char>(std::tolower(u));
    } else if (!word.empty()) {
      out.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

std::vector<std::string> split_words(std::string_view text) { return similarity_core::text::split(text); }

bool is_one_character(std::string_view text) {
  return !text.empty() &&
         std::count_if(text.begin(), text.end(), [](unsigned char c) { return (c & 0xC0) != 0x80; }) == 1;
}

std::vector<std::string> written_words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  auto flush = [&] {
    while (!word.empty() && word.back() == '\'') word.pop_back();
    if (!word.empty()) out.push_back(word);
    word.clear();
  };
  int32_t at = 0;
  const auto length = static_cast<int32_t>(text.size());
  while (at < length) {
    const int32_t start = at;
    UChar32 c;
    U8_NEXT(text.data(), at, length, c);
    const bool apostrophe_inside =
        c == '\'' && !word.empty() && at < length && std::isalpha(static_cast<unsigned char>(text[at]));
    if ((c >= 0 && u_isalnum(c)) || apostrophe_inside)
      word.append(text.substr(start, at - start));
    else
      flush();
  }
  flush();
  return out;
}

std::vector<bool> inside_quotation_marks(std::string_view text, const std::vector<std::string_view>& words) {
  std::vector<bool> out(words.size(), false);
  const std::vector<std::pair<std::size_t, std::size_t>> spans = quoted_text::quoted_spans(text);
  if (spans.empty()) return out;
  std::size_t cursor = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::size_t at = text.find(words[i], cursor);
    if (at == std::string_view::npos) continue;
    cursor = at + words[i].size();
    for (const auto& [from, to] : spans)
      if (at >= from && at + words[i].size() <= to) out[i] = true;
  }
  return out;
}

std::string join(const std::vector<std::string>& words, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i) out += separator;
    out += words[i];
  }
  return out;
}

std::string upper(std::string_view text) {
  bool ascii = true;
  for (unsigned char c : text)
    if (c >= 0x80) ascii = false;
  std::string out;
  if (ascii) {
    out.assign(text);
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
  }
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toUpper(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

std::string lower(std::string_view text) { return similarity_core::text::lower(text); }

bool lower_equals(std::string_view text, std::string_view lowered) {
  // An ASCII letter lowers to one byte, so an ASCII text of another length
  // cannot match; any other byte leaves the comparison to the full mapping.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) return lower(text) == lowered;
    if (i >= lowered.size()) return false;
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) != lowered[i]) return false;
  }
  return text.size() == lowered.size();
}

// Called for every pair of names the accounting compares, most of which
// differ in their first letters: one pass over both, which stops at the
// first ASCII letter that differs. Up to the first byte outside ASCII in
// either text the full mapping lowers both alike, so a difference before it
// is a difference of the lowered texts too; from that byte on, the full
// mapping decides.
bool same_in_any_case(std::string_view a, std::string_view b) {
  const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if ((x | y) >= 0x80) return lower(a) == lower(b);
    if (fold(x) != fold(y)) return false;
  }
  if (a.size() == b.size()) return true;
  const std::string_view rest = a.size() > b.size() ? a.substr(common) : b.substr(common);
  if (std::all_of(rest.begin(), rest.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return false;
  return lower(a) == lower(b);
}

namespace {

// The mark between a number's whole part and its fraction, and the one that
// groups its thousands, as the ask's language writes them.
struct NumberMarks {
  char decimal = '.';
  char group = ',';
};

NumberMarks number_marks(std::string_view locale) {
  return locale.substr(0, 2) == "es" ? NumberMarks{.decimal = ',', .group = '.'} : NumberMarks{};
}

}  // namespace

std::optional<std::string> number_of_token(std::string_view text, std::string_view locale) {
  const NumberMarks marks = number_marks(locale);
  auto digit = [&](std::size_t k) { return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); };
  auto digits_from = [&](std::size_t k) {
    std::size_t n = 0;
    while (digit(k + n)) ++n;
    return n;
  };
  std::string out;
  std::size_t k = 0;
  if (!text.empty() && text[0] == '-' && digit(1)) {
    out += '-';
    k = 1;
  }
  if (!digit(k)) return std::nullopt;
  bool point = false;
  for (; k < text.size(); ++k) {
    const char c = text[k];
    if (digit(k)) {
      out += c;
    } else if (!point && (c == marks.group || c == marks.decimal) && digit(k + 1)) {
      // A group of three digits is a thousand ("10,000", "10.000" in
      // Spanish); after the decimal mark any count is a fraction. The point
      // is a fraction in every language when three digits do not follow.
      const bool group = c == marks.group && digits_from(k + 1) == 3;
      if (group) continue;
      if (c != marks.decimal && c != '.') return std::nullopt;
      point = true;
      out += '.';
    } else {
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace zembrota::sro_query_builder::detail
