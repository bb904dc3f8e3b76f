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

#include "modules/nlp/nlp_chat_logic/action_executor/markdown_html.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/platform/result_views/constants.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "modules/nlp/platform/result_views/dashboard/text_util.h"

namespace zembrota::result_views {
namespace {

// The only style and hover handlers a link cell may carry: those of the
// entity links the system writes itself.
constexpr std::string_view kEntityLinkStyle = "color:var(--pn-text-link,#1677ff);text-decoration:none;cursor:pointer";
constexpr std::string_view kHoverIn = "this.style.textDecoration='underline'";
constexpr std::string_view kHoverOut = "this.style.textDecoration='none'";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool ends_with_ci(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && ascii_lower(text.substr(text.size() - tail.size())) == tail;
}

// A strict reader of one <a> start tag followed by plain text and </a>.
bool read_anchor(std::string_view text) {
  if (text.size() < 3 || (text[1] != 'a' && text[1] != 'A') || text[0] != '<' || !is_blank(text[2])) return false;
  static const std::set<std::string, std::less<>> allowed = {"href",  "class", "style",       "title",
                                                             "target", "rel",  "onmouseover", "onmouseout"};
  std::set<std::string, std::less<>> seen;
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
    const std::string name = ascii_lower(text.substr(name_start, i - name_start));
    if (name.empty() || !allowed.count(name) || !seen.insert(name).second) return false;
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
  return ascii_lower(similarity_core::text::strip(text).substr(0, 3)) == "<a ";
}

bool anchor_passes_check(std::string_view value) { return read_anchor(similarity_core::text::strip(value)); }

bool is_safe_address(std::string_view address) {
  const std::string decoded = similarity_core::text::strip(compat::html_unescape(address));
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
  if (!_looks_like_markdown(value) || _looks_like_anchor_html(value)) return _render_cell_html(value);
  return "<div class=\"pn-md\">" + open_links_in_new_context(neutralise_unsafe_links(action_executor::markdown_to_html(value->as_text()))) +
         "</div>";
}

std::string _extract_text_from_html(const Value* value) {
  if (!value || !compat::truthy(*value)) return {};
  static const Regex tag("<[^>]+>");
  const std::string text = value_text(*value);
  // Without tags or character references there is nothing to take out.
  if (text.find_first_of("<&") == std::string::npos) return similarity_core::text::strip(text);
  return similarity_core::text::strip(compat::html_unescape(tag.replace(text, "")));
}

}  // namespace zembrota::result_views
