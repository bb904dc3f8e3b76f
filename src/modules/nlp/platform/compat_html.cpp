// compat, HTML: html.escape, and html.unescape decoding character references
// as an HTML parser decodes them in text, over the generated table of HTML5
// names.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "hostkit/html_text.h"
#include "modules/nlp/platform/compat_code_points.h"
#include "modules/nlp/platform/compat_html.h"

namespace zembrota::compat {
namespace {

struct HtmlEntity {
  std::string_view name;
  std::string_view text;
};
struct NumericRemap {
  std::uint32_t number;
  std::string_view text;
};

#include "modules/nlp/platform/html_entities.inc"

const HtmlEntity* find_entity(std::string_view name) {
  const auto* end = std::end(kHtmlEntities);
  const auto* it = std::lower_bound(std::begin(kHtmlEntities), end, name,
                                    [](const HtmlEntity& e, std::string_view n) { return e.name < n; });
  return it != end && it->name == name ? it : nullptr;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The character of a numeric reference whose digits are `digits`.
std::string numeric_reference(std::string_view digits, int base) {
  std::uint64_t number = 0;
  for (char c : digits) {
    const std::uint64_t d = is_digit(c) ? static_cast<std::uint64_t>(c - '0')
                                        : static_cast<std::uint64_t>((c | 0x20) - 'a' + 10);
    number = number * static_cast<std::uint64_t>(base) + d;
    if (number > 0x10FFFF) return "\xEF\xBF\xBD";  // beyond Unicode, however long
  }
  for (const auto& r : kNumericRemaps)
    if (r.number == number) return std::string(r.text);
  if ((number >= 0xD800 && number <= 0xDFFF) || number > 0x10FFFF) return "\xEF\xBF\xBD";
  if (std::binary_search(std::begin(kDroppedCodePoints), std::end(kDroppedCodePoints), static_cast<char32_t>(number)))
    return {};
  std::string out;
  append_utf8(out, static_cast<char32_t>(number));
  return out;
}

}  // namespace

std::string html_escape(std::string_view text, bool quote) { return hostkit::escape_html(text, quote); }

std::string html_unescape(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    const std::size_t start = i + 1;
    if (start < text.size() && text[start] == '#') {
      const bool hex = start + 1 < text.size() && (text[start + 1] == 'x' || text[start + 1] == 'X');
      std::size_t j = start + (hex ? 2 : 1);
      const std::size_t digits_start = j;
      while (j < text.size() && (hex ? is_hex(text[j]) : is_digit(text[j]))) ++j;
      if (j == digits_start) {
        out += text[i++];
        continue;
      }
      out += numeric_reference(text.substr(digits_start, j - digits_start), hex ? 16 : 10);
      if (j < text.size() && text[j] == ';') ++j;
      i = j;
      continue;
    }
    // A name: up to 32 characters other than tab, line feed, form feed,
    // blank, "<", "&", "#" and ";", then an optional ";".
    std::size_t j = start;
    while (j < text.size() && j - start < 32 && std::string_view("\t\n\f <&#;").find(text[j]) == std::string_view::npos) ++j;
    if (j == start) {
      out += text[i++];
      continue;
    }
    if (j < text.size() && text[j] == ';') ++j;
    const std::string_view name = text.substr(start, j - start);
    if (const HtmlEntity* e = find_entity(name)) {
      out += e->text;
    } else {
      // The longest known prefix of at least two characters (the legacy names
      // that need no semicolon: "&ampx" reads "&x").
      bool found = false;
      for (std::size_t len = name.size() - 1; len > 1; --len) {
        if (const HtmlEntity* p = find_entity(name.substr(0, len))) {
          out += p->text;
          out.append(name.substr(len));
          found = true;
          break;
        }
      }
      if (!found) {
        out += '&';
        out.append(name);
      }
    }
    i = j;
  }
  return out;
}

}  // namespace zembrota::compat
