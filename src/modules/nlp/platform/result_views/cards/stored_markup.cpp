/*
 * Rewrites stored HTML in one pass from left to right, keeping only listed elements and
 * attributes. Text between tags is copied unchanged; each tag is parsed into a Tag and then
 * written afresh from its parts, so the original spelling of a tag never reaches the output.
 * Comments, declarations and certain elements are skipped together with their content. Opening and
 * closing tags are judged one by one and are not matched against each other, so unbalanced input
 * stays unbalanced.
 */
#include "modules/nlp/platform/result_views/cards/stored_markup.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "modules/nlp/platform/ascii_case.h"

namespace zembrota::result_views {
namespace {

// Entries must be lower case, because tag names are lowered before the lookup. An element in
// neither this list nor the next loses its tags but keeps its content: "<button>Go</button>"
// becomes "Go".
const std::set<std::string, std::less<>>& allowed_elements() {
  static const std::set<std::string, std::less<>> names = {
      "a",      "abbr",   "article", "aside",  "b",       "blockquote", "br",   "caption", "center", "cite",
      "code",   "col",    "colgroup", "dd",    "del",     "details",    "dfn",  "div",     "dl",     "dt",
      "em",     "figcaption", "figure", "font", "footer", "h1",         "h2",   "h3",      "h4",     "h5",
      "h6",     "header", "hr",      "i",      "img",     "ins",        "kbd",  "li",      "main",   "mark",
      "nav",    "ol",     "p",       "pre",    "q",       "s",          "samp", "section", "small",  "span",
      "strike", "strong", "sub",     "summary", "sup",    "table",      "tbody", "td",     "tfoot",  "th",
      "thead",  "time",   "tr",      "tt",     "u",       "ul",         "var",  "wbr"};
  return names;
}

// Elements dropped with everything inside them.
const std::set<std::string, std::less<>>& dropped_with_content() {
  static const std::set<std::string, std::less<>> names = {"script", "style",    "iframe", "frame",  "frameset",
                                                          "object", "embed",    "applet", "noscript", "template",
                                                          "textarea", "title",  "xmp",    "noembed", "noframes",
                                                          "svg",    "math",     "select", "form"};
  return names;
}

const std::set<std::string, std::less<>>& allowed_attributes() {
  static const std::set<std::string, std::less<>> names = {
      "class", "title",  "alt",   "colspan", "rowspan", "scope",  "headers",  "width",   "height", "align",
      "valign", "href",  "src",   "target",  "rel",     "style",  "id",       "role",    "open",   "start",
      "type",  "reversed", "datetime", "lang", "dir",   "span",   "color",    "size",    "border", "cellpadding",
      "cellspacing", "nowrap", "loading"};
  return names;
}

// Dash and colon belong to the name so that "<b-x>" or "<o:p>" is looked up whole; stopping at the
// dash would read the first as a plain b element.
bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':';
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The address with blanks and control characters taken out, as a browser
// reads it ("java\tscript:" is "javascript:").
std::string compacted(std::string_view url) {
  std::string out;
  // The cast matters where char is signed: bytes of UTF-8 letters would be negative there and be
  // dropped along with the blanks.
  for (char c : url)
    if (static_cast<unsigned char>(c) > 0x20) out += c;
  return out;
}

std::string html_unescaped_prefix(std::string_view value) {
  // Enough of an entity decoding to see a scheme through "&#106;avascript:".
  std::string out;
  for (std::size_t i = 0; i < value.size() && out.size() < 64; ++i) {
    if (value[i] == '&' && i + 2 < value.size() && value[i + 1] == '#') {
      std::size_t end = value.find(';', i);
      // For "&#106;" at position 0 the semicolon is at 5, so the digits are the 3 characters
      // "106", which is 'j'. "&#x6A;" takes the hexadecimal branch and gives the same letter.
      const std::string_view digits = value.substr(i + 2, (end == std::string_view::npos ? value.size() : end) - i - 2);
      long code = 0;
      try {
        code = digits.starts_with('x') || digits.starts_with('X') ? std::stol(std::string(digits.substr(1)), nullptr, 16)
                                                                  : std::stol(std::string(digits));
      } catch (const std::exception&) {
        return "&";  // unreadable: counts as a scheme of its own, refused
      }
      out += static_cast<char>(code & 0x7f);
      // Left on the semicolon; the loop's own increment then steps past it.
      i = end == std::string_view::npos ? value.size() : end;
      continue;
    }
    out += value[i];
  }
  return out;
}

// Whether an address may stay: relative (no scheme), or of an allowed scheme.
bool allowed_address(std::string_view attribute, std::string_view value) {
  const std::string url = ascii_lower(compacted(html_unescaped_prefix(value)));
  const std::size_t colon = url.find(':');
  const std::size_t first_end = url.find_first_of("/?#");
  // A colon after the first slash, question mark or hash is part of a path, query or fragment, not
  // a scheme: "page?t=1:2" has its '?' at 4 and its colon at 8, so it counts as relative.
  if (colon == std::string::npos || (first_end != std::string::npos && first_end < colon)) return true;
  const std::string scheme = url.substr(0, colon);
  if (scheme == "http" || scheme == "https") return true;
  // Links end here, so the data: prefixes below are open to src alone. They name four bitmap
  // types; "data:image/svg+xml" matches none and is refused.
  if (attribute == "href") return scheme == "mailto";
  for (const char* image : {"data:image/png", "data:image/jpeg", "data:image/gif", "data:image/webp"})
    if (url.starts_with(image)) return true;
  return false;
}

// An inline style that can fetch or run nothing.
bool allowed_style(std::string_view value) {
  // Blanks are removed first so that "url (" is found as "url(". A match refuses the whole style,
  // not just the declaration concerned, and the search is by substring: "scroll-behavior: smooth"
  // is refused because it contains "behavior". A backslash is refused because CSS escapes can
  // spell any of these words differently.
  const std::string text = ascii_lower(compacted(value));
  for (const char* bad : {"url(", "expression(", "javascript:", "@import", "behavior", "-moz-binding", "\\"})
    if (text.find(bad) != std::string::npos) return false;
  return true;
}

bool allowed_attribute(std::string_view element, const std::string& name, std::string_view value) {
  // Event handlers are turned away before the list is consulted, so adding a name there can never
  // admit one.
  if (name.starts_with("on")) return false;
  const bool named = allowed_attributes().count(name) || name.starts_with("data-") || name.starts_with("aria-");
  if (!named) return false;
  // An accepted address is not enough for src: it stays only on img.
  if (name == "href" || name == "src") return allowed_address(name, value) && (name != "src" || element == "img");
  if (name == "style") return allowed_style(value);
  if (name == "target") return value == "_blank";
  return true;
}

// One parsed tag, opening or closing. Attributes keep their source order, and the main loop
// resumes reading at end.
struct Tag {
  std::string name;  // lower case
  bool closing = false;
  bool self_closing = false;
  std::vector<std::pair<std::string, std::string>> attributes;  // names lower case, values decoded as written
  std::size_t end = 0;                                          // just past the '>'
};

// The tag starting at `at` (a '<' followed by a name or "/name"); none when
// the text there is no tag (a stray "<").
std::optional<Tag> read_tag(std::string_view html, std::size_t at) {
  Tag tag;
  std::size_t i = at + 1;
  if (i < html.size() && html[i] == '/') {
    tag.closing = true;
    ++i;
  }
  const std::size_t name_start = i;
  while (i < html.size() && is_name_char(html[i])) ++i;
  // Setting bit 0x20 folds ASCII capitals to lower case. A name must begin with a letter, so "<3"
  // and "a < b" are reported as no tag and the caller escapes the "<".
  if (i == name_start || !((html[name_start] | 0x20) >= 'a' && (html[name_start] | 0x20) <= 'z')) return std::nullopt;
  tag.name = ascii_lower(html.substr(name_start, i - name_start));
  for (;;) {
    while (i < html.size() && is_space(html[i])) ++i;
    // The text ran out before a '>', so the fragment is treated as text rather than as a tag.
    if (i >= html.size()) return std::nullopt;
    if (html[i] == '>') {
      tag.end = i + 1;
      return tag;
    }
    if (html[i] == '/') {
      tag.self_closing = true;
      ++i;
      continue;
    }
    const std::size_t attribute_start = i;
    while (i < html.size() && !is_space(html[i]) && html[i] != '=' && html[i] != '>' && html[i] != '/') ++i;
    std::string name = ascii_lower(html.substr(attribute_start, i - attribute_start));
    while (i < html.size() && is_space(html[i])) ++i;
    std::string value;
    if (i < html.size() && html[i] == '=') {
      ++i;
      while (i < html.size() && is_space(html[i])) ++i;
      if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
        const char quote = html[i];
        // The value extends to the matching quote, so a '>' inside it, as in title="a > b", does
        // not end the tag.
        const std::size_t close = html.find(quote, i + 1);
        if (close == std::string_view::npos) return std::nullopt;
        value = std::string(html.substr(i + 1, close - i - 1));
        i = close + 1;
      } else {
        // An unquoted value ends at a blank or '>' but not at a slash, which keeps href=/a/b
        // whole. In "<a href=x/>" the slash therefore belongs to the value and the tag is not
        // self-closing.
        const std::size_t start = i;
        while (i < html.size() && !is_space(html[i]) && html[i] != '>') ++i;
        value = std::string(html.substr(start, i - start));
      }
    }
    // The name is empty when an '=' stands where a name should, as in "<a =x>". The '=' and its
    // value have been consumed by then, so the loop still advances and the nameless value is
    // dropped.
    if (!name.empty()) tag.attributes.emplace_back(std::move(name), std::move(value));
  }
}

// The text of an attribute value as written, with its quotes escaped: what
// was escaped stays escaped, and nothing can end the quoted value early.
std::string quoted_value(std::string_view value) {
  // Single quotes need no escaping because the writer always wraps values in double quotes;
  // title='say "hi"' comes out as title="say &quot;hi&quot;".
  std::string out;
  for (char c : value) {
    if (c == '"') out += "&quot;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// Turns a parsed tag back into text with only its accepted attributes: <A HREF='x' onclick=y>
// becomes <a href="x">. A closing tag loses any attributes it carried.
std::string written(const Tag& tag) {
  if (tag.closing) return "</" + tag.name + ">";
  std::string out = "<" + tag.name;
  for (const auto& [name, value] : tag.attributes)
    if (allowed_attribute(tag.name, name, value)) out += " " + name + "=\"" + quoted_value(value) + "\"";
  return out + (tag.self_closing ? " />" : ">");
}

// Where the element `name` that opens before `from` ends (past its closing
// tag), or the end of the text when it is never closed.
std::size_t past_closing_tag(std::string_view html, std::size_t from, const std::string& name) {
  // Nesting is not counted: the first matching closing tag ends the skip, and what follows it goes
  // through the main loop as usual. The name must already be lower case.
  for (std::size_t at = html.find("</", from); at != std::string_view::npos; at = html.find("</", at + 2)) {
    if (ascii_lower(html.substr(at + 2, name.size())) != name) continue;
    const std::size_t close = html.find('>', at);
    return close == std::string_view::npos ? html.size() : close + 1;
  }
  return html.size();
}

}  // namespace

std::string sanitise_stored_markup(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  std::size_t i = 0;
  while (i < html.size()) {
    const std::size_t lt = html.find('<', i);
    out.append(html.substr(i, lt == std::string_view::npos ? std::string_view::npos : lt - i));
    if (lt == std::string_view::npos) break;
    // Must be tested before the general "<!" case, which stops at the first '>': "<!-- a > b -->"
    // would otherwise leave " b -->" behind as text. An unclosed comment swallows the rest.
    if (html.substr(lt, 4) == "<!--") {
      const std::size_t end = html.find("-->", lt + 4);
      i = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    if (html.substr(lt, 2) == "<!" || html.substr(lt, 2) == "<?") {
      const std::size_t end = html.find('>', lt);
      i = end == std::string_view::npos ? html.size() : end + 1;
      continue;
    }
    const std::optional<Tag> tag = read_tag(html, lt);
    if (!tag) {
      // Only the "<" is replaced and reading resumes right after it, so the rest of the fragment
      // is scanned again and later tags in it are still found.
      out += "&lt;";
      i = lt + 1;
      continue;
    }
    i = tag->end;
    // Only an opening tag starts a skip. A stray closing tag such as "</script>" has no content to
    // drop and simply fails the lookup below.
    if (!tag->closing && !tag->self_closing && dropped_with_content().count(tag->name)) {
      i = past_closing_tag(html, i, tag->name);
      continue;
    }
    if (allowed_elements().count(tag->name)) out += written(*tag);
  }
  return out;
}

}  // namespace zembrota::result_views
