// Cell content: links pass only in the shape the system writes them,
// Markdown becomes formatted HTML (the module's one Markdown converter: raw
// HTML shown as text) with unsafe addresses neutralised, everything else is
// escaped text.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/markdown_html.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/platform/result_views/constants.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "modules/nlp/platform/result_views/dashboard/text_util.h"

namespace zembrota::result_views {
namespace {

// The only style and hover handlers a link cell may carry: those of the
// entity links the system writes itself (its links written before the card
// styles underlined them on hover carried the two handlers).
constexpr std::string_view kEntityLinkStyle = "color:var(--pn-text-link,#0958d9);text-decoration:none;cursor:pointer";
constexpr std::string_view kHoverIn = "this.style.textDecoration='underline'";
constexpr std::string_view kHoverOut = "this.style.textDecoration='none'";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ci(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (lower_ascii(text[i]) != lower_word[i]) return false;
  return true;
}

bool ends_with_ci(std::string_view text, std::string_view lower_tail) {
  return text.size() >= lower_tail.size() && equals_ci(text.substr(text.size() - lower_tail.size()), lower_tail);
}

// A printable ASCII character other than the blank: white space by no rule.
bool plain_ascii(char c) { return c > ' ' && c < 0x7f; }

// `f` of the text stripped as py_text::strip strips it; a text
// whose two ends are plain ASCII characters has nothing to strip and is
// passed as it is, without the copy (every link cell is such a text).
template <typename F>
auto with_stripped(std::string_view text, F&& f) {
  if (!text.empty() && plain_ascii(text.front()) && plain_ascii(text.back())) return f(text);
  const std::string stripped = py_text::strip(text);
  return f(std::string_view(stripped));
}

// The attributes a link cell may carry, each at most once.
constexpr std::string_view kAllowedAttributes[] = {"href",   "class", "style",       "title",
                                                   "target", "rel",   "onmouseover", "onmouseout"};

int allowed_attribute(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kAllowedAttributes); ++i)
    if (equals_ci(name, kAllowedAttributes[i])) return static_cast<int>(i);
  return -1;
}

// A strict reader of one <a> start tag followed by plain text and </a>.
bool read_anchor(std::string_view text) {
  if (text.size() < 3 || (text[1] != 'a' && text[1] != 'A') || text[0] != '<' || !is_blank(text[2])) return false;
  unsigned seen = 0;
  std::size_t i = 2;
  while (true) {
    const std::size_t before = i;
    while (i < text.size() && is_blank(text[i])) ++i;
    if (i >= text.size()) return false;
    if (text[i] == '>') {
      ++i;
      break;
    }
    if (i == before) return false;  // attributes are separated by white space
    const std::size_t name_start = i;
    while (i < text.size() && name_char(text[i])) ++i;
    const int attribute = allowed_attribute(text.substr(name_start, i - name_start));
    if (attribute < 0 || (seen & (1u << attribute))) return false;
    seen |= 1u << attribute;
    const std::string_view name = kAllowedAttributes[attribute];
    if (i + 1 >= text.size() || text[i] != '=' || text[i + 1] != '"') return false;
    const std::size_t value_start = i + 2;
    const std::size_t value_end = text.find('"', value_start);
    if (value_end == std::string_view::npos) return false;
    const std::string_view value = text.substr(value_start, value_end - value_start);
    if (name == "onmouseover" && value != kHoverIn) return false;
    if (name == "onmouseout" && value != kHoverOut) return false;
    if (name == "style" && value != kEntityLinkStyle) return false;
    if (name == "href" && !is_safe_address(value)) return false;
    i = value_end + 1;
  }
  const std::string_view rest = text.substr(i);
  if (!ends_with_ci(rest, "</a>")) return false;
  const std::string_view link_text = rest.substr(0, rest.size() - 4);
  return link_text.find('<') == std::string_view::npos && link_text.find('>') == std::string_view::npos;
}

// Every double-quoted href whose decoded address is unsafe becomes "#".
std::string neutralise_unsafe_links(const std::string& html) {
  static const Regex href(R"re(href="([^"]*)")re");
  return href.replace(html, [](const RegexMatch& m) {
    return is_safe_address(m.group(1)) ? std::string(m.group(0)) : std::string("href=\"#\"");
  });
}

std::string open_links_in_new_context(std::string html) {
  static constexpr std::string_view from = "<a href=";
  static constexpr std::string_view to = "<a target=\"_blank\" rel=\"noopener noreferrer\" href=";
  std::string out;
  std::size_t start = 0;
  for (std::size_t at; (at = html.find(from, start)) != std::string::npos; start = at + from.size()) {
    out.append(html, start, at - start);
    out += to;
  }
  out.append(html, start, std::string::npos);
  return out;
}

}  // namespace

bool _looks_like_anchor_html(const Value* value) {
  if (!value || !value->is_text()) return false;
  const std::string& text = value->as_text();
  // An ASCII character other than white space ends the leading white space: the
  // cell is an anchor only when it is "<". Anything else takes the full test.
  const std::size_t first = text.find_first_not_of(" \t\n\r\f\v\x1c\x1d\x1e\x1f");
  if (first == std::string::npos) return false;
  if (static_cast<unsigned char>(text[first]) < 0x80 && text[first] != '<') return false;
  return with_stripped(text, [](std::string_view stripped) { return equals_ci(stripped.substr(0, 3), "<a "); });
}

bool anchor_passes_check(std::string_view value) { return with_stripped(value, read_anchor); }

bool is_safe_address(std::string_view address) {
  // An address of this server's own pages ("/orders/show/7") starts with one
  // of the safe marks and holds no character reference: decoding and
  // stripping it would leave that first character where it is.
  if (!address.empty() && (address.front() == '/' || address.front() == '#' || address.front() == '.') &&
      address.find('&') == std::string_view::npos)
    return true;
  const std::string decoded = py_text::strip(compat::html_unescape(address));
  return _MARKDOWN_SAFE_HREF_PATTERN().search(decoded).has_value();
}

std::string _render_cell_html(const Value* value) {
  if (!value || value->is_null()) return {};
  if (_looks_like_anchor_html(value) && anchor_passes_check(value->as_text())) return value->as_text();
  return compat::html_escape(value_text(*value));
}

bool _looks_like_markdown(const Value* value) {
  if (!value || !value->is_text()) return false;
  const std::string& text = value->as_text();
  // Both patterns need one of these characters; plain words skip them.
  static constexpr auto marker = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : std::string_view("#-*+>`_[.)")) table[c] = true;
    return table;
  }();
  if (std::none_of(text.begin(), text.end(), [](char c) { return marker[static_cast<unsigned char>(c)]; })) return false;
  return _MARKDOWN_BLOCK_PATTERN().search(text).has_value() || _MARKDOWN_INLINE_PATTERN().search(text).has_value();
}

std::string _render_markdown_cell_html(const Value* value) {
  // A link is never read as Markdown: the cheaper test goes first.
  if (_looks_like_anchor_html(value) || !_looks_like_markdown(value)) return _render_cell_html(value);
  return "<div class=\"pn-md\">" + open_links_in_new_context(neutralise_unsafe_links(markdown_to_html(value->as_text()))) +
         "</div>";
}

std::string _without_tags(std::string_view text) {
  // What replacing the pattern <[^>]+> with nothing leaves, in one pass (a
  // table of thousands of linked cells ran the pattern on each): a "<" starts
  // a tag only when a ">" follows it after at least one other character.
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('<', at);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find('>', open + 1);
    if (close == std::string_view::npos) break;
    if (close == open + 1) {  // "<>" is no tag: keep the "<", look on from the ">"
      out.append(text.substr(at, open + 1 - at));
      at = open + 1;
      continue;
    }
    out.append(text.substr(at, open - at));
    at = close + 1;
  }
  out.append(text.substr(at));
  return out;
}

std::string _extract_text_from_html(const Value* value) {
  if (!value || !compat::truthy(*value)) return {};
  // A text cell is read where it is (value_text would copy it whole).
  std::string written;
  if (!value->is_text()) written = value_text(*value);
  const std::string_view text = value->is_text() ? std::string_view(value->as_text()) : std::string_view(written);
  // Without tags or character references there is nothing to take out.
  if (text.find_first_of("<&") == std::string::npos) return py_text::strip(text);
  return py_text::strip(compat::html_unescape(_without_tags(text)));
}

}  // namespace zembrota::result_views
