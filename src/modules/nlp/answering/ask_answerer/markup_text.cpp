// The text of XML and HTML markup through libxml2: the entries of the markup
// library (markup_text.h).
#include "modules/nlp/answering/ask_answerer/markup_text.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <type_traits>

namespace {

// Owns one parsed tree, whether read as XML or as HTML, so that it is freed on return and also
// when an exception leaves a walk. A failed parse leaves `doc` null, and nothing is freed.
struct XmlDoc {
  xmlDocPtr doc;
  ~XmlDoc() {
    if (doc) xmlFreeDoc(doc);
  }
};

// Without a recover flag libxml2 returns null for markup that is not well-formed, so each caller
// tests the result. The options keep the parser off the network and its messages off stderr.
xmlDocPtr read_xml(const std::string& xml, const char* name) {
  return xmlReadMemory(xml.data(), static_cast<int>(xml.size()), name, nullptr,
                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

// xmlNodeGetContent joins the text of the node and of all its descendants into a new buffer that
// the caller must free; a null result becomes an empty string.
std::string text_content(xmlNodePtr node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string out = content ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return out;
}

// The lists in the HTML walk hold lower-case names, so a name is folded before it is looked up.
// Taking `unsigned char` keeps bytes above 0x7F within the range std::tolower accepts.
std::string lowered(const char* name) {
  std::string out = name;
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

extern "C" void zembrota_xml_element_text(const std::string& xml, const char* text_element, const char* break_element,
                                          std::string& text) {
  XmlDoc parsed{read_xml(xml, "part.xml")};
  if (!parsed.doc) throw std::runtime_error("an Office part is not well-formed XML");
  // The lambda gets itself as `self` because it cannot name itself. Siblings go by the loop and
  // children by recursion, so the stack grows with nesting, not with the number of elements.
  auto walk = [&](const auto& self, xmlNodePtr node) -> void {
    for (; node; node = node->next) {
      if (node->type != XML_ELEMENT_NODE) continue;
      const std::string name = reinterpret_cast<const char*>(node->name);
      // libxml2 keeps the namespace prefix apart from `name`, so "t" matches <w:t>. With "t" and
      // "p", <w:p><w:t>Hi</w:t></w:p> appends "Hi" and a line break.
      if (name == text_element) {
        text += text_content(node);
        // text_content has already taken the descendants; walking them too would append nested
        // text twice.
        continue;
      }
      self(self, node->children);
      if (name == break_element) text += '\n';
    }
  };
  walk(walk, xmlDocGetRootElement(parsed.doc));
}

extern "C" void zembrota_worksheet_text(const std::string& xml, const std::vector<std::string>& shared,
                                        std::string& text) {
  XmlDoc parsed{read_xml(xml, "sheet.xml")};
  if (!parsed.doc) throw std::runtime_error("a worksheet is not well-formed XML");
  auto walk = [&](const auto& self, xmlNodePtr node) -> void {
    for (; node; node = node->next) {
      if (node->type != XML_ELEMENT_NODE) continue;
      const std::string name = reinterpret_cast<const char*>(node->name);
      if (name == "c") {
        xmlChar* type = xmlGetProp(node, reinterpret_cast<const xmlChar*>("t"));
        const bool shared_string = type && std::string(reinterpret_cast<const char*>(type)) == "s";
        xmlFree(type);
        std::string value = text_content(node);
        // Only a non-empty run of digits is taken as an index. With `shared` holding "a" and "b",
        // <c t="s"><v>1</v></c> shows "b"; a cell without t="s" keeps its own text.
        if (shared_string && !value.empty() && std::all_of(value.begin(), value.end(), ::isdigit)) {
          const std::size_t index = std::stoul(value);
          value = index < shared.size() ? shared[index] : std::string();
        }
        // An empty cell gets its tab too.
        text += value + "\t";
        continue;
      }
      self(self, node->children);
      if (name == "row") text += "\n";
    }
  };
  walk(walk, xmlDocGetRootElement(parsed.doc));
}

extern "C" void zembrota_html_text(const std::string& html, std::string& text) {
  // HTML_PARSE_RECOVER builds a tree from faulty markup, so unclosed or misnested tags still give
  // their text.
  XmlDoc parsed{htmlReadMemory(html.data(), static_cast<int>(html.size()), "page.html", nullptr,
                               HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER)};
  if (!parsed.doc) throw std::runtime_error("the page is not readable HTML");
  static const std::vector<std::string> hidden = {"script", "style", "noscript", "head", "template"};
  static const std::vector<std::string> blocks = {"p", "div", "br", "li", "tr", "h1", "h2", "h3", "h4", "h5", "h6",
                                                  "section", "article", "table", "ul", "ol", "pre", "title"};
  auto walk = [&](const auto& self, xmlNodePtr node) -> void {
    for (; node; node = node->next) {
      if (node->type == XML_TEXT_NODE && node->content) {
        text += reinterpret_cast<const char*>(node->content);
      } else if (node->type == XML_ELEMENT_NODE) {
        const std::string name = lowered(reinterpret_cast<const char*>(node->name));
        // Skips the whole subtree but goes on with the next sibling, so a title inside the head is
        // left out as well.
        if (std::find(hidden.begin(), hidden.end(), name) != hidden.end()) continue;
        self(self, node->children);
        // Comes after the children, so <p>a<br>b</p> gives "a", a break, "b", a break.
        if (std::find(blocks.begin(), blocks.end(), name) != blocks.end()) text += "\n";
      }
    }
  };
  walk(walk, xmlDocGetRootElement(parsed.doc));
}

namespace zembrota::ask_answerer::detail {
// A name with C linkage carries no parameter types, so a caller that finds an entry by name could
// not notice a changed signature; these checks stop the build instead.
static_assert(std::is_same_v<decltype(zembrota_xml_element_text), XmlElementTextEntry>);
static_assert(std::is_same_v<decltype(zembrota_worksheet_text), WorksheetTextEntry>);
static_assert(std::is_same_v<decltype(zembrota_html_text), HtmlTextEntry>);
}  // namespace zembrota::ask_answerer::detail
